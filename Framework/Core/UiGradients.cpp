/*
 * Tints vertices by their position in the element's rectangle. Each modifier normalises the
 * position to 0..1, blends its colours there and multiplies the result into the colour the vertex
 * already has, so several modifiers on one graphic accumulate and white leaves it unchanged. The
 * text forms add only a field table and inherit the vertex code.
 */
#include "Framework/Core/UiGradients.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Registry.h"

namespace sky {

SKY_COMPONENT(UIGradient, "UIGradient") {
  fields.Add("m_color1", &UIGradient::m_color1)
      .Add("m_color2", &UIGradient::m_color2)
      .Add("m_angle", &UIGradient::m_angle)
      .Add("m_ignoreRatio", &UIGradient::m_ignoreRatio);
}
SKY_COMPONENT(UICornersGradient, "UICornersGradient") {
  fields.Add("m_topLeftColor", &UICornersGradient::m_topLeftColor)
      .Add("m_topRightColor", &UICornersGradient::m_topRightColor)
      .Add("m_bottomRightColor", &UICornersGradient::m_bottomRightColor)
      .Add("m_bottomLeftColor", &UICornersGradient::m_bottomLeftColor);
}
// The fields are listed here rather than inherited, without m_ignoreRatio, which therefore keeps
// its default of true for a text loaded from data.
SKY_COMPONENT(UITextGradient, "UITextGradient") {
  fields.Add("m_color1", &UITextGradient::m_color1)
      .Add("m_color2", &UITextGradient::m_color2)
      .Add("m_angle", &UITextGradient::m_angle);
}
SKY_COMPONENT(UITextCornersGradient, "UITextCornersGradient") {
  fields.Inherit<UICornersGradient>();
}

namespace {

constexpr float DEGREES_TO_RADIANS = 3.14159265358979f / 180.0f;

Color Multiply(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Does not clamp t; the callers in this file pass factors already held within 0..1.
Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Where a point lies in the rectangle, 0..1 on each axis (0.5 for a flat rectangle).
Vector2 Normalised(Vector2 point, const Rect& rect) {
  // The test avoids a division by zero in a collapsed rectangle, whose points all count as the
  // middle.
  const float u = rect.width > 0 ? (point.x - rect.x) / rect.width : 0.5f;
  const float v = rect.height > 0 ? (point.y - rect.y) / rect.height : 0.5f;
  return {std::clamp(u, 0.0f, 1.0f), std::clamp(v, 0.0f, 1.0f)};
}

}  // namespace

float GradientFactor(Vector2 point, const Rect& rect, float angleDegrees, bool ignoreRatio) {
  const Vector2 uv = Normalised(point, rect);
  // An infinite or NaN angle would spread NaN into the colours, so it falls back to 0°, left to
  // right.
  const float angle = std::isfinite(angleDegrees) ? angleDegrees * DEGREES_TO_RADIANS : 0;
  Vector2 direction{std::cos(angle), std::sin(angle)};
  // Blended in a unit square the gradient spans corner to corner; otherwise it follows the true shape.
  Vector2 centred{uv.x - 0.5f, uv.y - 0.5f};
  if (!ignoreRatio && rect.width > 0 && rect.height > 0) {
    // The longer side keeps its range of ±0.5 and the shorter shrinks in proportion: at 200 by
    // 100, y is halved.
    centred.x *= rect.width / std::max(rect.width, rect.height);
    centred.y *= rect.height / std::max(rect.width, rect.height);
  }
  // The projection of the rectangle's corners on the direction bounds the range.
  const float reach = std::fabs(direction.x) * 0.5f + std::fabs(direction.y) * 0.5f;
  if (reach <= 0) return 0.5f;
  const float projected = centred.x * direction.x + centred.y * direction.y;
  // In the unit square at 45° the reach is about 0.707. The bottom left corner projects to -0.707
  // and gives 0, the centre gives 0.5 and the top right corner gives 1.
  return std::clamp(projected / (2 * reach) + 0.5f, 0.0f, 1.0f);
}

void UIGradient::ModifyVertices(std::span<UiVertex> vertices, const Rect& rect) {
  for (UiVertex& v : vertices)
    v.color =
        Multiply(v.color, Mix(m_color1, m_color2, GradientFactor(v.position, rect, m_angle, m_ignoreRatio)));
}

void UICornersGradient::ModifyVertices(std::span<UiVertex> vertices, const Rect& rect) {
  for (UiVertex& v : vertices) {
    // uv.y is 0 at the bottom edge, which is why the last blend runs from bottom to top. At the
    // centre each corner colour weighs a quarter.
    const Vector2 uv = Normalised(v.position, rect);
    const Color bottom = Mix(m_bottomLeftColor, m_bottomRightColor, uv.x);
    const Color top = Mix(m_topLeftColor, m_topRightColor, uv.x);
    v.color = Multiply(v.color, Mix(bottom, top, uv.y));
  }
}

}  // namespace sky
