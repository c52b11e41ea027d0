#pragma once
// The arithmetic of rectangle layout, as pure functions so it can be checked on its own.
//
// A child's rectangle is given relative to its parent's: the anchors pick two points of the parent's
// rectangle as fractions of its size (anchorMin, anchorMax), sizeDelta is how much larger than the anchor
// box the child is, and anchoredPosition moves the child's pivot away from the pivot's spot inside the
// anchor box. Local rectangles are measured from the element's own pivot, y up.
#include "engine/core/Vector.h"
#include "engine/platform/Screen.h"

namespace sky::ui {

struct RectPlacement {
  Rect rect;              // in the child's own space, relative to its pivot
  Vector2 pivotPosition;  // where the child's pivot sits in the parent's space
};

[[nodiscard]] RectPlacement PlaceInParent(const Rect& parentRect, Vector2 anchorMin, Vector2 anchorMax,
                                          Vector2 pivot, Vector2 anchoredPosition, Vector2 sizeDelta);

// The point anchoredPosition is measured from, in the parent's space.
[[nodiscard]] Vector2 AnchorReferencePoint(const Rect& parentRect, Vector2 anchorMin, Vector2 anchorMax,
                                           Vector2 pivot);

// Scale of a canvas that adapts to the screen: blends the width ratio and the height ratio in log space, so
// match 0 follows the width, 1 the height and 0.5 their geometric mean.
[[nodiscard]] float ScreenMatchScale(Vector2 screenSize, Vector2 referenceResolution,
                                     float matchWidthOrHeight);

struct AnchorBox {
  Vector2 min;
  Vector2 max;
};

// Anchors that make a child of `parentRect` cover `area` (both in the parent's space), clamped to the parent.
[[nodiscard]] AnchorBox AnchorsCovering(const Rect& parentRect, const Rect& area);

}  // namespace sky::ui
