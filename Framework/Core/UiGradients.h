#pragma once
// Gradient tints of an image or a text, applied to its vertices whenever its geometry is built. The
// two-colour forms blend along the direction of `m_angle` (0° left to right, 90° bottom to top); the corner
// forms blend the four corner colours bilinearly over the element's rectangle. The colours multiply the
// graphic's own. With m_ignoreRatio the angle is taken in a unit square, so a wide bar still blends corner
// to corner at 45°.
#include <span>

#include "engine/core/Color.h"
#include "engine/ui/Graphic.h"

namespace sky {

class UIGradient : public ui::VertexModifier {
 public:
  static void Describe(FieldTable<UIGradient>& fields);
  Color m_color1 = Color::White();
  Color m_color2 = Color::White();
  float m_angle = 0;
  bool m_ignoreRatio = true;
  void ModifyVertices(std::span<UiVertex> vertices, const Rect& rect) override;
};

class UICornersGradient : public ui::VertexModifier {
 public:
  static void Describe(FieldTable<UICornersGradient>& fields);
  Color m_topLeftColor = Color::White();
  Color m_topRightColor = Color::White();
  Color m_bottomRightColor = Color::White();
  Color m_bottomLeftColor = Color::White();
  void ModifyVertices(std::span<UiVertex> vertices, const Rect& rect) override;
};

// The same two for text: each glyph's vertices take the colour of their place in the label's rectangle.
class UITextGradient : public UIGradient {
 public:
  static void Describe(FieldTable<UITextGradient>& fields);
};

class UITextCornersGradient : public UICornersGradient {
 public:
  static void Describe(FieldTable<UITextCornersGradient>& fields);
};

// The factor of the two-colour gradient at a point of `rect` (0 at the colour-1 end, 1 at the other).
[[nodiscard]] float GradientFactor(Vector2 point, const Rect& rect, float angleDegrees, bool ignoreRatio);

}  // namespace sky
