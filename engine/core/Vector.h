/*
 * Supplies the arithmetic and geometry that transforms and field codecs build on. Operands are
 * passed by value, and only the compound assignments and the mutable index operator give access to
 * a vector's own storage. Helpers that divide by a length test for a tiny or zero length first and
 * return a defined result in that case, so callers need no checks of their own. Operators that
 * divide by a scalar do no such test.
 */
#pragma once
// Plain 2D and 3D float vectors with value semantics. Left-handed, y up, like the scenes are authored.
#include <cmath>

#include "engine/core/Mathf.h"

namespace sky {

struct Vector2 {
  float x = 0, y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
  constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
  constexpr Vector2& operator*=(float s) { return *this = *this * s; }
  // Compares components exactly, without a tolerance, so results of rounded arithmetic may differ
  // where equality was expected.
  constexpr bool operator==(const Vector2&) const = default;

  [[nodiscard]] float Magnitude() const { return std::sqrt(x * x + y * y); }
  [[nodiscard]] constexpr float SqrMagnitude() const { return x * x + y * y; }
  [[nodiscard]] Vector2 Normalized() const {
    float m = Magnitude();
    // A vector no longer than 1e-5 becomes zero, since its direction would be mostly rounding
    // noise.
    return m > 1e-5f ? *this / m : Vector2{};
  }
  [[nodiscard]] static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  [[nodiscard]] static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  [[nodiscard]] static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    // Keeps the result between a and b: t = 1.5 gives the same as t = 1.
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
  }
  [[nodiscard]] static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
    float m = v.Magnitude();
    // Shortens without turning: (3, 4) has length 5, so a limit of 2 scales it by 0.4 to (1.2,
    // 1.6). The m > 0 test matters for a negative limit, where a zero vector would otherwise
    // divide by zero.
    return m > maxLength && m > 0 ? v * (maxLength / m) : v;
  }
  static constexpr Vector2 Zero() { return {0, 0}; }
  static constexpr Vector2 One() { return {1, 1}; }
};
constexpr Vector2 operator*(float s, Vector2 v) {
  return v * s;
}

struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  constexpr Vector3& operator*=(float s) { return *this = *this * s; }
  constexpr Vector3& operator/=(float s) { return *this = *this / s; }
  constexpr bool operator==(const Vector3&) const = default;
  // Indices 0, 1 and 2 select x, y and z; there is no range check, and other values also select z.
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  [[nodiscard]] float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  [[nodiscard]] constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  [[nodiscard]] Vector3 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? *this / m : Vector3{};
  }

  [[nodiscard]] static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of the arguments sets the sign: Cross(Right(), Up()) is Forward(), and swapping them
  // gives Back().
  [[nodiscard]] static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  [[nodiscard]] static constexpr Vector3 Scale(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
  }
  [[nodiscard]] static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  [[nodiscard]] static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
  }
  // Extrapolates when t lies outside 0..1: from 0 to 10, t = 1.5 gives 15.
  [[nodiscard]] static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
  }
  [[nodiscard]] static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
    Vector3 delta = target - current;
    float d = delta.Magnitude();
    // Returns the target itself once it is within reach, so repeated calls arrive exactly and do
    // not overshoot. From x = 0 towards x = 10, a step of 3 gives 3 and a step of 12 gives 10. The
    // d == 0 test avoids dividing by zero when maxDistance is negative.
    return d <= maxDistance || d == 0 ? target : current + delta / d * maxDistance;
  }
  [[nodiscard]] static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
    float m = v.Magnitude();
    return m > maxLength && m > 0 ? v * (maxLength / m) : v;
  }
  [[nodiscard]] static Vector3 ProjectOnPlane(Vector3 v, Vector3 normal) {
    float n2 = normal.SqrMagnitude();
    // Dividing by the squared length means the normal need not be unit length: (1, 2, 3) with
    // normal (0, 2, 0) loses 4 / 4 of the normal and becomes (1, 0, 3).
    return n2 < 1e-12f ? v : v - normal * (Dot(v, normal) / n2);
  }
  // Unsigned angle in degrees.
  [[nodiscard]] static float Angle(Vector3 from, Vector3 to) {
    float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    // A zero vector has no direction, so the angle is defined as 0.
    if (denominator < 1e-15f) return 0;
    // Rounding can push the cosine slightly past 1 for parallel vectors, and acos would then
    // return NaN.
    return std::acos(Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * Mathf::RAD_TO_DEG;
  }
  [[nodiscard]] static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float angle = Angle(from, to);
    // The sign tells which side of the axis the turn goes: around Up(), Forward() to Right() is
    // +90 and Right() to Forward() is -90.
    return Dot(axis, Cross(from, to)) < 0 ? -angle : angle;
  }

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }
};
constexpr Vector3 operator*(float s, Vector3 v) {
  return v * s;
}

}  // namespace sky
