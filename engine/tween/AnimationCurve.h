#pragma once
// An authored curve of keyframes (time, value, tangents), evaluated by cubic Hermite interpolation between
// neighbouring keys and held constant outside the key range. Used as a custom ease (the UI's elastic pop)
// and loaded from data files with exactly this shape.
#include <vector>

namespace sky {

struct Keyframe {
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

class AnimationCurve {
 public:
  std::vector<Keyframe> keys;  // ascending time; SortKeys() puts loaded data in order

  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keyframes) : keys(std::move(keyframes)) {}

  // Value at time t: 0 without keys, the only value with one key, the first / last value before / after the
  // key range.
  [[nodiscard]] float Evaluate(float t) const;

  [[nodiscard]] bool empty() const { return keys.empty(); }
  [[nodiscard]] float StartTime() const { return keys.empty() ? 0 : keys.front().time; }
  [[nodiscard]] float EndTime() const { return keys.empty() ? 0 : keys.back().time; }
  [[nodiscard]] bool IsSorted() const;
  void SortKeys();

  // Straight line from (timeStart, valueStart) to (timeEnd, valueEnd), tangents along it.
  [[nodiscard]] static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd,
                                             float valueEnd);
  // Flat-ended S curve from (timeStart, valueStart) to (timeEnd, valueEnd).
  [[nodiscard]] static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                                float valueEnd);
  // The UI pop: rises fast from 0, overshoots 1 by `overshoot`, swings back below and settles at 1 at t = 1.
  // It is the app's elastic ease when the configuration gives none.
  [[nodiscard]] static AnimationCurve ElasticPop(float overshoot = 0.2f);
};

}  // namespace sky
