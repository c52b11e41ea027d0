#pragma once
// A half-line from an origin along a unit direction, as cameras cast them through screen points.
#include "engine/core/Vector.h"

namespace sky {

struct Ray {
  Vector3 origin{};
  Vector3 direction{0, 0, 1};

  constexpr Ray() = default;
  Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.Normalized()) {}
  [[nodiscard]] constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace sky
