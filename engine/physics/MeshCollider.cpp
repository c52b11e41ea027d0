/*
 * Filters a triangle list when it is set, so the two Append methods can index the stored vertices
 * without checking again. Both methods place the stored mesh with ShapeToWorldMatrix at the moment
 * of the call and add to the caller's vectors without clearing them.
 */
#include "engine/physics/MeshCollider.h"

#include <string>

#include "engine/core/Log.h"

namespace sky {

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
  if (indices.size() % 3 != 0) {
    Log::Error(
        "MeshCollider: " + std::to_string(indices.size()) + " indices is not a whole number of triangles",
        this);
    // The loop below reads i + 1 and i + 2, so the length must be a multiple of three: 7 indices
    // become 6.
    indices.resize(indices.size() - indices.size() % 3);
  }
  const int vertexCount = static_cast<int>(vertices.size());
  std::vector<int> kept;
  kept.reserve(indices.size());
  int outOfRange = 0;
  for (size_t i = 0; i < indices.size(); i += 3) {
    int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) {
      ++outOfRange;
      continue;
    }
    // The cross product is twice the triangle's area long, so the limit is a length of 1e-7.
    // Perpendicular edges of 0.001 give 1e-12 and stay; edges of 0.0001 give 1e-16 and go.
    if (Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]).SqrMagnitude() < 1e-14f)
      continue;
    kept.insert(kept.end(), {a, b, c});
  }
  if (outOfRange > 0)
    Log::Error("MeshCollider: dropped " + std::to_string(outOfRange) + " triangles with indices out of range",
               this);
  // Vertices of dropped triangles are kept too, so the surviving indices need no renumbering.
  vertices_ = std::move(vertices);
  indices_ = std::move(kept);
  MarkShapeChanged();
}

void MeshCollider::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
  // Taken before any vertex is added: with 10 vertices already in the vector, local index 2
  // becomes 12.
  const int base = static_cast<int>(vertices.size());
  Matrix4 m = ShapeToWorldMatrix();
  // A mirroring transform turns the winding inside out; swap two corners to keep normals outward.
  float determinant =
      Vector3::Dot(Vector3::Cross(m.MultiplyVector(Vector3::Right()), m.MultiplyVector(Vector3::Up())),
                   m.MultiplyVector(Vector3::Forward()));
  for (Vector3 v : vertices_)
    vertices.push_back(m.MultiplyPoint3x4(v));
  for (size_t i = 0; i < indices_.size(); i += 3) {
    if (determinant < 0)
      indices.insert(indices.end(), {base + indices_[i], base + indices_[i + 2], base + indices_[i + 1]});
    else
      indices.insert(indices.end(), {base + indices_[i], base + indices_[i + 1], base + indices_[i + 2]});
  }
}

void MeshCollider::AppendOutline(std::vector<LineSegment>& lines) const {
  Matrix4 m = ShapeToWorldMatrix();
  // An edge shared by two triangles is added once for each of them.
  for (size_t i = 0; i < indices_.size(); i += 3) {
    Vector3 a = m.MultiplyPoint3x4(vertices_[indices_[i]]);
    Vector3 b = m.MultiplyPoint3x4(vertices_[indices_[i + 1]]);
    Vector3 c = m.MultiplyPoint3x4(vertices_[indices_[i + 2]]);
    lines.emplace_back(a, b);
    lines.emplace_back(b, c);
    lines.emplace_back(c, a);
  }
}

}  // namespace sky
