#include "engine/services/HapticsSchedule.h"

#include <algorithm>

namespace sky {

HapticStep HapticsSchedule::StepAt(size_t index) const {
  HapticStep step;
  step.durationMs = std::max(0, effect_.timingsMs[index]);
  step.amplitude = index < effect_.amplitudes.size() ? std::clamp(effect_.amplitudes[index], 0, 255) : 255;
  return step;
}

bool HapticsSchedule::NextIndex(size_t& index) const {
  if (index + 1 < effect_.timingsMs.size()) {
    ++index;
    return true;
  }
  if (effect_.kind == HapticEffect::Kind::Pattern && effect_.repeat >= 0 &&
      static_cast<size_t>(effect_.repeat) < effect_.timingsMs.size()) {
    index = static_cast<size_t>(effect_.repeat);
    return true;
  }
  return false;
}

std::optional<HapticStep> HapticsSchedule::Start(const HapticEffect& effect, uint64_t nowMs) {
  effect_ = effect;
  index_ = 0;
  playing_ = !effect_.timingsMs.empty();
  if (!playing_) return std::nullopt;
  HapticStep first = StepAt(0);
  stepEndsAt_ = nowMs + static_cast<uint64_t>(first.durationMs);
  return first;
}

std::optional<HapticStep> HapticsSchedule::Advance(uint64_t nowMs) {
  if (!playing_ || nowMs < stepEndsAt_) return std::nullopt;
  // Bounded: every pass either finds a step still running at `nowMs` or moves the end time forward; a loop
  // of zero-length steps is cut off after one round.
  const size_t cap = effect_.timingsMs.size() * 2 + 2;
  for (size_t pass = 0; pass < cap; ++pass) {
    if (!NextIndex(index_)) {
      playing_ = false;
      return HapticStep{0, 0};  // silence at the end
    }
    HapticStep step = StepAt(index_);
    stepEndsAt_ += static_cast<uint64_t>(step.durationMs);
    if (stepEndsAt_ > nowMs) {
      step.durationMs = static_cast<int>(stepEndsAt_ - nowMs);
      return step;
    }
  }
  playing_ = false;
  return HapticStep{0, 0};
}

}  // namespace sky
