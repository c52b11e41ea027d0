#pragma once
// Plays a vibration as a sequence of steady steps, for outputs that only know "rumble at this strength for
// this long" (gamepad motors). A pattern's timings and amplitudes pair up step by step, as on a phone; a
// pattern with a repeat index loops from that step until it is cancelled or replaced.
#include <cstdint>
#include <optional>

#include "engine/services/Haptics.h"

namespace sky {

struct HapticStep {
  int amplitude = 0;  // 0..255; 0 is a pause
  int durationMs = 0;
};

class HapticsSchedule {
 public:
  // Starts `effect` at `nowMs`; returns its first step (none for an empty effect).
  std::optional<HapticStep> Start(const HapticEffect& effect, uint64_t nowMs);
  // The step to switch to when the current one has run out by `nowMs`; none while it still runs or once the
  // effect is over. Steps that ended long ago are skipped (a frame may be late), and a loop that only holds
  // zero-length steps ends instead of spinning.
  std::optional<HapticStep> Advance(uint64_t nowMs);
  void Cancel() { playing_ = false; }
  [[nodiscard]] bool playing() const { return playing_; }

 private:
  [[nodiscard]] HapticStep StepAt(size_t index) const;
  [[nodiscard]] bool NextIndex(size_t& index) const;

  HapticEffect effect_;
  size_t index_ = 0;
  uint64_t stepEndsAt_ = 0;
  bool playing_ = false;
};

}  // namespace sky
