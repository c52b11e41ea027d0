#pragma once
// Sphere of `radius` around `center`. Under a non-uniform scale the largest axis scales the radius.
#include "engine/physics/Collider.h"

namespace sky {

class SphereCollider final : public Collider {
 public:
  static void Describe(FieldTable<SphereCollider>& fields);
  [[nodiscard]] ColliderKind kind() const override { return ColliderKind::Sphere; }

  [[nodiscard]] float radius() const { return radius_; }
  void SetRadius(float radius);

  // Radius after the transform's scale.
  [[nodiscard]] float WorldRadius() const;

  void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
  void AppendOutline(std::vector<LineSegment>& lines) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace sky
