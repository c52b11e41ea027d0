#pragma once
// Surface triangles and outline segments of the primitive shapes, in world space. Internal helpers shared by
// the collider classes; Bullet-free, so they hold without a physics world.
#include <vector>

#include "engine/core/Matrix4.h"
#include "engine/core/Vector.h"
#include "engine/physics/Collider.h"

namespace sky::detail {

// Box of `size` centred on the local origin of `shapeToWorld` (which may scale).
void AppendBoxTriangles(const Matrix4& shapeToWorld, Vector3 size, std::vector<Vector3>& vertices,
                        std::vector<int>& indices);
void AppendBoxOutline(const Matrix4& shapeToWorld, Vector3 size, std::vector<LineSegment>& lines);

// Capsule between end-sphere centres a and b (a == b makes a sphere), world space.
void AppendCapsuleTriangles(Vector3 a, Vector3 b, float radius, std::vector<Vector3>& vertices,
                            std::vector<int>& indices);
void AppendCapsuleOutline(Vector3 a, Vector3 b, float radius, std::vector<LineSegment>& lines);

// Largest absolute component.
[[nodiscard]] float MaxAbs(Vector3 v);

}  // namespace sky::detail
