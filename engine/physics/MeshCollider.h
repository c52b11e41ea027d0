#pragma once
// Static triangle mesh in the object's local space (offset by `center`). Meant for level geometry: on a
// dynamic Rigidbody it takes no part in the simulation (logged), on a kinematic one it moves with the body.
#include <vector>

#include "engine/physics/Collider.h"

namespace sky {

class MeshCollider final : public Collider {
 public:
  static void Describe(FieldTable<MeshCollider>& fields);
  [[nodiscard]] ColliderKind kind() const override { return ColliderKind::Mesh; }

  // Three indices per triangle. Triangles with an index out of range or with a trailing partial triple are
  // logged and dropped; degenerate (zero-area) triangles are dropped silently.
  void SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
  [[nodiscard]] const std::vector<Vector3>& vertices() const { return vertices_; }
  [[nodiscard]] const std::vector<int>& indices() const { return indices_; }
  [[nodiscard]] int triangleCount() const { return static_cast<int>(indices_.size() / 3); }

  void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
  void AppendOutline(std::vector<LineSegment>& lines) const override;

 private:
  std::vector<Vector3> vertices_;
  std::vector<int> indices_;
};

}  // namespace sky
