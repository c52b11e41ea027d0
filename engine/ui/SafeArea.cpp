/*
 * Fits an element to the part of the screen that is free of notches, and can fake such an area
 * from insets. The simulated insets are one value shared by the whole program; applying them
 * writes Screen's safe area, which Fit then reads through ClampedSafeArea. Fit only changes the
 * element's anchors and offsets.
 */
#include "engine/ui/SafeArea.h"

#include <algorithm>
#include <optional>

#include "engine/ui/RectLayout.h"

namespace sky::ui {
namespace {
std::optional<SafeAreaInsets>& Simulated() {
  static std::optional<SafeAreaInsets> insets;
  return insets;
}
}  // namespace

void SafeArea::SetSimulatedInsets(const SafeAreaInsets& insets) {
  SafeAreaInsets clean{std::max(insets.top, 0.0f), std::max(insets.bottom, 0.0f), std::max(insets.left, 0.0f),
                       std::max(insets.right, 0.0f)};
  Simulated() = clean;
  ApplySimulatedInsets();
}

void SafeArea::ClearSimulatedInsets() {
  // With no simulation active, Screen's own safe area must not be overwritten by a full-screen
  // one.
  if (!Simulated()) return;
  Simulated().reset();
  Screen::SetSafeArea({0, 0, float(Screen::width()), float(Screen::height())});
}

bool SafeArea::HasSimulatedInsets() {
  return Simulated().has_value();
}

void SafeArea::ApplySimulatedInsets() {
  const std::optional<SafeAreaInsets>& insets = Simulated();
  if (!insets) return;
  float width = float(Screen::width()), height = float(Screen::height());
  float left = std::min(insets->left, width), bottom = std::min(insets->bottom, height);
  // The origin is at the bottom, so the top inset only shortens the height: 2000 high with bottom
  // 50 and top 100 gives y 50, height 1850.
  Rect area{left, bottom, std::max(0.0f, width - left - insets->right),
            std::max(0.0f, height - bottom - insets->top)};
  if (!(Screen::safeArea() == area)) Screen::SetSafeArea(area);
}

Rect SafeArea::ClampedSafeArea() {
  Rect screen{0, 0, float(Screen::width()), float(Screen::height())};
  Rect area = Screen::safeArea();
  Rect clamped = Intersect(area, screen);
  // A safe area off the screen (a bad report) is ignored rather than collapsing the UI.
  return clamped.width > 0 && clamped.height > 0 ? clamped : screen;
}

void SafeArea::Fit(const Rect& parentRect, const Affine2D& parentToScreen) {
  Affine2D screenToParent;
  // A collapsed parent has no inverse, so the anchors keep their last values.
  if (!parentToScreen.Inverse(screenToParent)) return;
  Rect area = TransformedBounds(screenToParent, ClampedSafeArea());
  AnchorBox anchors = AnchorsCovering(parentRect, area);
  RectTransform& rt = rectTransform();
  if (conformX) {
    rt.anchorMin.x = anchors.min.x, rt.anchorMax.x = anchors.max.x;
    // Zero offsets make the rectangle equal the anchor box on this axis.
    rt.anchoredPosition.x = 0, rt.sizeDelta.x = 0;
  }
  if (conformY) {
    rt.anchorMin.y = anchors.min.y, rt.anchorMax.y = anchors.max.y;
    rt.anchoredPosition.y = 0, rt.sizeDelta.y = 0;
  }
}

}  // namespace sky::ui
