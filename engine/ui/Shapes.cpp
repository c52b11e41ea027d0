/*
 * Builds flat outlines as point lists and turns them into triangles for a DrawListBuilder. An
 * outline from RoundedRectPolygon can be cut by ClipPolygon or RadialFillPolygon, then drawn by
 * EmitPolygon, or paired with a second outline in EmitRing. The polygon functions clear their
 * output before they read their input, so the input must not view the output vector. Both emitters
 * use OffsetPolygon for soft edges and write to the builder's scratchD, so shapes passed in with a
 * fringe must not live there, except an outer edge that EmitPolygon can use as given.
 */
#include "engine/ui/Shapes.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "engine/core/Mathf.h"
#include "engine/ui/DrawListBuilder.h"

namespace sky::ui {
namespace {

constexpr float TWO_PI = 2.0f * Mathf::PI;
// Also sizes the table in QuarterArc, so segment counts are clamped to it before a lookup.
constexpr int MAX_CORNER_SEGMENTS = 24;

float Cross(Vector2 a, Vector2 b) {
  return a.x * b.y - a.y * b.x;
}

// Shoelace sum: positive for counter-clockwise points, negative for clockwise ones. The modulo
// closes the last edge back to the first point.
float SignedArea(std::span<const Vector2> polygon) {
  float area = 0;
  for (size_t i = 0, n = polygon.size(); i < n; ++i)
    area += Cross(polygon[i], polygon[(i + 1) % n]);
  return area * 0.5f;
}

// fmod keeps the sign of its input, so negative results are shifted up: -π/2 becomes 3π/2. A tiny
// negative angle ends up next to 2π, which RadialFillPolygon has to treat as zero.
float WrapAngle(float angle) {
  angle = std::fmod(angle, TWO_PI);
  return angle < 0 ? angle + TWO_PI : angle;
}

// Where the ray from the origin along `direction` leaves a convex polygon around the origin; `edge` is the
// index of the edge it crosses (edge k runs from vertex k to k + 1).
Vector2 RayExit(std::span<const Vector2> polygon, Vector2 direction, size_t& edge) {
  constexpr float EDGE_TOLERANCE = 1e-5f;
  size_t n = polygon.size();
  for (size_t k = 0; k < n; ++k) {
    Vector2 a = polygon[k];
    Vector2 e = polygon[(k + 1) % n] - a;
    float denominator = Cross(direction, e);
    // Parallel and zero-length edges have no single crossing point, and dividing by them would
    // blow up.
    if (std::fabs(denominator) < 1e-12f) continue;
    float t = Cross(a, e) / denominator;
    float s = Cross(a, direction) / denominator;
    // t is the distance along the ray and s the position along the edge. A negative t is a
    // crossing behind the origin. The tolerance on s keeps a ray through a vertex from slipping
    // between two edges; the lower edge index then wins.
    if (t >= 0 && s >= -EDGE_TOLERANCE && s <= 1 + EDGE_TOLERANCE) {
      edge = k;
      return direction * t;
    }
  }
  edge = 0;
  return {};  // the origin lies outside: nothing to show
}

// Unit-circle points from −90° to 0° in `segments` steps, worked out once per segment count.
const std::vector<Vector2>& QuarterArc(int segments) {
  // Built on first use, which C++ makes safe across threads, and only read afterwards. Entry 0
  // stays empty, hence the lower clamp of 1 in the lookup.
  static const auto tables = [] {
    std::vector<std::vector<Vector2>> all(MAX_CORNER_SEGMENTS + 1);
    for (int n = 1; n <= MAX_CORNER_SEGMENTS; ++n)
      for (int s = 0; s <= n; ++s) {
        double angle = -0.5 * std::numbers::pi + 0.5 * std::numbers::pi * s / n;
        all[size_t(n)].push_back({float(std::cos(angle)), float(std::sin(angle))});
      }
    return all;
  }();
  return tables[size_t(std::clamp(segments, 1, MAX_CORNER_SEGMENTS))];
}

}  // namespace

// A radius of 10 has an arc of about 15.7 pixels and gets 4 segments; a radius of 1 is raised to 2
// and one of 100 is held at 24. The negated test also sends NaN to 0, which RoundedRectPolygon
// draws as square corners.
int CornerSegments(float radiusPixels) {
  if (!(radiusPixels > 0)) return 0;
  int segments = int(std::ceil(radiusPixels * Mathf::PI * 0.5f / 4.0f));
  return std::clamp(segments, 2, MAX_CORNER_SEGMENTS);
}

void RoundedRectPolygon(const Rect& rect, float radius, int segments, std::vector<Vector2>& out) {
  out.clear();
  float r = std::clamp(radius, 0.0f, 0.5f * std::fmin(std::fabs(rect.width), std::fabs(rect.height)));
  if (segments <= 0 || r <= 0) {
    out.push_back({rect.xMax(), rect.y});
    out.push_back({rect.xMax(), rect.yMax()});
    out.push_back({rect.x, rect.yMax()});
    out.push_back({rect.x, rect.y});
    return;
  }
  segments = std::min(segments, MAX_CORNER_SEGMENTS);
  const Vector2 centres[4] = {{rect.xMax() - r, rect.y + r},
                              {rect.xMax() - r, rect.yMax() - r},
                              {rect.x + r, rect.yMax() - r},
                              {rect.x + r, rect.y + r}};
  const std::vector<Vector2>& arc = QuarterArc(segments);
  // Both ends of each arc are included, so the outline has 4 × (segments + 1) points, 20 for 4
  // segments. Neighbouring corners share a point when the radius is half a side; OffsetPolygon
  // copes with such repeats.
  for (int corner = 0; corner < 4; ++corner) {
    // Each corner is the first quarter turned by corner × 90°: (x, y) → (−y, x) per turn.
    for (Vector2 p : arc) {
      for (int turn = 0; turn < corner; ++turn)
        p = {-p.y, p.x};
      out.push_back({centres[corner].x + r * p.x, centres[corner].y + r * p.y});
    }
  }
}

void ClipPolygon(std::span<const Vector2> polygon, Vector2 normal, float offset, std::vector<Vector2>& out) {
  out.clear();
  size_t n = polygon.size();
  for (size_t i = 0; i < n; ++i) {
    Vector2 a = polygon[i], b = polygon[(i + 1) % n];
    float da = Vector2::Dot(normal, a) - offset;
    float db = Vector2::Dot(normal, b) - offset;
    if (da <= 0) out.push_back(a);
    // The strict comparisons matter: a vertex exactly on the line is already kept above and must
    // not be added again as a crossing. With da = -1 and db = 3 the cut lies at a quarter of the
    // way from a to b.
    if ((da < 0 && db > 0) || (da > 0 && db < 0)) out.push_back(a + (b - a) * (da / (da - db)));
  }
  if (out.size() < 3) out.clear();
}

void RadialFillPolygon(std::span<const Vector2> convex, const Rect& rect, float amount, RadialOrigin origin,
                       bool clockwise, std::vector<Vector2>& out) {
  out.clear();
  // The size check prevents a division by zero in toNormalised, and the negated test turns away
  // NaN as well.
  if (convex.size() < 3 || !(amount > 0) || rect.width == 0 || rect.height == 0) return;
  if (amount >= 1) {
    out.assign(convex.begin(), convex.end());
    return;
  }
  const Vector2 centre = rect.center();
  const float halfWidth = rect.width * 0.5f, halfHeight = rect.height * 0.5f;
  auto toNormalised = [&](Vector2 p) {
    return Vector2{(p.x - centre.x) / halfWidth, (p.y - centre.y) / halfHeight};
  };
  auto fromNormalised = [&](Vector2 q) {
    return Vector2{centre.x + q.x * halfWidth, centre.y + q.y * halfHeight};
  };

  // Indexed by RadialOrigin, so the order must stay Bottom, Right, Top, Left.
  const float startAngles[4] = {-0.5f * Mathf::PI, 0, 0.5f * Mathf::PI, Mathf::PI};
  const float start = startAngles[int(origin) & 3];
  const float direction = clockwise ? -1.0f : 1.0f;
  const float sweep = amount * TWO_PI;
  // How far a point lies past the start ray, measured in the direction of the fill, whichever way
  // that turns.
  auto offsetOf = [&](Vector2 q) { return WrapAngle(direction * (std::atan2(q.y, q.x) - start)); };

  // Normalised copy of the shape; it stays convex and counter-clockwise under the axis scaling.
  static thread_local std::vector<Vector2> shape;
  shape.clear();
  for (Vector2 p : convex)
    shape.push_back(toNormalised(p));

  size_t startEdge = 0, endEdge = 0;
  Vector2 first = RayExit(shape, {std::cos(start), std::sin(start)}, startEdge);
  Vector2 last =
      RayExit(shape, {std::cos(start + direction * sweep), std::sin(start + direction * sweep)}, endEdge);

  out.push_back(centre);
  out.push_back(fromNormalised(first));
  // Walk the boundary from the start ray in the fill's direction until the sweep is used up; the cap keeps a
  // degenerate shape from looping.
  const size_t n = shape.size();
  constexpr float ANGLE_TOLERANCE = 1e-5f;
  // A quarter fill of a plain rectangle from Bottom, counter-clockwise, starts at the bottom
  // midpoint. The bottom-right corner at 45° is kept, the top-right at 135° ends the walk, and the
  // right midpoint is added after the loop.
  for (size_t step = 0; step < n; ++step) {
    size_t index = clockwise ? (startEdge + n - step) % n : (startEdge + 1 + step) % n;
    float angle = offsetOf(shape[index]);
    if (angle > TWO_PI - ANGLE_TOLERANCE) angle = 0;  // on the start ray, read from behind
    if (angle >= sweep - ANGLE_TOLERANCE && angle > ANGLE_TOLERANCE) break;
    // The point on the start ray is already in the output as first.
    if (angle <= ANGLE_TOLERANCE) continue;
    out.push_back(fromNormalised(shape[index]));
  }
  out.push_back(fromNormalised(last));
  if (out.size() < 3) out.clear();
}

// A rectangle with no extent along the gradient takes the from colour. Alpha is multiplied too, so
// a fading gradient also fades the base.
Color VertexColoring::At(Vector2 p) const {
  if (gradient == Gradient::None) return base;
  float t = 0;
  if (gradient == Gradient::Horizontal) {
    t = rect.width != 0 ? (p.x - rect.x) / rect.width : 0;
  } else {
    t = rect.height != 0 ? (p.y - rect.y) / rect.height : 0;
  }
  Color g = Color::Lerp(from, to, t);
  return {base.r * g.r, base.g * g.g, base.b * g.b, base.a * g.a};
}

void OffsetPolygon(std::span<const Vector2> polygon, float width, std::vector<Vector2>& out) {
  out.clear();
  const size_t n = polygon.size();
  if (n < 3) return;
  // The outward side of an edge depends on the winding.
  const float winding = SignedArea(polygon) >= 0 ? 1.0f : -1.0f;
  constexpr float SAME_POINT = 1e-6f;
  constexpr float MIN_COSINE = 0.25f;  // caps the miter at 4 × width on sharp corners
  for (size_t i = 0; i < n; ++i) {
    Vector2 p = polygon[i];
    Vector2 previous = p, next = p;
    // Steps back over points closer than 0.001, since a zero-length edge has no direction.
    // Repeated points still get one output each, which the emitters need to pair points by index.
    for (size_t k = 1; k < n && (previous - p).SqrMagnitude() < SAME_POINT; ++k)
      previous = polygon[(i + n - k) % n];
    for (size_t k = 1; k < n && (next - p).SqrMagnitude() < SAME_POINT; ++k)
      next = polygon[(i + k) % n];
    Vector2 e0 = (p - previous).Normalized(), e1 = (next - p).Normalized();
    Vector2 n0{e0.y * winding, -e0.x * winding}, n1{e1.y * winding, -e1.x * winding};
    Vector2 bisector = (n0 + n1).Normalized();
    // Opposite normals cancel where the outline folds back on itself, so one edge's normal is used
    // instead.
    if (bisector.SqrMagnitude() == 0) bisector = n0;
    float cosine = std::fmax(MIN_COSINE, Vector2::Dot(bisector, n0));
    // Dividing by the cosine keeps the edges width apart: at a square corner it is about 0.707, so
    // the point moves 1.414 × width along the diagonal.
    out.push_back(p + bisector * (width / cosine));
  }
}

void EmitPolygon(DrawListBuilder& builder, std::span<const Vector2> polygon, const VertexColoring& coloring,
                 float fringe, std::span<const Vector2> outer) {
  const size_t n = polygon.size();
  if (n < 3) return;
  uint32_t base = builder.vertexCount();
  for (Vector2 p : polygon)
    builder.AddVertex(p, {0.5f, 0.5f}, coloring.At(p));
  for (uint32_t i = 1; i + 1 < n; ++i)
    builder.AddTriangle(base, base + i, base + i + 1);
  if (fringe <= 0) return;
  // The default empty span lands here too, as does any outer edge that cannot be paired point for
  // point.
  if (outer.size() != n) {
    OffsetPolygon(polygon, fringe, builder.scratchD);
    outer = builder.scratchD;
  }
  uint32_t outerBase = builder.vertexCount();
  for (Vector2 p : outer)
    builder.AddVertex(p, {0.5f, 0.5f}, coloring.At(p).WithAlpha(0));
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t j = uint32_t((i + 1) % n);
    builder.AddQuad(base + i, base + j, outerBase + j, outerBase + i);
  }
}

void EmitRing(DrawListBuilder& builder, std::span<const Vector2> outer, std::span<const Vector2> inner,
              const VertexColoring& coloring, float fringe) {
  assert(outer.size() == inner.size());
  const size_t n = outer.size();
  // Points are joined by index, so where asserts are compiled out a mismatch draws nothing.
  if (n < 3 || inner.size() != n) return;
  uint32_t outerBase = builder.vertexCount();
  for (Vector2 p : outer)
    builder.AddVertex(p, {0.5f, 0.5f}, coloring.At(p));
  uint32_t innerBase = builder.vertexCount();
  for (Vector2 p : inner)
    builder.AddVertex(p, {0.5f, 0.5f}, coloring.At(p));
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t j = uint32_t((i + 1) % n);
    builder.AddQuad(outerBase + i, outerBase + j, innerBase + j, innerBase + i);
  }
  if (fringe <= 0) return;
  std::vector<Vector2>& soft = builder.scratchD;
  for (int side = 0; side < 2; ++side) {
    std::span<const Vector2> edge = side == 0 ? outer : inner;
    uint32_t edgeBase = side == 0 ? outerBase : innerBase;
    // The inner edge is offset by a negative width, so its fade runs into the hole. The buffer can
    // be reused for the second side because the first side's vertices have been added by then.
    OffsetPolygon(edge, side == 0 ? fringe : -fringe, soft);
    uint32_t softBase = builder.vertexCount();
    for (Vector2 p : soft)
      builder.AddVertex(p, {0.5f, 0.5f}, coloring.At(p).WithAlpha(0));
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t j = uint32_t((i + 1) % n);
      builder.AddQuad(edgeBase + i, edgeBase + j, softBase + j, softBase + i);
    }
  }
}

}  // namespace sky::ui
