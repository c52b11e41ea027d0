/*
 * Maps progress t, normally 0 to 1, to an eased value, and converts eases to and from their names.
 * EvaluateEase is the entry point: it computes simple shapes in place and hands bounce and elastic
 * ones to helpers. Its third argument means overshoot for the back eases and amplitude for the
 * elastic ones, and DefaultEaseParameter picks the matching default. EaseName and ParseEase read
 * the same constant table. Nothing here keeps state between calls, and t is not clamped for every
 * ease.
 */
#include "engine/tween/Ease.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <numbers>

namespace sky {
namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float HALF_PI = PI / 2;
constexpr float TWO_PI = PI * 2;

// Penner's bounce: four parabolic arcs of falling height, joined at 1/2.75, 2/2.75 and 2.5/2.75.
float OutBounce(float t) {
  // n is d squared, so the first arc reaches 1 at t = 1 / d. The later offsets make the arcs meet
  // at 1 as well: at t = 2 / d the second gives 7.5625 * (0.5 / 2.75)^2 + 0.75 = 0.25 + 0.75 = 1.
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Penner's elastic, out form: a sine of period p decaying as 2^(-10t) around 1,
//   f(t) = a 2^(-10t) sin((t - s) 2pi / p) + 1,  s = p / (2pi) asin(1 / a)  (s = p / 4 when a < 1, a := 1)
// so that f(0) = 0 and f(1) = 1 up to the tiny 2^-10 remainder, which the end points return exactly.
float ElasticPhaseShift(float& amplitude, float period) {
  // asin(1 / a) has no real value for a below 1. The amplitude is a reference, so the raised value
  // also reaches the caller's formula; with a = 1 the general form gives period / 4 too.
  if (amplitude < 1) {
    amplitude = 1;
    return period / 4;
  }
  return period / TWO_PI * std::asin(1 / amplitude);
}

float OutElastic(float t, float amplitude, float period) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // The period is a divisor in the sine, so zero or less is replaced by a usable default.
  if (period <= 0) period = 0.3f;
  float s = ElasticPhaseShift(amplitude, period);
  return amplitude * std::exp2(-10 * t) * std::sin((t - s) * TWO_PI / period) + 1;
}

float InElastic(float t, float amplitude, float period) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  if (period <= 0) period = 0.3f;
  float s = ElasticPhaseShift(amplitude, period);
  // Moves t to -1..0, so the envelope 2^(10t) grows from 2^-10 to 1. At t = 0 the sine is -1 /
  // amplitude, and the leading minus brings the value to 1.
  t -= 1;
  return -(amplitude * std::exp2(10 * t) * std::sin((t - s) * TWO_PI / period));
}

float InOutElastic(float t, float amplitude, float period) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  if (period <= 0) period = 0.3f * 1.5f;
  float s = ElasticPhaseShift(amplitude, period);
  // Now -1..1: the swing grows up to the middle and decays after it. Both halves meet at 0.5,
  // since at 0 the sine times the amplitude is -1, giving 0.5 on one side and -0.5 + 1 on the
  // other.
  t = t * 2 - 1;
  if (t < 0) return -0.5f * (amplitude * std::exp2(10 * t) * std::sin((t - s) * TWO_PI / period));
  return amplitude * std::exp2(-10 * t) * std::sin((t - s) * TWO_PI / period) * 0.5f + 1;
}

// In-out from an in ease: the first half is the in ease compressed, the second its mirror.
template <class In>
float InOut(float t, In in) {
  // Needs in(1) = 1, or the halves would not meet at 0.5. With x * x, t = 0.25 gives 0.25 / 2 =
  // 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
  return t < 0.5f ? in(t * 2) / 2 : 1 - in((1 - t) * 2) / 2;
}

struct NamedEase {
  const char* name;
  Ease ease;
};
// Row order does not matter to the lookups, but an ease without a row is reported as "Unknown" and
// cannot be parsed.
constexpr NamedEase EASE_NAMES[] = {
    {"Linear", Ease::Linear},           {"InSine", Ease::InSine},
    {"OutSine", Ease::OutSine},         {"InOutSine", Ease::InOutSine},
    {"InQuad", Ease::InQuad},           {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},     {"InCubic", Ease::InCubic},
    {"OutCubic", Ease::OutCubic},       {"InOutCubic", Ease::InOutCubic},
    {"InQuart", Ease::InQuart},         {"OutQuart", Ease::OutQuart},
    {"InOutQuart", Ease::InOutQuart},   {"InQuint", Ease::InQuint},
    {"OutQuint", Ease::OutQuint},       {"InOutQuint", Ease::InOutQuint},
    {"InExpo", Ease::InExpo},           {"OutExpo", Ease::OutExpo},
    {"InOutExpo", Ease::InOutExpo},     {"InCirc", Ease::InCirc},
    {"OutCirc", Ease::OutCirc},         {"InOutCirc", Ease::InOutCirc},
    {"InBack", Ease::InBack},           {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},     {"InElastic", Ease::InElastic},
    {"OutElastic", Ease::OutElastic},   {"InOutElastic", Ease::InOutElastic},
    {"InBounce", Ease::InBounce},       {"OutBounce", Ease::OutBounce},
    {"InOutBounce", Ease::InOutBounce}, {"Curve", Ease::Curve},
};

}  // namespace

// Eases that are neither back nor elastic also get the overshoot, which EvaluateEase ignores for
// them.
float DefaultEaseParameter(Ease ease) {
  switch (ease) {
    case Ease::InElastic:
    case Ease::OutElastic:
    case Ease::InOutElastic:
      return DEFAULT_ELASTIC_AMPLITUDE;
    default:
      return DEFAULT_BACK_OVERSHOOT;
  }
}

float EvaluateEase(Ease ease, float t, float overshootOrAmplitude, float period) {
  const float s = overshootOrAmplitude;
  switch (ease) {
    case Ease::Linear:
    // No keyframes are passed in, so Curve behaves as linear here.
    case Ease::Curve:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * HALF_PI);
    case Ease::OutSine:
      return std::sin(t * HALF_PI);
    case Ease::InOutSine:
      return -0.5f * (std::cos(PI * t) - 1);
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return -t * (t - 2);
    case Ease::InOutQuad:
      return InOut(t, [](float x) { return x * x; });
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic:
      return InOut(t, [](float x) { return x * x * x; });
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      return 1 - std::pow(1 - t, 4.0f);
    case Ease::InOutQuart:
      return InOut(t, [](float x) { return x * x * x * x; });
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint:
      return 1 - std::pow(1 - t, 5.0f);
    case Ease::InOutQuint:
      return InOut(t, [](float x) { return x * x * x * x * x; });
    // Exponentials reach exactly 0 and 1 at the ends instead of 2^-10 away from them.
    case Ease::InExpo:
      return t <= 0 ? 0 : std::exp2(10 * (t - 1));
    case Ease::OutExpo:
      return t >= 1 ? 1 : 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return InOut(t, [](float x) { return std::exp2(10 * (x - 1)); });
    case Ease::InCirc:
      // The fmax keeps a t slightly past 1 from making the root NaN: at 1.01 the difference is
      // about -0.02 and is taken as 0.
      return 1 - std::sqrt(std::fmax(0.0f, 1 - t * t));
    case Ease::OutCirc:
      return std::sqrt(std::fmax(0.0f, 1 - (t - 1) * (t - 1)));
    case Ease::InOutCirc:
      return InOut(t, [](float x) { return 1 - std::sqrt(std::fmax(0.0f, 1 - x * x)); });
    // Back: f(t) = t^2 ((s + 1) t - s), dipping below 0 before rising.
    case Ease::InBack:
      return t * t * ((s + 1) * t - s);
    case Ease::OutBack: {
      // This is 1 - InBack(1 - t), so the dip becomes an overshoot past 1 near the end. With s = 1
      // and t = 0.75, u is -0.25 and the result is 0.0625 * 0.5 + 1 = 1.03125.
      float u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::InOutBack: {
      // Penner scales the overshoot by 1.525 so that the halves keep the same look.
      float s2 = s * 1.525f;
      return InOut(t, [s2](float x) { return x * x * ((s2 + 1) * x - s2); });
    }
    case Ease::InElastic:
      return InElastic(t, overshootOrAmplitude, period);
    case Ease::OutElastic:
      return OutElastic(t, overshootOrAmplitude, period);
    case Ease::InOutElastic:
      return InOutElastic(t, overshootOrAmplitude, period);
    case Ease::InBounce:
      // Bounce is defined in its out form; turning it around in both time and value gives the in
      // form.
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return InOut(t, [](float x) { return 1 - OutBounce(1 - x); });
  }
  // Each case above returns, so a value matching none of them ends here and is treated as linear.
  return t;
}

const char* EaseName(Ease ease) {
  for (const NamedEase& entry : EASE_NAMES)
    if (entry.ease == ease) return entry.name;
  return "Unknown";
}

// Ignores letter case, so "outquad" finds OutQuad. On failure ease keeps its old value, which lets
// a caller preset a default.
bool ParseEase(const char* name, Ease& ease) {
  if (!name) return false;
  for (const NamedEase& entry : EASE_NAMES) {
    // Equal lengths let the loop below stop at the end of name without running past entry.name,
    // and keep "InOut" from matching as a prefix.
    if (std::strlen(entry.name) != std::strlen(name)) continue;
    bool same = true;
    // The unsigned char casts are needed because tolower is undefined for negative char values,
    // which non-ASCII bytes can be.
    for (size_t i = 0; same && name[i]; ++i)
      same = std::tolower(static_cast<unsigned char>(name[i])) ==
             std::tolower(static_cast<unsigned char>(entry.name[i]));
    if (same) {
      ease = entry.ease;
      return true;
    }
  }
  return false;
}

}  // namespace sky
