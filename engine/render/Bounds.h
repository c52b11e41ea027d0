#pragma once
// An axis-aligned box by centre and half-size, the shape renderers report for their meshes.
#include <algorithm>
#include <cmath>

#include "engine/core/Matrix4.h"
#include "engine/core/Vector.h"

namespace sky {

struct Bounds {
  Vector3 center{};
  Vector3 extents{};  // half the size

  constexpr Bounds() = default;
  constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}
  [[nodiscard]] static constexpr Bounds FromMinMax(Vector3 min, Vector3 max) {
    return Bounds((min + max) * 0.5f, max - min);
  }

  [[nodiscard]] constexpr Vector3 size() const { return extents * 2.0f; }
  [[nodiscard]] constexpr Vector3 min() const { return center - extents; }
  [[nodiscard]] constexpr Vector3 max() const { return center + extents; }
  [[nodiscard]] constexpr bool Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
  }
  void Encapsulate(Vector3 p) {
    Vector3 lo = min(), hi = max();
    *this = FromMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
                       {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)});
  }
  void Encapsulate(const Bounds& b) {
    Encapsulate(b.min());
    Encapsulate(b.max());
  }
  // The box around this box after an affine transform (Arvo's method: each output axis sums the absolute
  // contributions of the input extents).
  [[nodiscard]] Bounds Transformed(const Matrix4& m) const {
    Bounds out;
    out.center = m.MultiplyPoint3x4(center);
    for (int row = 0; row < 3; ++row) {
      float e = 0;
      for (int col = 0; col < 3; ++col)
        e += std::fabs(m.At(row, col)) * extents[col];
      out.extents[row] = e;
    }
    return out;
  }
  constexpr bool operator==(const Bounds&) const = default;
};

}  // namespace sky
