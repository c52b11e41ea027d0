/*
 * Handles a sphere collider's radius and builds its world-space triangles and outline, treating
 * the sphere as a capsule whose two end centres coincide.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Transform.h"
#include "engine/physics/internal/ColliderGeometry.h"

namespace sky {

void SphereCollider::SetRadius(float radius) {
  // Clamped before the comparison, so a negative value on a zero radius marks no change.
  radius = radius < 0 ? 0 : radius;
  if (radius_ == radius) return;
  radius_ = radius;
  MarkShapeChanged();
}

float SphereCollider::WorldRadius() const {
  // Radius 0.5 under scale (1,-3,2) gives 1.5.
  return radius_ * detail::MaxAbs(transform().lossyScale());
}

void SphereCollider::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
  Vector3 c = ShapeToWorldMatrix().MultiplyPoint3x4(Vector3::Zero());
  detail::AppendCapsuleTriangles(c, c, WorldRadius(), vertices, indices);
}

void SphereCollider::AppendOutline(std::vector<LineSegment>& lines) const {
  Vector3 c = ShapeToWorldMatrix().MultiplyPoint3x4(Vector3::Zero());
  detail::AppendCapsuleOutline(c, c, WorldRadius(), lines);
}

}  // namespace sky
