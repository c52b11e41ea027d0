#pragma once
// Easing functions: map the linear progress of a tween, 0..1, to the progress of its value. Most stay in
// 0..1; the back and elastic families overshoot on purpose.
#include <cstdint>

namespace sky {

enum class Ease : uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
  Curve,  // an authored AnimationCurve set on the tween
};

// How far the back family overshoots (about 10%), as in Penner's equations.
inline constexpr float DEFAULT_BACK_OVERSHOOT = 1.70158f;
// Elastic amplitude 1 and period 0 (meaning 0.3, or 0.45 for in-out): the classic elastic.
inline constexpr float DEFAULT_ELASTIC_AMPLITUDE = 1.0f;

// Default for the ease's parameter: the back overshoot, the elastic amplitude, unused otherwise.
[[nodiscard]] float DefaultEaseParameter(Ease ease);

// Eased progress at linear progress t (0..1). `overshootOrAmplitude` is the back overshoot or the elastic
// amplitude; `period` is the elastic period (0 picks the classic one). Ease::Curve has no shape of its own
// and reads as linear here; tweens evaluate their curve instead.
[[nodiscard]] float EvaluateEase(Ease ease, float t, float overshootOrAmplitude, float period = 0);
[[nodiscard]] inline float EvaluateEase(Ease ease, float t) {
  return EvaluateEase(ease, t, DefaultEaseParameter(ease));
}

// "OutQuad" and so on; "Unknown" for values out of range.
[[nodiscard]] const char* EaseName(Ease ease);
// Parses an ease name ("OutQuad", case-insensitive). Returns false for anything else.
[[nodiscard]] bool ParseEase(const char* name, Ease& ease);

}  // namespace sky
