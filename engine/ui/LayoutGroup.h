#pragma once
// Groups that place their children: in a row, in a column or in a grid. They set the children's anchors to
// their own top-left corner and write the children's anchoredPosition (and sizeDelta where they control the
// size) during every layout pass, so values written by hand to those fields are overwritten.
#include <span>
#include <vector>

#include "engine/ui/Alignment.h"
#include "engine/ui/LayoutMath.h"
#include "engine/ui/UiBehaviour.h"

namespace sky::ui {

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
  static void Describe(FieldTable<Padding>& fields);
};

// What an element asks of a layout group along an axis (0 = x, 1 = y), `width` being its current width:
// its layout group's or text's own needs, with its LayoutElement's values taking over where set.
[[nodiscard]] LayoutProperties GetLayoutProperties(RectTransform& element, int axis, float width);

class LayoutGroup : public UiBehaviour {
 public:
  static void Describe(FieldTable<LayoutGroup>& fields);
  Padding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // What the group needs along an axis for its children, padding included.
  [[nodiscard]] virtual LayoutProperties CalculateLayout(int axis, float width) = 0;
  // Places the children inside `rect`, the group's own rectangle.
  virtual void SetLayout(const Rect& rect) = 0;

 protected:
  // The children that take part: active, with a RectTransform and not ignoring layout. Valid until the next
  // call.
  std::span<RectTransform* const> LayoutChildren();
  // Puts a child `position` from the group's leading edge along `axis`; sets its size there when asked.
  static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size, bool setSize);
  [[nodiscard]] AxisSpacing SpacingFor(int axis, float spacing) const;

  std::vector<RectTransform*> children_;
  std::vector<LayoutProperties> properties_;
  std::vector<float> ownSizes_;
  std::vector<AxisSlot> slots_;
  std::vector<AxisSlot> slotsY_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  static void Describe(FieldTable<HorizontalOrVerticalLayoutGroup>& fields);
  float spacing = 0;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;

  [[nodiscard]] LayoutProperties CalculateLayout(int axis, float width) override;
  void SetLayout(const Rect& rect) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  // Fills properties_ and ownSizes_ for one axis.
  void GatherChildSizes(std::span<RectTransform* const> children, int axis);
  bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  static void Describe(FieldTable<HorizontalLayoutGroup>& fields);
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  static void Describe(FieldTable<VerticalLayoutGroup>& fields);
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class GridLayoutGroup : public LayoutGroup {
 public:
  static void Describe(FieldTable<GridLayoutGroup>& fields);
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  GridAxis startAxis = GridAxis::Horizontal;
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  [[nodiscard]] LayoutProperties CalculateLayout(int axis, float width) override;
  void SetLayout(const Rect& rect) override;

 private:
  [[nodiscard]] GridSpec Spec() const;
};

// Sizes its own rectangle to what its content asks for (its layout group or text).
class ContentSizeFitter : public UiBehaviour {
 public:
  static void Describe(FieldTable<ContentSizeFitter>& fields);
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  // Applies the fit to the RectTransform, given the parent's rectangle size.
  void Fit(Vector2 parentSize);
};

}  // namespace sky::ui
