/*
 * Produces repeatable pseudo-random numbers from a table of 55 lagged values. The constructor
 * fills and mixes the table; afterwards InternalSample subtracts two entries, stores the result
 * back and moves both indices on, and the public methods scale that sample. Results depend on how
 * many samples were drawn before, so adding, dropping or reordering calls changes later ones.
 */
#include "engine/services/SubtractiveRandom.h"

#include <chrono>
#include <cstdlib>

namespace sky {

SubtractiveRandom::SubtractiveRandom(int32_t seed) {
  // Initialise the lagged table from the seed, then warm it up with four rounds of subtraction.
  int32_t subtraction = seed == INT32_MIN ? INT32_MAX : std::abs(seed);
  int32_t mj = MSEED - subtraction;
  seedArray_[55] = mj;
  int32_t mk = 1;
  for (int i = 1; i < 55; ++i) {
    // 21 and 55 share no factor, so i = 1, 2, 3 gives slots 21, 42, 8 and slots 1 to 54 are each
    // filled once; slot 0 stays unused.
    int ii = (21 * i) % 55;
    seedArray_[static_cast<size_t>(ii)] = mk;
    mk = mj - mk;
    if (mk < 0) mk += MBIG;
    mj = seedArray_[static_cast<size_t>(ii)];
  }
  for (int k = 1; k < 5; ++k) {
    for (int i = 1; i < 56; ++i) {
      int32_t& value = seedArray_[static_cast<size_t>(i)];
      // Wrapping int arithmetic as the original; done in 64 bits then folded back to stay defined.
      int64_t v = static_cast<int64_t>(value) - seedArray_[static_cast<size_t>(1 + (i + 30) % 55)];
      value = static_cast<int32_t>(static_cast<uint32_t>(v));
      if (value < 0) value += MBIG;
    }
  }
  inext_ = 0;
  inextp_ = 21;
}

SubtractiveRandom SubtractiveRandom::FromClock() {
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return SubtractiveRandom(static_cast<int32_t>(static_cast<uint32_t>(ticks)));
}

int32_t SubtractiveRandom::InternalSample() {
  int locINext = inext_ + 1;
  int locINextp = inextp_ + 1;
  if (locINext >= 56) locINext = 1;
  if (locINextp >= 56) locINextp = 1;
  int32_t result = seedArray_[static_cast<size_t>(locINext)] - seedArray_[static_cast<size_t>(locINextp)];
  // MBIG itself must not come out, or NextDouble could return 1.
  if (result == MBIG) --result;
  if (result < 0) result += MBIG;
  seedArray_[static_cast<size_t>(locINext)] = result;
  inext_ = locINext;
  inextp_ = locINextp;
  return result;
}

int32_t SubtractiveRandom::Next() {
  return InternalSample();
}

double SubtractiveRandom::NextDouble() {
  return InternalSample() * (1.0 / MBIG);
}

int32_t SubtractiveRandom::Next(int32_t maxValue) {
  // Returns without drawing a sample, so the sequence does not move.
  if (maxValue <= 0) return 0;
  return static_cast<int32_t>(NextDouble() * maxValue);
}

double SubtractiveRandom::SampleForLargeRange() {
  // Two samples make a value with more than 31 bits of precision for ranges wider than int.
  int32_t result = InternalSample();
  bool negative = InternalSample() % 2 == 0;
  if (negative) result = -result;
  double d = result;
  // The shift makes the smallest value 0; the divisor is one above the largest sum, so the result
  // stays below 1.
  d += (INT32_MAX - 1);
  d /= 2.0 * INT32_MAX - 1;
  return d;
}

int32_t SubtractiveRandom::Next(int32_t minValue, int32_t maxValue) {
  if (minValue >= maxValue) return minValue;
  // Taken in 64 bits because the span can exceed int. For Next(-5, 5) the range is 10, and a draw
  // of 0.73 gives 7 - 5 = 2.
  int64_t range = static_cast<int64_t>(maxValue) - minValue;
  if (range <= INT32_MAX) return static_cast<int32_t>(NextDouble() * static_cast<double>(range)) + minValue;
  return static_cast<int32_t>(static_cast<int64_t>(SampleForLargeRange() * static_cast<double>(range)) +
                              minValue);
}

}  // namespace sky
