#pragma once
// Capsule around `center`: `height` is the full length tip to tip along the `direction` axis (0 = x, 1 = y,
// 2 = z, local space); a height below 2 * radius makes a sphere. Scale: the direction axis scales the height,
// the larger of the other two the radius.
#include "engine/physics/Collider.h"

namespace sky {

class CapsuleCollider final : public Collider {
 public:
  static void Describe(FieldTable<CapsuleCollider>& fields);
  [[nodiscard]] ColliderKind kind() const override { return ColliderKind::Capsule; }

  [[nodiscard]] float radius() const { return radius_; }
  void SetRadius(float radius);
  [[nodiscard]] float height() const { return height_; }
  void SetHeight(float height);
  [[nodiscard]] int direction() const { return direction_; }
  // Out-of-range axes are logged and ignored.
  void SetDirection(int axis);

  // World-space centres of the two end spheres and the world radius.
  void WorldSegment(Vector3& pointA, Vector3& pointB, float& worldRadius) const;

  void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
  void AppendOutline(std::vector<LineSegment>& lines) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace sky
