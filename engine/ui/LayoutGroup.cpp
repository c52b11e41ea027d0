/*
 * Measures the children of a layout group, hands the numbers to the LayoutMath functions and
 * writes the resulting slots back into the children's RectTransforms. Measuring is recursive:
 * GetLayoutProperties asks a nested group for CalculateLayout, which measures that group's own
 * children in turn. Each group reuses its member vectors as scratch space, refilled by both
 * measuring and placing, so nothing in them is a lasting result. Width is settled before height
 * wherever both are written, because a height may depend on the width.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"

namespace sky::ui {
namespace {

// Current width of an element a group placed (point anchors: the size is sizeDelta), else its rectangle's.
float CurrentWidth(const RectTransform& rt) {
  // With equal anchors sizeDelta is the size itself; with stretched anchors it is only the
  // difference from the anchored span, so the rectangle has to be asked.
  return rt.anchorMin.x == rt.anchorMax.x ? rt.sizeDelta.x : rt.rect().width;
}

float CurrentSize(const RectTransform& rt, int axis) {
  if (axis == 0) return CurrentWidth(rt);
  return rt.anchorMin.y == rt.anchorMax.y ? rt.sizeDelta.y : rt.rect().height;
}

}  // namespace

// An enabled group takes precedence over a graphic on the same element; a disabled one lets the
// graphic answer. If neither does, the request starts from zeros, and LayoutElement overrides are
// applied last.
LayoutProperties GetLayoutProperties(RectTransform& element, int axis, float width) {
  LayoutProperties p;
  const RectTransform::Attached& parts = element.attached();
  if (LayoutGroup* group = parts.layoutGroup.Get(); group && group->enabled()) {
    p = group->CalculateLayout(axis, width);
  } else if (Graphic* graphic = parts.graphic.Get(); graphic && graphic->enabled()) {
    LayoutProperties own;
    if (graphic->GetLayoutProperties(axis, width, own)) p = own;
  }
  if (LayoutElement* e = parts.layoutElement.Get(); e && e->enabled()) {
    float min = axis == 0 ? e->minWidth : e->minHeight;
    float preferred = axis == 0 ? e->preferredWidth : e->preferredHeight;
    float flexible = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
    // Zero counts as a real override, so a LayoutElement can cancel a minimum or a flexible
    // weight.
    if (min >= 0) p.min = min;
    if (preferred >= 0) p.preferred = preferred;
    if (flexible >= 0) p.flexible = flexible;
  }
  // An override can raise the minimum above the preferred size: a text preferring 80 with minWidth
  // 100 ends up preferring 100.
  p.preferred = std::max(p.min, p.preferred);
  return p;
}

// The returned span views children_, so a second call on the same group invalidates it. Measuring
// nested groups while iterating is fine, since each fills its own vector.
std::span<RectTransform* const> LayoutGroup::LayoutChildren() {
  children_.clear();
  for (Transform* t : transform().children()) {
    GameObject& child = t->gameObject();
    if (!child.activeSelf()) continue;
    RectTransform* rt = child.GetComponent<RectTransform>();
    if (!rt) continue;
    if (LayoutElement* e = rt->attached().layoutElement.Get(); e && e->enabled() && e->ignoreLayout) continue;
    children_.push_back(rt);
  }
  return children_;
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size,
                                    bool setSize) {
  // Anchored at the group's top-left corner; y grows downwards from there.
  if (axis == 0) {
    child.anchorMin.x = child.anchorMax.x = 0;
    if (setSize) child.sizeDelta.x = size;
    float width = child.sizeDelta.x;
    // anchoredPosition locates the pivot, not the edge, so the pivot's share of the size is added.
    // Position 10, width 40 and pivot 0.5 give x = 30; the same numbers on the y axis give -30, as
    // y points up.
    child.anchoredPosition.x = position + width * child.pivot.x;
  } else {
    child.anchorMin.y = child.anchorMax.y = 1;
    if (setSize) child.sizeDelta.y = size;
    float height = child.sizeDelta.y;
    child.anchoredPosition.y = -position - height * (1 - child.pivot.y);
  }
}

AxisSpacing LayoutGroup::SpacingFor(int axis, float spacing) const {
  AxisSpacing s;
  if (axis == 0) {
    s.paddingStart = padding.left, s.paddingEnd = padding.right;
    s.alignment = HorizontalFraction(childAlignment);
  } else {
    s.paddingStart = padding.top, s.paddingEnd = padding.bottom;
    // Measured from the top to match slot positions, which grow downwards.
    s.alignment = VerticalFractionFromTop(childAlignment);
  }
  s.spacing = spacing;
  return s;
}

void HorizontalOrVerticalLayoutGroup::GatherChildSizes(std::span<RectTransform* const> children, int axis) {
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  properties_.clear();
  ownSizes_.clear();
  for (RectTransform* child : children) {
    float own = CurrentSize(*child, axis);
    LayoutProperties p;
    if (control) {
      // The width passed is the child's present one. In SetLayout the x pass has already written
      // it by the time heights are gathered.
      p = GetLayoutProperties(*child, axis, CurrentWidth(*child));
    } else {
      // A child the group does not size is treated as rigid: its minimum and preferred size are
      // both its own size.
      p = {own, own, 0};
    }
    // Gives every child a share of the surplus, while a larger weight, say 3, is kept. For an
    // uncontrolled child only its cell grows.
    if (expand) p.flexible = std::max(p.flexible, 1.0f);
    properties_.push_back(p);
    ownSizes_.push_back(own);
  }
}

// The width argument is unused because each child is measured at its own current width.
LayoutProperties HorizontalOrVerticalLayoutGroup::CalculateLayout(int axis, float /*width*/) {
  std::span<RectTransform* const> children = LayoutChildren();
  GatherChildSizes(children, axis);
  // True for x in a horizontal group and for y in a vertical one; the other axis takes the largest
  // child instead of the sum.
  bool alongMainAxis = (axis == 1) == vertical_;
  AxisSpacing s = SpacingFor(axis, spacing);
  return alongMainAxis ? TotalAlongAxis(properties_, s) : TotalAcrossAxis(properties_, s);
}

void HorizontalOrVerticalLayoutGroup::SetLayout(const Rect& rect) {
  std::span<RectTransform* const> children = LayoutChildren();
  if (children.empty()) return;
  slots_.resize(children.size());
  // Widths first: a wrapped text's height depends on the width it got.
  for (int axis = 0; axis < 2; ++axis) {
    // Must be gathered again for y, after the x pass has written the new widths.
    GatherChildSizes(children, axis);
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool alongMainAxis = (axis == 1) == vertical_;
    AxisSpacing s = SpacingFor(axis, spacing);
    float available = axis == 0 ? rect.width : rect.height;
    if (alongMainAxis) {
      ArrangeAlongAxis(properties_, ownSizes_, available, s, control, slots_);
    } else {
      ArrangeAcrossAxis(properties_, ownSizes_, available, s, control, slots_);
    }
    // Both axes share slots_, so these results have to reach the children before the next pass
    // overwrites them.
    for (size_t i = 0; i < children.size(); ++i)
      SetChildAlongAxis(*children[i], axis, slots_[i].position, slots_[i].size, control);
  }
}

GridSpec GridLayoutGroup::Spec() const {
  GridSpec g;
  g.cellWidth = cellSize.x, g.cellHeight = cellSize.y;
  g.spacingX = spacing.x, g.spacingY = spacing.y;
  g.paddingLeft = padding.left, g.paddingRight = padding.right;
  g.paddingTop = padding.top, g.paddingBottom = padding.bottom;
  g.alignmentX = HorizontalFraction(childAlignment);
  g.alignmentY = VerticalFractionFromTop(childAlignment);
  g.startAxis = startAxis;
  g.constraint = constraint;
  g.constraintCount = constraintCount;
  return g;
}

LayoutProperties GridLayoutGroup::CalculateLayout(int axis, float width) {
  // Only the number of children matters, as cells have a fixed size. The width is used to work out
  // the rows of a flexible grid.
  return GridLayoutProperties(Spec(), int(LayoutChildren().size()), axis, width);
}

void GridLayoutGroup::SetLayout(const Rect& rect) {
  std::span<RectTransform* const> children = LayoutChildren();
  if (children.empty()) return;
  slots_.resize(children.size());
  // ArrangeGrid fills both axes in one call, so y needs a slot array of its own.
  slotsY_.resize(children.size());
  ArrangeGrid(Spec(), int(children.size()), rect.width, rect.height, slots_, slotsY_);
  for (size_t i = 0; i < children.size(); ++i) {
    SetChildAlongAxis(*children[i], 0, slots_[i].position, slots_[i].size, true);
    SetChildAlongAxis(*children[i], 1, slotsY_[i].position, slotsY_[i].size, true);
  }
}

void ContentSizeFitter::Fit(Vector2 parentSize) {
  RectTransform& rt = rectTransform();
  for (int axis = 0; axis < 2; ++axis) {
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) continue;
    // The x pass runs first, so this picks up the fitted sizeDelta.x when measuring height. It is
    // computed from parentSize instead of rect(). For x itself no width is known yet and 0 is
    // passed.
    float width = axis == 0 ? 0
                            : (rt.anchorMin.x == rt.anchorMax.x
                                   ? rt.sizeDelta.x
                                   : rt.sizeDelta.x + parentSize.x * (rt.anchorMax.x - rt.anchorMin.x));
    LayoutProperties p = GetLayoutProperties(rt, axis, width);
    float size = mode == FitMode::MinSize ? p.min : p.preferred;
    // Stretched anchors already contribute a part of the parent's size, which is subtracted. With
    // a parent 400 wide, anchors 0.25 to 0.75 and content of 150, sizeDelta.x becomes 150 - 200 =
    // -50; with equal anchors the span is 0 and it is simply 150.
    float span = axis == 0 ? rt.anchorMax.x - rt.anchorMin.x : rt.anchorMax.y - rt.anchorMin.y;
    (axis == 0 ? rt.sizeDelta.x : rt.sizeDelta.y) = size - (axis == 0 ? parentSize.x : parentSize.y) * span;
  }
}

}  // namespace sky::ui
