#pragma once
// Box of `size` (full edge lengths, local space) around `center`.
#include "engine/physics/Collider.h"

namespace sky {

class BoxCollider final : public Collider {
 public:
  static void Describe(FieldTable<BoxCollider>& fields);
  [[nodiscard]] ColliderKind kind() const override { return ColliderKind::Box; }

  [[nodiscard]] Vector3 size() const { return size_; }
  // Negative edges are taken as their absolute value.
  void SetSize(Vector3 size);

  void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
  void AppendOutline(std::vector<LineSegment>& lines) const override;

 private:
  Vector3 size_{1, 1, 1};
};

}  // namespace sky
