#pragma once
// Colour helpers: the material colour property, and CIE L*a*b* colours with a perceptual distance used to
// keep team colours apart.
#include <cstddef>
#include <string>

#include "engine/core/Color.h"

namespace sky {

namespace Utils {

class CColor {
 public:
  static constexpr const char* COLOR = "_Color";

  template <class Material>
  static void SetMaterialColor(Material& material, const sky::Color& color) {
    material.SetColor(COLOR, color);
  }

  struct LABColor {
    float l = 0, a = 0, b = 0;

    // sRGB-ish to L*a*b* with a 2.2 exponent (not the standard's 2.4) and the D65 white point; alpha ignored.
    [[nodiscard]] static LABColor FromColor(const sky::Color& c);
    // CIEDE2000 with unit weights, except that the mean hue of two hues more than 180° apart is always
    // (h1 + h2 + 360) / 2: 360 is never subtracted.
    [[nodiscard]] static float Distance(const LABColor& x, const LABColor& y);

    bool operator==(const LABColor& o) const { return l == o.l && a == o.a && b == o.b; }
    [[nodiscard]] size_t Hash() const;
    [[nodiscard]] std::string ToString() const;
  };
};

}  // namespace Utils

}  // namespace sky
