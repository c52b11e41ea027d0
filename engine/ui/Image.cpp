/*
 * Turns flat shapes and textures into vertices in a DrawListBuilder. Image::Populate first builds
 * the full outline in builder.scratchA, then takes one exit: a clipped part of it, a hollow ring,
 * a rounded shape with an exact soft edge, or the plain polygon. The filled type is tested first,
 * so it ignores outlineWidth. The second polygon of a case lives in scratchB or scratchC, because
 * scratchA is still being read. RawImage::Populate needs none of this and emits one quad.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/ui/DrawListBuilder.h"

namespace sky::ui {

float Image::EffectiveCornerRadius(const Rect& rect) const {
  float unitsPerPixel = pixelsPerUnit * pixelsPerUnitMultiplier / REFERENCE_PIXELS_PER_UNIT;
  // Written as negated comparisons so that NaN also gives sharp corners, and so the division below
  // has a positive divisor. With cornerRadius 20, pixelsPerUnit 100 and multiplier 2 the radius is
  // 20 / 2 = 10, then capped to 6 on a 30 × 12 rectangle.
  if (!(cornerRadius > 0) || !(unitsPerPixel > 0)) return 0;
  float radius = cornerRadius / unitsPerPixel;
  return std::fmin(radius, 0.5f * std::fmin(std::fabs(rect.width), std::fabs(rect.height)));
}

void Image::Populate(DrawListBuilder& builder, const Rect& rect, const GraphicDrawContext& context) {
  if (rect.width <= 0 || rect.height <= 0) return;
  builder.SetMaterial(UiMaterial::Solid, TextureRef{});
  const float radius = EffectiveCornerRadius(rect);
  const int segments = CornerSegments(radius * context.pixelsPerUnit);
  std::vector<Vector2>& shape = builder.scratchA;
  RoundedRectPolygon(rect, radius, segments, shape);

  // Takes the whole rectangle, not the filled part, so the gradient's extent does not depend on
  // fillAmount.
  VertexColoring coloring{context.color, gradient, gradientFrom, gradientTo, rect};
  const float onePixel = context.pixelsPerUnit > 0 ? 1.0f / context.pixelsPerUnit : 0;
  // Straight, screen-aligned edges land on pixel edges and need no softening; curves and slants do.
  bool soft = radius > 0 || !context.axisAligned;

  if (type == Type::Filled) {
    float amount = Mathf::Clamp01(fillAmount);
    if (amount <= 0) return;
    std::vector<Vector2>& filled = builder.scratchB;
    switch (fillMethod) {
      case FillMethod::Horizontal:
        if (fillOrigin == 1) {
          // The clip keeps points whose dot product with the normal is at most the limit; negating
          // both keeps the far side. For x 10, width 200 and amount 0.25, origin 1 keeps x ≥ 160
          // and origin 0 keeps x ≤ 60.
          ClipPolygon(shape, {-1, 0}, -(rect.xMax() - amount * rect.width), filled);
        } else {
          ClipPolygon(shape, {1, 0}, rect.x + amount * rect.width, filled);
        }
        break;
      case FillMethod::Vertical:
        if (fillOrigin == 1) {
          ClipPolygon(shape, {0, -1}, -(rect.yMax() - amount * rect.height), filled);
        } else {
          ClipPolygon(shape, {0, 1}, rect.y + amount * rect.height, filled);
        }
        break;
      case FillMethod::Radial360:
        RadialFillPolygon(shape, rect, amount, RadialOrigin(std::clamp(fillOrigin, 0, 3)), fillClockwise,
                          filled);
        // The radial cut is usually slanted, so even a sharp, screen-aligned rectangle needs
        // softening here.
        soft = true;
        break;
    }
    EmitPolygon(builder, filled, coloring, soft ? onePixel : 0);
    return;
  }

  // The inner rectangle must keep a positive size. An outline of 6 on a height of 12 fails the
  // test and the shape is drawn solid.
  if (outlineWidth > 0 && outlineWidth * 2 < std::fmin(rect.width, rect.height)) {
    std::vector<Vector2>& inner = builder.scratchB;
    Rect innerRect{rect.x + outlineWidth, rect.y + outlineWidth, rect.width - 2 * outlineWidth,
                   rect.height - 2 * outlineWidth};
    // Same segment count inside (a tiny radius where the inner corner turns sharp), so the two outlines pair
    // up vertex by vertex.
    float innerRadius = segments > 0 ? std::fmax(radius - outlineWidth, 1e-3f) : 0;
    RoundedRectPolygon(innerRect, innerRadius, segments, inner);
    EmitRing(builder, shape, inner, coloring, soft ? onePixel : 0);
    return;
  }
  if (radius > 0 && onePixel > 0) {
    // A rounded rectangle grown by d is the rounded rectangle with radius r + d: its soft edge comes exact
    // and cheap.
    std::vector<Vector2>& outer = builder.scratchC;
    RoundedRectPolygon(
        {rect.x - onePixel, rect.y - onePixel, rect.width + 2 * onePixel, rect.height + 2 * onePixel},
        radius + onePixel, segments, outer);
    EmitPolygon(builder, shape, coloring, onePixel, outer);
    return;
  }
  EmitPolygon(builder, shape, coloring, soft ? onePixel : 0);
}

void RawImage::Populate(DrawListBuilder& builder, const Rect& rect, const GraphicDrawContext& context) {
  if (rect.width <= 0 || rect.height <= 0) return;
  // Positions and UVs below go round the corners in the same order, so the lower y of uvRect lands
  // on the lower edge.
  builder.SetMaterial(UiMaterial::Solid, texture);
  Color c = context.color;
  uint32_t a = builder.AddVertex({rect.x, rect.y}, {uvRect.x, uvRect.y}, c);
  uint32_t b = builder.AddVertex({rect.xMax(), rect.y}, {uvRect.xMax(), uvRect.y}, c);
  uint32_t d = builder.AddVertex({rect.xMax(), rect.yMax()}, {uvRect.xMax(), uvRect.yMax()}, c);
  uint32_t e = builder.AddVertex({rect.x, rect.yMax()}, {uvRect.x, uvRect.yMax()}, c);
  builder.AddQuad(a, b, d, e);
}

}  // namespace sky::ui
