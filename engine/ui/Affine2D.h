#pragma once
// The 2D part of a UI element's local-to-screen transform. UI elements are flat, so the full 3D pose of each
// Transform is reduced to where its x and y axes land on the screen: a rotation about y (a card flip) shows
// as a narrowing, a rotation about z as a turn.
#include <algorithm>
#include <cmath>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/platform/Screen.h"

namespace sky::ui {

struct Affine2D {
  // out = (m00 x + m01 y + tx, m10 x + m11 y + ty)
  float m00 = 1, m01 = 0, m10 = 0, m11 = 1, tx = 0, ty = 0;

  [[nodiscard]] constexpr Vector2 Apply(Vector2 p) const {
    return {m00 * p.x + m01 * p.y + tx, m10 * p.x + m11 * p.y + ty};
  }
  [[nodiscard]] constexpr Vector2 ApplyVector(Vector2 v) const {
    return {m00 * v.x + m01 * v.y, m10 * v.x + m11 * v.y};
  }
  // (this * o) applies o first.
  [[nodiscard]] constexpr Affine2D operator*(const Affine2D& o) const {
    return {m00 * o.m00 + m01 * o.m10, m00 * o.m01 + m01 * o.m11,    m10 * o.m00 + m11 * o.m10,
            m10 * o.m01 + m11 * o.m11, m00 * o.tx + m01 * o.ty + tx, m10 * o.tx + m11 * o.ty + ty};
  }
  [[nodiscard]] constexpr float Determinant() const { return m00 * m11 - m01 * m10; }
  [[nodiscard]] constexpr bool IsAxisAligned() const { return m01 == 0 && m10 == 0 && m00 > 0 && m11 > 0; }
  // A collapsed transform (scale 0, an edge-on flip) has no inverse; the caller gets false and nothing hits.
  [[nodiscard]] bool Inverse(Affine2D& out) const {
    float det = Determinant();
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    out.m00 = m11 * inv;
    out.m01 = -m01 * inv;
    out.m10 = -m10 * inv;
    out.m11 = m00 * inv;
    out.tx = -(out.m00 * tx + out.m01 * ty);
    out.ty = -(out.m10 * tx + out.m11 * ty);
    return true;
  }
  // Screen pixels per local unit, averaged over both axes.
  [[nodiscard]] float PixelsPerUnit() const { return std::sqrt(std::fabs(Determinant())); }

  [[nodiscard]] static constexpr Affine2D Translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  [[nodiscard]] static constexpr Affine2D Scaling(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  // A Transform's local pose seen from the front: position, then rotation, then scale, as for 3D objects.
  [[nodiscard]] static constexpr Affine2D FromPose(Vector2 position, Quaternion rotation, Vector3 scale) {
    Vector3 xAxis = rotation * Vector3{scale.x, 0, 0};
    Vector3 yAxis = rotation * Vector3{0, scale.y, 0};
    return {xAxis.x, yAxis.x, xAxis.y, yAxis.y, position.x, position.y};
  }
};

// Bounding box of a transformed rectangle.
[[nodiscard]] inline Rect TransformedBounds(const Affine2D& m, const Rect& r) {
  Vector2 corners[4] = {m.Apply({r.x, r.y}), m.Apply({r.x, r.yMax()}), m.Apply({r.xMax(), r.yMax()}),
                        m.Apply({r.xMax(), r.y})};
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Vector2& c : corners) {
    minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

// Overlap of two rectangles; empty (zero size) when they do not meet.
[[nodiscard]] inline Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

[[nodiscard]] inline bool Overlaps(const Rect& a, const Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

}  // namespace sky::ui
