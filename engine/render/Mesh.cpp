/*
 * A mesh is identified by id_ and its content by version_, and the two together tell a cache
 * whether its copy is current. Construction and copying take a fresh id, while assignment keeps
 * the id and raises the version. The bounds are cached against the same version, so direct edits
 * to the arrays stay unseen until MarkChanged().
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>

namespace sky {

uint64_t Mesh::NextId() {
  // The atomic counter lets meshes be created on several threads without sharing an id.
  static std::atomic<uint64_t> next{1};
  return next++;
}

Mesh::Mesh(const Mesh& other)
    : name(other.name),
      vertices(other.vertices),
      normals(other.normals),
      uvs(other.uvs),
      colors(other.colors),
      indices(other.indices),
      subMeshes(other.subMeshes),
      topology(other.topology),
      dynamic(other.dynamic),
      id_(NextId()) {}

Mesh& Mesh::operator=(const Mesh& other) {
  if (this == &other) return *this;
  name = other.name;
  vertices = other.vertices;
  normals = other.normals;
  uvs = other.uvs;
  colors = other.colors;
  indices = other.indices;
  subMeshes = other.subMeshes;
  topology = other.topology;
  dynamic = other.dynamic;
  MarkChanged();  // same id, new content
  return *this;
}

SubMesh Mesh::GetSubMesh(int index) const {
  // Without sub-meshes the index is ignored and the full list is returned; otherwise a bad index
  // gives an empty range.
  if (subMeshes.empty()) return {0, uint32_t(indices.size())};
  if (index < 0 || index >= int(subMeshes.size())) return {};
  return subMeshes[size_t(index)];
}

const Bounds& Mesh::bounds() const {
  // Versions start at 1 and boundsVersion_ at 0, so the first call computes the box. This const
  // method writes the cache without a lock.
  if (boundsVersion_ == version_) return bounds_;
  boundsVersion_ = version_;
  if (vertices.empty()) {
    bounds_ = {};
    return bounds_;
  }
  Vector3 lo = vertices[0], hi = vertices[0];
  for (const Vector3& v : vertices) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
  return bounds_;
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3{});
  if (topology != MeshTopology::Triangles) return;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    // Cross of the edges: its length is twice the area, so larger faces weigh more.
    Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    // Triangles that share a vertex add up here, which smooths the edge between them; duplicated
    // vertices keep it hard.
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  // A vertex with no usable triangle has a zero sum, which cannot be normalised, so it points up.
  for (Vector3& n : normals)
    n = n.SqrMagnitude() > 0 ? n.Normalized() : Vector3::Up();
  MarkChanged();
}

void Mesh::Clear() {
  vertices.clear();
  normals.clear();
  uvs.clear();
  colors.clear();
  indices.clear();
  subMeshes.clear();
  MarkChanged();
}

bool Mesh::IsValid() const {
  size_t n = vertices.size();
  if (!normals.empty() && normals.size() != n) return false;
  if (!uvs.empty() && uvs.size() != n) return false;
  if (!colors.empty() && colors.size() != n) return false;
  for (uint32_t index : indices)
    if (index >= n) return false;
  size_t perPrimitive = topology == MeshTopology::Triangles ? 3 : 2;
  if (indices.size() % perPrimitive != 0) return false;
  // Widening to size_t before adding keeps a huge firstIndex from wrapping round in 32 bits and
  // passing the test.
  for (const SubMesh& s : subMeshes)
    if (size_t(s.firstIndex) + s.indexCount > indices.size()) return false;
  return true;
}

}  // namespace sky
