/*
 * Holds a closed box between two corners: points on a face count as inside, and boxes that merely
 * touch intersect.
 */
#pragma once
// World-space axis-aligned box.
#include <algorithm>

#include "engine/core/Vector.h"

namespace sky {

struct Aabb {
  Vector3 min{};
  Vector3 max{};

  [[nodiscard]] constexpr Vector3 Center() const { return (min + max) * 0.5f; }
  [[nodiscard]] constexpr Vector3 Size() const { return max - min; }
  [[nodiscard]] constexpr bool Contains(Vector3 p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
  }
  [[nodiscard]] constexpr bool Intersects(const Aabb& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
           max.z >= o.min.z;
  }
  // Only ever grows the box, so both corners need a real starting point first. Extending x 0..1 by
  // a point at x = 3 gives 0..3.
  void Encapsulate(Vector3 p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  }
};

}  // namespace sky
