#pragma once
// Where content sits inside a box: nine anchors, read row by row from the top-left.
namespace sky::ui {

enum class TextAnchor {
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

}  // namespace sky::ui
