/*
 * Turns a colour into L*a*b* coordinates and measures how different two such colours look.
 * FromColor linearises the channels, mixes them into XYZ, scales by the white point and bends the
 * result with LabF. Distance works on two of those results and keeps no state, so the order of
 * calls does not matter.
 */
#include "Framework/Core/CColor.h"

#include <charconv>
#include <cmath>
#include <functional>

namespace sky {

namespace Utils {
namespace {

constexpr double PI = 3.14159265358979323846;
double Radians(double degrees) {
  return degrees * PI / 180.0;
}
double Degrees(double radians) {
  return radians * 180.0 / PI;
}

// The straight segment handles dark values and the power curve the rest; an input of 1 gives
// exactly 1.
double Linearise(double c) {
  return c > 0.04045 ? std::pow((c + 0.055) / 1.055, 2.2) : c / 12.92;
}

// The linear part replaces the steep cube root near zero. At t = 0 it gives 16/116, so lightness
// comes out as 116 * 16/116 - 16 = 0 for black.
double LabF(double t) {
  return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0;
}

double Clamp(double v, double lo, double hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

double Pow7(double x) {
  double x2 = x * x;
  return x2 * x2 * x2 * x;
}

// to_chars writes no terminator, so the string's end comes from result.ptr.
std::string FloatText(float value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

CColor::LABColor CColor::LABColor::FromColor(const sky::Color& c) {
  double r = Linearise(c.r), g = Linearise(c.g), b = Linearise(c.b);
  // Each upper limit is the white point's own value, so the ratios below stay within 0..1 and
  // lightness cannot pass 100.
  double X = Clamp(0.4124 * r + 0.3576 * g + 0.1805 * b, 0, 0.9505);
  double Y = Clamp(0.2126 * r + 0.7152 * g + 0.0722 * b, 0, 1);
  double Z = Clamp(0.0193 * r + 0.1192 * g + 0.9505 * b, 0, 1.089);
  double fx = LabF(X / 0.9505), fy = LabF(Y), fz = LabF(Z / 1.089);
  return {static_cast<float>(116 * fy - 16), static_cast<float>(500 * (fx - fy)),
          static_cast<float>(200 * (fy - fz))};
}

// CIEDE2000 (Sharma, Wu, Dalal 2005), written out step by step.
float CColor::LABColor::Distance(const LABColor& x, const LABColor& y) {
  const double L1 = x.l, a1 = x.a, b1 = x.b;
  const double L2 = y.l, a2 = y.a, b2 = y.b;
  const double pow25to7 = 6103515625.0;  // 25^7

  double C1 = std::sqrt(a1 * a1 + b1 * b1);
  double C2 = std::sqrt(a2 * a2 + b2 * b2);
  double meanC = (C1 + C2) / 2;
  // G is near 0.5 for greys and near 0 for strong colours, so the a axis is stretched mostly where
  // chroma is low.
  double G = 0.5 * (1 - std::sqrt(Pow7(meanC) / (Pow7(meanC) + pow25to7)));
  double a1p = (1 + G) * a1, a2p = (1 + G) * a2;
  double C1p = std::sqrt(a1p * a1p + b1 * b1);
  double C2p = std::sqrt(a2p * a2p + b2 * b2);
  auto hue = [](double b, double ap) {
    if (b == 0 && ap == 0) return 0.0;
    double h = Degrees(std::atan2(b, ap));
    return h < 0 ? h + 360 : h;
  };
  double h1p = hue(b1, a1p), h2p = hue(b2, a2p);

  double dLp = L2 - L1;
  double dCp = C2p - C1p;
  double dhp = 0;
  if (C1p * C2p != 0) {
    dhp = h2p - h1p;
    // Takes the short way round the circle: hues 350 and 10 differ by -340, which becomes 20.
    if (dhp > 180) {
      dhp -= 360;
    } else if (dhp < -180) {
      dhp += 360;
    }
  }
  double dHp = 2 * std::sqrt(C1p * C2p) * std::sin(Radians(dhp / 2));

  double meanLp = (L1 + L2) / 2;
  double meanCp = (C1p + C2p) / 2;
  double meanhp;
  // A grey has hue 0, so the sum is simply the other colour's hue.
  if (C1p * C2p == 0) {
    meanhp = h1p + h2p;
  } else if (std::fabs(h1p - h2p) <= 180) {
    meanhp = (h1p + h2p) / 2;
  } else {
    // Hues 350 and 20 give 365. The cosines below ignore the extra turn, but dTheta does not.
    meanhp = (h1p + h2p + 360) / 2;  // the game's variant: never minus 360
  }

  double T = 1 - 0.17 * std::cos(Radians(meanhp - 30)) + 0.24 * std::cos(Radians(2 * meanhp)) +
             0.32 * std::cos(Radians(3 * meanhp + 6)) - 0.20 * std::cos(Radians(4 * meanhp - 63));
  double dTheta = 30 * std::exp(-std::pow((meanhp - 275) / 25, 2));
  double RC = 2 * std::sqrt(Pow7(meanCp) / (Pow7(meanCp) + pow25to7));
  double lMinus50Sq = (meanLp - 50) * (meanLp - 50);
  double SL = 1 + 0.015 * lMinus50Sq / std::sqrt(20 + lMinus50Sq);
  double SC = 1 + 0.045 * meanCp;
  double SH = 1 + 0.015 * meanCp * T;
  double RT = -std::sin(Radians(2 * dTheta)) * RC;

  double termL = dLp / SL, termC = dCp / SC, termH = dHp / SH;
  // The rotation term can be negative, hence the guard before the square root.
  double sum = termL * termL + termC * termC + termH * termH + RT * termC * termH;
  return static_cast<float>(std::sqrt(sum > 0 ? sum : 0));
}

// Equal colours hash equally, as operator== requires; XOR ignores order, so colours with swapped
// components collide.
size_t CColor::LABColor::Hash() const {
  std::hash<float> h;
  return h(l) ^ h(a) ^ h(b);
}

std::string CColor::LABColor::ToString() const {
  return "L:" + FloatText(l) + " A:" + FloatText(a) + " B:" + FloatText(b);
}

}  // namespace Utils

}  // namespace sky
