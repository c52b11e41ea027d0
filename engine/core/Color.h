/*
 * Plain value arithmetic on four channels, usable in constant expressions. The operators treat
 * alpha like the other channels and do not clamp, so results may leave the 0 to 1 range; Lerp
 * limits only its factor.
 */
#pragma once
// RGBA colour of four floats. Team colours compare by exact equality, so operator== is exact on purpose.
#include <cstdint>

#include "engine/core/Mathf.h"

namespace sky {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  constexpr bool operator==(const Color&) const = default;
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }

  // Sets alpha outright, for instance after operator*, which scales it along with the colour.
  [[nodiscard]] constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  [[nodiscard]] static constexpr Color Lerp(Color x, Color y, float t) {
    // With t = 1.5 the result is y, where LerpUnclamped would go half as far again beyond it.
    t = Mathf::Clamp01(t);
    return x + (y - x) * t;
  }
  [[nodiscard]] static constexpr Color LerpUnclamped(Color x, Color y, float t) { return x + (y - x) * t; }
  // 0xRRGGBB or 0xRRGGBBAA style bytes.
  [[nodiscard]] static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  // The casts drop the bits above the lowest 24, and alpha is 255: 0xFF8000 gives r = 1, g =
  // 128/255 (about 0.502), b = 0, a = 1.
  [[nodiscard]] static constexpr Color FromHex(uint32_t rgb) {
    return FromBytes(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
  }

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

}  // namespace sky
