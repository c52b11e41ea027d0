/*
 * Evaluate looks up a colour by walking the keys in time order to the first one at or after t and
 * blending from the key before it.
 */
#pragma once
// Colour along 0..1 from keys, blended linearly between neighbours and held beyond the ends.
#include <algorithm>
#include <vector>

#include "engine/core/Color.h"

namespace sky {

template <class T>
class FieldTable;

struct GradientKey {
  float time = 0;
  Color color;
  static void Describe(FieldTable<GradientKey>& fields);
};

struct Gradient {
  std::vector<GradientKey> keys;  // any order; Evaluate sorts a copy only when needed

  Gradient() = default;
  Gradient(Color start, Color end) : keys{{0, start}, {1, end}} {}
  static void Describe(FieldTable<Gradient>& fields);

  [[nodiscard]] Color Evaluate(float t) const {
    // A gradient without keys is white, which also keeps front() and back() below valid.
    if (keys.empty()) return Color::White();
    if (!std::is_sorted(keys.begin(), keys.end(), ByTime)) {
      Gradient sorted = *this;
      // The stable sort keeps keys of equal time in list order, so two keys at one time make a
      // hard step from the first to the second.
      std::stable_sort(sorted.keys.begin(), sorted.keys.end(), ByTime);
      return sorted.Evaluate(t);
    }
    if (t <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i) {
      if (t <= keys[i].time) {
        float span = keys[i].time - keys[i - 1].time;
        // With keys at 0.2 and 0.6, t = 0.3 gives 0.1 / 0.4 = 0.25.
        float f = span > 0 ? (t - keys[i - 1].time) / span : 1;
        return Color::Lerp(keys[i - 1].color, keys[i].color, f);
      }
    }
    return keys.back().color;
  }

 private:
  static bool ByTime(const GradientKey& a, const GradientKey& b) { return a.time < b.time; }
};

}  // namespace sky
