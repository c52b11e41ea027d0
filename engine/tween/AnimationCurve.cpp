#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace sky {

// Cubic Hermite between keys k0 = (t0, p0, out m0) and k1 = (t1, p1, in m1), with dt = t1 - t0 and
// s = (t - t0) / dt in [0, 1]. Tangents are slopes (value per time), so they are scaled by dt:
//   h00 = 2s^3 - 3s^2 + 1,  h10 = s^3 - 2s^2 + s,  h01 = -2s^3 + 3s^2,  h11 = s^3 - s^2
//   p(s) = h00 p0 + h10 dt m0 + h01 p1 + h11 dt m1
// An infinite tangent on either side makes the segment a step that holds p0 until t1, as authoring tools
// write stepped keys.
float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (keys.size() == 1 || !(t > keys.front().time)) return keys.front().value;  // NaN takes the first key
  if (t >= keys.back().time) return keys.back().value;

  auto after = std::upper_bound(keys.begin(), keys.end(), t,
                                [](float time, const Keyframe& key) { return time < key.time; });
  const Keyframe& k1 = *after;
  const Keyframe& k0 = *(after - 1);
  float dt = k1.time - k0.time;
  if (!(dt > 0)) return k1.value;
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

  float s = (t - k0.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

bool AnimationCurve::IsSorted() const {
  return std::is_sorted(keys.begin(), keys.end(),
                        [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void AnimationCurve::SortKeys() {
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  float slope = timeEnd != timeStart ? (valueEnd - valueStart) / (timeEnd - timeStart) : 0;
  return AnimationCurve({{timeStart, valueStart, 0, slope}, {timeEnd, valueEnd, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  return AnimationCurve({{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}});
}

AnimationCurve AnimationCurve::ElasticPop(float overshoot) {
  // Peaks and troughs carry flat tangents so each swing turns smoothly; every swing is about a third of the
  // one before, which reads as a spring coming to rest. The opening slope makes the first 40% a fast rise.
  const float o = overshoot;
  return AnimationCurve({{0.0f, 0.0f, 0.0f, 4.0f * (1 + o)},
                         {0.4f, 1 + o, 0, 0},
                         {0.62f, 1 - o * 0.35f, 0, 0},
                         {0.82f, 1 + o * 0.1f, 0, 0},
                         {1.0f, 1.0f, 0, 0}});
}

}  // namespace sky
