#pragma once
// Small walkable worlds built from boxes, as colliders would hand them over (outward faces).
#include <algorithm>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/nav/NavMeshGeometry.h"

namespace sky::test {

// Quad a-b-c-d wound so that Cross(v1 - v0, v2 - v0) points along `outward`.
inline void AddFace(NavMeshGeometry& geometry, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward) {
  if (Vector3::Dot(Vector3::Cross(b - a, c - a), outward) < 0) std::swap(b, d);
  geometry.AddQuad(a, b, c, d);
}

inline void AddBox(NavMeshGeometry& geometry, Vector3 center, Vector3 size) {
  const Vector3 h = size * 0.5f;
  const Vector3 lo = center - h, hi = center + h;
  AddFace(geometry, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z},
          Vector3::Up());
  AddFace(geometry, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
          Vector3::Down());
  AddFace(geometry, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z},
          Vector3::Left());
  AddFace(geometry, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z},
          Vector3::Right());
  AddFace(geometry, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
          Vector3::Back());
  AddFace(geometry, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z},
          Vector3::Forward());
}

// A box as its centre and size, so that tests can also make colliders of the same shapes.
struct BoxShape {
  Vector3 center;
  Vector3 size;
};

// Steps climbing along +z from `foot` (top of the floor at the first step's front edge): each step `rise`
// higher and `depth` deeper, `width` across, solid down to one metre below the foot.
inline std::vector<BoxShape> Stairs(Vector3 foot, int steps, float rise, float depth, float width) {
  std::vector<BoxShape> boxes;
  for (int i = 0; i < steps; ++i) {
    const float top = foot.y + rise * static_cast<float>(i + 1);
    const float bottom = foot.y - 1.0f;
    boxes.push_back({{foot.x, (top + bottom) * 0.5f, foot.z + depth * (static_cast<float>(i) + 0.5f)},
                     {width, top - bottom, depth}});
  }
  return boxes;
}

// Three 10 x 10 islands along +z, tops at y = 0, 2 and 4, joined by 3-wide staircases of eight 0.25 steps.
//   island A: z in [-5, 5]; stairs z in [5, 15]; island B: z in [15, 25]; stairs z in [25, 35];
//   island C: z in [35, 45].
struct ThreeIslandLevel {
  static constexpr Vector3 START{0, 0, -3};
  static constexpr Vector3 GOAL{0, 4, 40};

  static std::vector<BoxShape> Islands() {
    return {{{0, -0.5f, 0}, {10, 1, 10}}, {{0, 1.5f, 20}, {10, 1, 10}}, {{0, 3.5f, 40}, {10, 1, 10}}};
  }
  static std::vector<BoxShape> Bridges() {
    std::vector<BoxShape> boxes = Stairs({0, 0, 5}, 8, 0.25f, 1.25f, 3);
    for (const BoxShape& box : Stairs({0, 2, 25}, 8, 0.25f, 1.25f, 3))
      boxes.push_back(box);
    return boxes;
  }
};

inline NavMeshGeometry GeometryOf(const std::vector<BoxShape>& boxes) {
  NavMeshGeometry geometry;
  for (const BoxShape& box : boxes)
    AddBox(geometry, box.center, box.size);
  return geometry;
}

}  // namespace sky::test
