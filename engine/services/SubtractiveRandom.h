#pragma once
// The seeded pseudo-random generator the level order depends on: Knuth's subtractive generator (The Art of
// Computer Programming, vol. 2, 3.6, "ran_array" family) in the variant with 55 lagged values, MSEED
// 161803398 and a modulus of 2^31 - 1, seeded from a 32-bit integer. The same seed yields the same sequence
// on every machine, so a shuffled level order stays stable across runs and installs.
#include <array>
#include <cstdint>

namespace sky {

class SubtractiveRandom {
 public:
  explicit SubtractiveRandom(int32_t seed);
  // A generator seeded from the clock.
  [[nodiscard]] static SubtractiveRandom FromClock();

  // 0 <= n < 2^31 - 1.
  [[nodiscard]] int32_t Next();
  // 0 <= n < maxValue (0 when maxValue <= 0).
  [[nodiscard]] int32_t Next(int32_t maxValue);
  // minValue <= n < maxValue (minValue when the range is empty).
  [[nodiscard]] int32_t Next(int32_t minValue, int32_t maxValue);
  // 0 <= x < 1.
  [[nodiscard]] double NextDouble();

 private:
  static constexpr int32_t MBIG = 2147483647;
  static constexpr int32_t MSEED = 161803398;
  int32_t InternalSample();
  double SampleForLargeRange();

  std::array<int32_t, 56> seedArray_{};
  int inext_ = 0;
  int inextp_ = 21;
};

}  // namespace sky
