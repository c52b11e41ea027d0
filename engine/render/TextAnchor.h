#pragma once
// Where text sits in its box: nine anchors, read row by row from the top-left. Shared by 3D text and the UI.
#include <cstdint>

namespace sky {

enum class TextAnchor : uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// 0 left, 0.5 centre, 1 right.
[[nodiscard]] constexpr float HorizontalFraction(TextAnchor anchor) {
  return float(int(anchor) % 3) * 0.5f;
}
// 0 top, 0.5 middle, 1 bottom.
[[nodiscard]] constexpr float VerticalFractionFromTop(TextAnchor anchor) {
  return float(int(anchor) / 3) * 0.5f;
}

}  // namespace sky
