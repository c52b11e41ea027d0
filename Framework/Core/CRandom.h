#pragma once
// Random choices for gameplay: ranges, uniform and weighted indices, picks and shuffles. Everything draws
// from one shared generator unless a seed or a generator is given; a seeded shuffle always gives the same
// order.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/services/SubtractiveRandom.h"

namespace sky {

namespace Utils {

class CRandom {
 public:
  template <class T>
  struct Domain {
    T min{};
    T max{};
    Domain() = default;
    Domain(T min_, T max_) : min(min_), max(max_) {}
  };

  // The shared generator, seeded from the clock on first use; Seed makes runs repeatable.
  [[nodiscard]] static sky::SubtractiveRandom& R();
  static void Seed(int32_t seed);

  // min + (max - min) * u, u uniform in [0, 1).
  [[nodiscard]] static float Range(float min, float max);
  // min <= n < max; min when max <= min.
  [[nodiscard]] static int Range(int min, int max);
  [[nodiscard]] static float Range(const Domain<float>& domain) { return Range(domain.min, domain.max); }
  [[nodiscard]] static int Range(const Domain<int>& domain) { return Range(domain.min, domain.max); }
  [[nodiscard]] static int Index(int size) { return Range(0, size); }

  // Weighted index: -1 without weights, with a mismatched `chosen` list, or when the weights left sum to <=
  // 0. With `chosen`, chosen entries are skipped and the result is marked chosen.
  [[nodiscard]] static int Index(const std::vector<int>& weights);
  [[nodiscard]] static int Index(const std::vector<float>& weights);
  [[nodiscard]] static int Index(const std::vector<float>& weights, std::vector<bool>& chosen);

  template <class T>
  [[nodiscard]] static const T& Random(const std::vector<T>& items) {
    return items[static_cast<size_t>(Index(static_cast<int>(items.size())))];
  }

  // Fisher-Yates from the back: for m = n down to 2, swap element m-1 with a uniform j in 0..m-1.
  template <class T>
  static void Shuffle(std::vector<T>& items, sky::SubtractiveRandom& generator) {
    for (size_t m = items.size(); m >= 2; --m) {
      size_t j = static_cast<size_t>(generator.Next(0, static_cast<int32_t>(m)));
      std::swap(items[j], items[m - 1]);
    }
  }
  template <class T>
  static void Shuffle(std::vector<T>& items) {
    Shuffle(items, R());
  }
  template <class T>
  static void Shuffle(std::vector<T>& items, int32_t seed) {
    sky::SubtractiveRandom generator(seed);
    Shuffle(items, generator);
  }

 private:
  static int WeightedIndex(const std::vector<float>& weights, std::vector<bool>* chosen);
};

}  // namespace Utils

}  // namespace sky
