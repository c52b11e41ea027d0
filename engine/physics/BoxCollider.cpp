/*
 * Keeps a box's edge lengths non-negative and combines them with the shape-to-world matrix to
 * produce triangles and outlines.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/physics/internal/ColliderGeometry.h"

namespace sky {

void BoxCollider::SetSize(Vector3 size) {
  size = {std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
  // Compared after the sign is dropped, so passing -2 where 2 is stored marks nothing changed.
  if (size_ == size) return;
  size_ = size;
  MarkShapeChanged();
}

void BoxCollider::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
  detail::AppendBoxTriangles(ShapeToWorldMatrix(), size_, vertices, indices);
}

void BoxCollider::AppendOutline(std::vector<LineSegment>& lines) const {
  detail::AppendBoxOutline(ShapeToWorldMatrix(), size_, lines);
}

}  // namespace sky
