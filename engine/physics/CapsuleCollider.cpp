/*
 * Stores a capsule's dimensions and derives its world-space form on demand. Setters mark the shape
 * changed only when the stored value differs. Triangles and outline both start from WorldSegment,
 * so they agree on scale and orientation.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/internal/ColliderGeometry.h"

namespace sky {

void CapsuleCollider::SetRadius(float radius) {
  radius = radius < 0 ? 0 : radius;
  if (radius_ == radius) return;
  radius_ = radius;
  MarkShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height = height < 0 ? 0 : height;
  if (height_ == height) return;
  height_ = height;
  MarkShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  // WorldSegment indexes vectors with the stored axis, so a bad one is rejected before it is
  // stored.
  if (axis < 0 || axis > 2) {
    Log::Error("CapsuleCollider: direction must be 0 (x), 1 (y) or 2 (z), not " + std::to_string(axis), this);
    return;
  }
  if (direction_ == axis) return;
  direction_ = axis;
  MarkShapeChanged();
}

void CapsuleCollider::WorldSegment(Vector3& pointA, Vector3& pointB, float& worldRadius) const {
  Vector3 scale = transform().lossyScale();
  float axisScale = std::fabs(scale[direction_]);
  float sideScale = std::max(std::fabs(scale[(direction_ + 1) % 3]), std::fabs(scale[(direction_ + 2) % 3]));
  worldRadius = radius_ * sideScale;
  // Radius 0.5 and height 2 at unit scale give 1 - 0.5 = 0.5 either side of the centre; height 0.5
  // would give -0.25, clamped to 0, a sphere.
  float halfSegment = std::max(0.0f, height_ * axisScale * 0.5f - worldRadius);
  Vector3 axis{};
  axis[direction_] = 1;
  // Only the rotation is applied here, because `halfSegment` already includes the scale.
  Vector3 worldAxis = transform().rotation() * axis;
  Vector3 c = ShapeToWorldMatrix().MultiplyPoint3x4(Vector3::Zero());
  pointA = c - worldAxis * halfSegment;
  pointB = c + worldAxis * halfSegment;
}

void CapsuleCollider::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
  Vector3 a, b;
  float r;
  WorldSegment(a, b, r);
  detail::AppendCapsuleTriangles(a, b, r, vertices, indices);
}

void CapsuleCollider::AppendOutline(std::vector<LineSegment>& lines) const {
  Vector3 a, b;
  float r;
  WorldSegment(a, b, r);
  detail::AppendCapsuleOutline(a, b, r, lines);
}

}  // namespace sky
