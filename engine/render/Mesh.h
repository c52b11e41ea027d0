#pragma once
// Triangles or lines on the CPU: positions, normals, UVs, vertex colours and indices, optionally split into
// sub-meshes that each take their own material. The renderer uploads a mesh on first use and again whenever
// `version()` changes, so code that edits the arrays calls MarkChanged() afterwards.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/Bounds.h"

namespace sky {

enum class MeshTopology : uint8_t { Triangles, Lines };

struct SubMesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

class Mesh {
 public:
  Mesh() : id_(NextId()) {}
  // A copy is a different mesh to the renderer (its own GPU buffers).
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;  // per vertex; empty or the size of vertices
  std::vector<Vector2> uvs;      // per vertex; empty or the size of vertices
  std::vector<Color> colors;     // per vertex; empty means white
  std::vector<uint32_t> indices;
  std::vector<SubMesh> subMeshes;  // empty: the whole index list is one sub-mesh
  MeshTopology topology = MeshTopology::Triangles;
  // Rewritten every frame (particles, trails): the renderer streams it instead of keeping it resident.
  bool dynamic = false;

  void MarkChanged() { ++version_; }
  [[nodiscard]] uint64_t version() const { return version_; }
  // Unique for the life of the process; the renderer keys its GPU copies by it.
  [[nodiscard]] uint64_t id() const { return id_; }
  [[nodiscard]] int subMeshCount() const { return subMeshes.empty() ? 1 : int(subMeshes.size()); }
  [[nodiscard]] SubMesh GetSubMesh(int index) const;
  // Local-space box of the vertices (zero-size at the origin when there are none); cached per version.
  [[nodiscard]] const Bounds& bounds() const;
  // Area-weighted smooth normals from the triangles.
  void RecalculateNormals();
  void Clear();
  // True when every array is consistent: sizes match, indices are in range, sub-meshes inside the list.
  [[nodiscard]] bool IsValid() const;

 private:
  static uint64_t NextId();
  uint64_t id_;
  uint64_t version_ = 1;
  mutable uint64_t boundsVersion_ = 0;
  mutable Bounds bounds_;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace sky
