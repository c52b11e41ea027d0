/*
 * Draws random numbers from one lazily created generator shared by the whole program. The Index
 * overloads funnel into WeightedIndex, which walks a running sum of weights. Calling Seed first
 * makes later draws repeatable, as long as the draws happen in the same order.
 */
#include "Framework/Core/CRandom.h"

#include <memory>

namespace sky {

namespace Utils {
namespace {
// Stays null until R or Seed fills it.
std::unique_ptr<sky::SubtractiveRandom>& Shared() {
  static std::unique_ptr<sky::SubtractiveRandom> generator;
  return generator;
}
}  // namespace

sky::SubtractiveRandom& CRandom::R() {
  auto& generator = Shared();
  if (!generator) generator = std::make_unique<sky::SubtractiveRandom>(sky::SubtractiveRandom::FromClock());
  return *generator;
}

void CRandom::Seed(int32_t seed) {
  // The old generator is destroyed here, so a reference obtained from R earlier must not be used
  // afterwards.
  Shared() = std::make_unique<sky::SubtractiveRandom>(seed);
}

float CRandom::Range(float min, float max) {
  return min + (max - min) * static_cast<float>(R().NextDouble());
}

int CRandom::Range(int min, int max) {
  return R().Next(min, max);
}

int CRandom::Index(const std::vector<int>& weights) {
  std::vector<float> asFloats(weights.begin(), weights.end());
  return WeightedIndex(asFloats, nullptr);
}

int CRandom::Index(const std::vector<float>& weights) {
  return WeightedIndex(weights, nullptr);
}

int CRandom::Index(const std::vector<float>& weights, std::vector<bool>& chosen) {
  return WeightedIndex(weights, &chosen);
}

// With weights 1, 2, 1 and u = 0.5 the threshold is 2; the running sum goes 1, then 3, so index 1
// is returned. Each successful draw consumes one number, while the -1 exits consume none.
int CRandom::WeightedIndex(const std::vector<float>& weights, std::vector<bool>* chosen) {
  if (weights.empty() || (chosen && chosen->size() != weights.size())) return -1;
  auto isChosen = [&](size_t i) { return chosen && (*chosen)[i]; };
  float total = 0;
  for (size_t i = 0; i < weights.size(); ++i)
    if (!isChosen(i)) total += weights[i];
  if (total <= 0) return -1;
  float u = static_cast<float>(R().NextDouble());
  float running = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    if (isChosen(i)) continue;
    running += weights[i];
    // The strict comparison keeps an entry of weight 0 from being picked here, even when u is 0.
    if (total * u < running) {
      if (chosen) (*chosen)[i] = true;
      return static_cast<int>(i);
    }
  }
  // Rounding left nothing qualifying: the last index, as a caller walking to the end would get.
  return static_cast<int>(weights.size()) - 1;
}

}  // namespace Utils

}  // namespace sky
