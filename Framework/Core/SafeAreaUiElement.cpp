/*
 * Shifts an element away from the screen edges it is anchored to, by the safe-area inset less a
 * margin, both converted to canvas units. Each edge is handled on its own. The shift is added to
 * the current offsets or position, so a second call moves the element again.
 */
#include "Framework/Core/SafeAreaUiElement.h"

#include "engine/data/Registry.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"

namespace sky {

SKY_COMPONENT(SafeAreaUiElement, "SafeAreaUiElement") {}

void SafeAreaUiElement::Adjust() {
  const Rect safe = Screen::safeArea();
  const float screenWidth = float(Screen::width());
  const float screenHeight = float(Screen::height());
  if (!(screenHeight > 0)) return;

  const ui::CanvasScaler* scaler = gameObject().GetComponentInParent<ui::CanvasScaler>();
  // With a reference height of 1280 on a screen 2560 high the scale is 0.5: a top inset of 80
  // pixels becomes 40 units, the margin is 13, and the element moves down by 27.
  const float scale = scaler ? scaler->referenceResolution.y / screenHeight : 1.0f;
  const float margin =
      scaler ? scaler->referenceResolution.y * NOTCHED_MARGIN_OFFSET / NOTCHED_MARGIN_OFFSET_REFERENCE_HEIGHT
             : NOTCHED_MARGIN_OFFSET;

  const float top = (screenHeight - (safe.y + safe.height)) * scale;
  const float bottom = safe.y * scale;
  const float left = safe.x * scale;
  const float right = (screenWidth - (safe.x + safe.width)) * scale;

  ui::RectTransform& rt = rectTransform();
  const bool stretchedX = rt.anchorMin.x != rt.anchorMax.x;
  const bool stretchedY = rt.anchorMin.y != rt.anchorMax.y;
  // An edge without an inset is skipped, since the margin alone would push the element outwards.
  if (top != 0 && rt.anchorMax.y == 1) {
    if (stretchedY) {
      rt.SetOffsetMax(rt.offsetMax() + Vector2{0, margin - top});
    } else {
      rt.anchoredPosition.y += margin - top;
    }
  }
  if (bottom != 0 && rt.anchorMin.y == 0) {
    if (stretchedY) {
      rt.SetOffsetMin(rt.offsetMin() + Vector2{0, bottom - margin});
    } else {
      rt.anchoredPosition.y += bottom - margin;
    }
  }
  if (left != 0 && rt.anchorMin.x == 0) {
    if (stretchedX) {
      rt.SetOffsetMin(rt.offsetMin() + Vector2{left - margin, 0});
    } else {
      rt.anchoredPosition.x += left - margin;
    }
  }
  if (right != 0 && rt.anchorMax.x == 1) {
    if (stretchedX) {
      rt.SetOffsetMax(rt.offsetMax() + Vector2{margin - right, 0});
    } else {
      rt.anchoredPosition.x += margin - right;
    }
  }
}

}  // namespace sky
