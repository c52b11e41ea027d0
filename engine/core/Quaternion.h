#pragma once
// Unit quaternions for rotations. Euler angles are in degrees and apply z, then x, then y, the convention the
// level templates are authored in.
#include "engine/core/Vector.h"

namespace sky {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  constexpr bool operator==(const Quaternion&) const = default;

  [[nodiscard]] constexpr Quaternion operator*(const Quaternion& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  // Rotates a vector: v' = q v q*, expanded (t = 2 q.xyz × v; v' = v + w t + q.xyz × t).
  [[nodiscard]] constexpr Vector3 operator*(const Vector3& v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }

  [[nodiscard]] static constexpr Quaternion Identity() { return {}; }
  [[nodiscard]] static Quaternion AngleAxis(float degrees, Vector3 axis);
  [[nodiscard]] static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
  [[nodiscard]] static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  // Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
  [[nodiscard]] static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
  [[nodiscard]] static Quaternion FromToRotation(Vector3 from, Vector3 to);
  [[nodiscard]] static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  [[nodiscard]] static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  [[nodiscard]] static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  [[nodiscard]] static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
  [[nodiscard]] static constexpr float Dot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Angle in degrees between two rotations.
  [[nodiscard]] static float Angle(Quaternion a, Quaternion b);
  [[nodiscard]] static constexpr Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }

  [[nodiscard]] Quaternion Normalized() const;
  // Euler angles in degrees, each in [0, 360).
  [[nodiscard]] Vector3 EulerAngles() const;
};

}  // namespace sky
