#pragma once
// Vibrations: a one-shot (duration and amplitude) or a pattern (alternating off/on timings with an amplitude
// for each). Every vibration asked for is recorded, so tests and the developer console can read what was
// played; it is also handed to an output when one is attached (gamepad rumble on a desktop). Amplitudes are
// 0..255 as on phones; a request the platform would refuse (negative time, mismatched or empty pattern,
// repeat index outside the pattern) is logged and dropped.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace sky {

struct HapticEffect {
  enum class Kind : uint8_t { OneShot, Pattern };
  Kind kind = Kind::OneShot;
  std::vector<int> timingsMs;  // a one-shot holds its duration alone
  std::vector<int> amplitudes;
  int repeat = -1;  // index a pattern loops back to; -1 plays it once
};

// Where vibrations go beyond the record; implemented by a platform adapter (gamepad rumble).
class HapticsOutput {
 public:
  virtual ~HapticsOutput() = default;
  virtual void Play(const HapticEffect& effect) = 0;
  virtual void Cancel() = 0;
};

// What the device says about itself.
struct HapticsDevice {
  // Desktop rumble motors take an intensity, so by default the device reports itself like a phone whose
  // vibrator controls its amplitude.
  int platformVersion = 26;
  bool amplitudeControl = true;
};

class Haptics {
 public:
  static constexpr int MAX_AMPLITUDE = 255;
  static constexpr int MAX_PATTERN_LENGTH = 64;
  static constexpr int MAX_DURATION_MS = 10'000;
  static constexpr size_t MAX_RECORDED = 256;  // the oldest records go first

  static void Vibrate(int durationMs, int amplitude);
  static void VibratePattern(std::span<const int> timingsMs, std::span<const int> amplitudes,
                             int repeat = -1);
  static void Cancel();

  [[nodiscard]] static const HapticsDevice& Device();
  static void SetDevice(HapticsDevice device);
  static void SetOutput(std::shared_ptr<HapticsOutput> output);

  // Oldest first.
  [[nodiscard]] static const std::vector<HapticEffect>& Played();
  static void ClearPlayed();

 private:
  static void Record(HapticEffect effect);
};

}  // namespace sky
