#pragma once
// World-space triangles that a walkable surface is baked from. Winding does not matter: the baker takes the
// side of each triangle that faces up.
#include <vector>

#include "engine/core/Vector.h"

namespace sky {

struct NavMeshGeometry {
  std::vector<Vector3> vertices;
  std::vector<int> indices;  // three per triangle, into `vertices`

  [[nodiscard]] int triangleCount() const { return static_cast<int>(indices.size() / 3); }
  [[nodiscard]] bool empty() const { return indices.empty(); }

  void AddTriangle(Vector3 a, Vector3 b, Vector3 c) {
    const int first = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {first, first + 1, first + 2});
  }
  // Two triangles a-b-c and a-c-d.
  void AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    const int first = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  }
  void Append(const NavMeshGeometry& other) {
    const int offset = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (int index : other.indices)
      indices.push_back(index + offset);
  }
};

}  // namespace sky
