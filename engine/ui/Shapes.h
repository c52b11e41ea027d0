#pragma once
// Flat shapes as polygons: rounded rectangles, the part of a shape a fill amount shows, and their emission as
// triangles with an optional one-pixel soft edge. Every polygon here is counter-clockwise (y up) and
// star-shaped from its first vertex, so a triangle fan from vertex 0 covers it.
#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/platform/Screen.h"

namespace sky::ui {

class DrawListBuilder;

// Segments per quarter circle for a corner of `radiusPixels` screen pixels: about one per 4 px of arc.
[[nodiscard]] int CornerSegments(float radiusPixels);

// Outline of `rect` with corners of `radius` (clamped to half the shorter side), `segments` per corner;
// radius 0 gives the 4 corners. Starts at the bottom-right corner.
void RoundedRectPolygon(const Rect& rect, float radius, int segments, std::vector<Vector2>& out);

// Sutherland–Hodgman against one half-plane: keeps the part of a convex polygon where dot(normal, p) <=
// offset.
void ClipPolygon(std::span<const Vector2> polygon, Vector2 normal, float offset, std::vector<Vector2>& out);

enum class RadialOrigin { Bottom, Right, Top, Left };

// The part of a convex polygon around `rect`'s centre that a radial fill of `amount` (0..1) shows, starting
// at `origin` and turning clockwise or not. Angles are measured in the rectangle's normalised space, so a
// quarter fill of any rectangle reaches exactly the next edge midpoint. The result starts with the centre
// (or is the whole polygon for amount >= 1, or empty for amount <= 0).
void RadialFillPolygon(std::span<const Vector2> convex, const Rect& rect, float amount, RadialOrigin origin,
                       bool clockwise, std::vector<Vector2>& out);

// Colour of each vertex: a base colour times a two-colour gradient along x or y of `rect`.
struct VertexColoring {
  enum class Gradient { None, Horizontal, Vertical };
  Color base = Color::White();
  Gradient gradient = Gradient::None;
  Color from = Color::White();  // left or bottom
  Color to = Color::White();    // right or top
  Rect rect;

  [[nodiscard]] Color At(Vector2 p) const;
};

// Fills `polygon` (star-shaped from vertex 0). With fringe > 0 a ring of that width fades to transparent
// outside the edge, which anti-aliases curves and slanted edges; `outer`, when given, is that ring's outer
// edge already worked out (one point per polygon point).
void EmitPolygon(DrawListBuilder& builder, std::span<const Vector2> polygon, const VertexColoring& coloring,
                 float fringe, std::span<const Vector2> outer = {});
// The band between two polygons with matching vertices (an outline), soft on both sides when fringe > 0.
void EmitRing(DrawListBuilder& builder, std::span<const Vector2> outer, std::span<const Vector2> inner,
              const VertexColoring& coloring, float fringe);

// Points `width` outside each vertex of a closed polygon along the corner's bisector (inside for a negative
// width), skipping repeated points when finding a vertex's neighbours.
void OffsetPolygon(std::span<const Vector2> polygon, float width, std::vector<Vector2>& out);

}  // namespace sky::ui
