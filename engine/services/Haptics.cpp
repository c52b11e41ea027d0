/*
 * Checks vibration requests, turns each accepted one into a HapticEffect and sends it through
 * Record, which plays it on the attached output and adds it to a bounded history. Device, output
 * and history live in one process-wide state, so a setting made by one caller holds for the rest.
 * An output that throws a std::exception is logged and does not stop the caller.
 */
#include "engine/services/Haptics.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace sky {
namespace {

struct HapticsState {
  HapticsDevice device;
  std::shared_ptr<HapticsOutput> output;
  std::vector<HapticEffect> played;
};

HapticsState& State() {
  static HapticsState state;
  return state;
}

// Zero passes because a pattern may hold a zero-length step; Vibrate refuses it on its own.
bool ValidTiming(int ms) {
  return ms >= 0 && ms <= Haptics::MAX_DURATION_MS;
}

}  // namespace

void Haptics::Vibrate(int durationMs, int amplitude) {
  if (!ValidTiming(durationMs) || durationMs == 0) {
    Log::Warning("Haptics.Vibrate: duration " + std::to_string(durationMs) + " ms is out of range");
    return;
  }
  HapticEffect effect;
  effect.kind = HapticEffect::Kind::OneShot;
  effect.timingsMs = {durationMs};
  // Amplitude is clamped, not refused: 300 becomes 255 and -5 becomes 0.
  effect.amplitudes = {std::clamp(amplitude, 0, MAX_AMPLITUDE)};
  Record(std::move(effect));
}

void Haptics::VibratePattern(std::span<const int> timingsMs, std::span<const int> amplitudes, int repeat) {
  if (timingsMs.empty() || timingsMs.size() != amplitudes.size() ||
      timingsMs.size() > size_t(MAX_PATTERN_LENGTH)) {
    Log::Warning("Haptics.VibratePattern: " + std::to_string(timingsMs.size()) + " timings and " +
                 std::to_string(amplitudes.size()) + " amplitudes do not make a pattern");
    return;
  }
  if (!std::all_of(timingsMs.begin(), timingsMs.end(), ValidTiming)) {
    Log::Warning("Haptics.VibratePattern: a timing is out of range");
    return;
  }
  // With 3 timings, -1 to 2 are accepted. The cast to int cannot overflow, as the size was capped
  // above.
  if (repeat < -1 || repeat >= int(timingsMs.size())) {
    Log::Warning("Haptics.VibratePattern: repeat index " + std::to_string(repeat) +
                 " is outside the pattern");
    return;
  }
  HapticEffect effect;
  effect.kind = HapticEffect::Kind::Pattern;
  effect.timingsMs.assign(timingsMs.begin(), timingsMs.end());
  for (int amplitude : amplitudes)
    effect.amplitudes.push_back(std::clamp(amplitude, 0, MAX_AMPLITUDE));
  effect.repeat = repeat;
  Record(std::move(effect));
}

void Haptics::Cancel() {
  if (!State().output) return;
  try {
    State().output->Cancel();
  } catch (const std::exception& error) {
    Log::Error(std::string("Haptics: the output failed to cancel: ") + error.what());
  }
}

const HapticsDevice& Haptics::Device() {
  return State().device;
}
void Haptics::SetDevice(HapticsDevice device) {
  State().device = device;
}
void Haptics::SetOutput(std::shared_ptr<HapticsOutput> output) {
  State().output = std::move(output);
}

const std::vector<HapticEffect>& Haptics::Played() {
  return State().played;
}
void Haptics::ClearPlayed() {
  State().played.clear();
}

// Plays first and records second, since the effect is moved into the history at the end; one whose
// Play threw a std::exception is still recorded.
void Haptics::Record(HapticEffect effect) {
  HapticsState& state = State();
  if (state.output) {
    try {
      state.output->Play(effect);
    } catch (const std::exception& error) {
      Log::Error(std::string("Haptics: the output failed: ") + error.what());
    }
  }
  // Dropping the front entry before the push keeps the history at MAX_RECORDED or below.
  if (state.played.size() >= MAX_RECORDED) state.played.erase(state.played.begin());
  state.played.push_back(std::move(effect));
}

}  // namespace sky
