/*
 * Stateless float functions that limit, blend, step and wrap values. Lerp, InverseLerp and Repeat
 * rely on Clamp, and PingPong folds the result of Repeat, so a change to Clamp reaches them all.
 */
#pragma once
// Scalar helpers shared by the vector types and by gameplay code.
#include <algorithm>
#include <cmath>
#include <numbers>

namespace sky::Mathf {

inline constexpr float PI = std::numbers::pi_v<float>;
inline constexpr float DEG_TO_RAD = PI / 180.0f;
inline constexpr float RAD_TO_DEG = 180.0f / PI;
inline constexpr float EPSILON = 1e-6f;

[[nodiscard]] constexpr float Clamp(float value, float low, float high) {
  return value < low ? low : (value > high ? high : value);
}
[[nodiscard]] constexpr float Clamp01(float value) {
  return Clamp(value, 0.0f, 1.0f);
}
[[nodiscard]] constexpr float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
[[nodiscard]] constexpr float LerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}
[[nodiscard]] inline float InverseLerp(float a, float b, float value) {
  return a == b ? 0.0f : Clamp01((value - a) / (b - a));
}
// The tolerance grows with the larger operand, about 0.001 at 1000, and bottoms out at 1e-7 so
// values near zero can still match.
[[nodiscard]] inline bool Approximately(float a, float b) {
  return std::fabs(a - b) <= std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-7f);
}
[[nodiscard]] inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
// Wraps an angle in degrees into [-180, 180).
[[nodiscard]] inline float DeltaAngle(float current, float target) {
  // fmod keeps the sign of the difference and stays within one turn, so a single correction is
  // enough: 350 to 10 gives -340, then 20.
  float delta = std::fmod(target - current, 360.0f);
  if (delta < -180.0f) delta += 360.0f;
  if (delta >= 180.0f) delta -= 360.0f;
  return delta;
}
// floor makes negative input wrap upwards: Repeat(-30, 360) is 330. Rounding can still yield
// length itself.
[[nodiscard]] inline float Repeat(float t, float length) {
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
[[nodiscard]] inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

}  // namespace sky::Mathf
