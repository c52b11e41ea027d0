/*
 * Turns anchors, pivot and offsets into a placed rectangle, and an area back into the anchors that
 * cover it. PlaceInParent holds the single placement formula, and AnchorReferencePoint runs it
 * with zero offset and size, so the two agree by construction. No state is kept between calls.
 * Empty input sizes give a neutral answer (scale 1, full anchors) before a division by them is
 * reached.
 */
#include "engine/ui/RectLayout.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace sky::ui {

RectPlacement PlaceInParent(const Rect& parentRect, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                            Vector2 anchoredPosition, Vector2 sizeDelta) {
  Vector2 boxMin{parentRect.x + anchorMin.x * parentRect.width,
                 parentRect.y + anchorMin.y * parentRect.height};
  Vector2 boxMax{parentRect.x + anchorMax.x * parentRect.width,
                 parentRect.y + anchorMax.y * parentRect.height};
  Vector2 size = boxMax - boxMin + sizeDelta;
  Vector2 pivotPosition{boxMin.x + (boxMax.x - boxMin.x) * pivot.x + anchoredPosition.x,
                        boxMin.y + (boxMax.y - boxMin.y) * pivot.y + anchoredPosition.y};
  // Parent x 0 and width 200, anchors 0 to 1, sizeDelta -20, pivot 0.5: size 180, pivot at 100,
  // rect.x -90, so the child spans 10 to 190.
  return {Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}, pivotPosition};
}

Vector2 AnchorReferencePoint(const Rect& parentRect, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot) {
  return PlaceInParent(parentRect, anchorMin, anchorMax, pivot, {}, {}).pivotPosition;
}

float ScreenMatchScale(Vector2 screenSize, Vector2 referenceResolution, float matchWidthOrHeight) {
  if (screenSize.x <= 0 || screenSize.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0)
    return 1;
  float logWidth = std::log2(screenSize.x / referenceResolution.x);
  float logHeight = std::log2(screenSize.y / referenceResolution.y);
  // Width ratio 2 and height ratio 0.5 have logs 1 and -1; match 0.5 blends them to 0, so the
  // scale is 1, where a plain average would give 1.25.
  return std::exp2(Mathf::Lerp(logWidth, logHeight, matchWidthOrHeight));
}

AnchorBox AnchorsCovering(const Rect& parentRect, const Rect& area) {
  if (parentRect.width <= 0 || parentRect.height <= 0) return {{0, 0}, {1, 1}};
  auto fraction = [](float value, float start, float length) {
    return Mathf::Clamp01((value - start) / length);
  };
  return {
      {fraction(area.x, parentRect.x, parentRect.width), fraction(area.y, parentRect.y, parentRect.height)},
      {fraction(area.xMax(), parentRect.x, parentRect.width),
       fraction(area.yMax(), parentRect.y, parentRect.height)}};
}

}  // namespace sky::ui
