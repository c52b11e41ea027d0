#pragma once
// A device with no output that plays voices against the time it is given, stepping through each clip the
// way OpenAL Soft's mixer does: whole output frames at a time, the source position in 1/4096ths of a sample,
// the step per frame being pitch × clip rate / output rate rounded to that grid. Voices therefore start,
// loop and end on the same frames as they would on a real device fed the same time.
#include <cstdint>
#include <map>

#include "engine/audio/AudioDevice.h"

namespace sky {

class SilentAudioDevice final : public AudioDevice {
 public:
  static constexpr int DEFAULT_FREQUENCY = 44'100;
  static constexpr int FRACTION_BITS = 12;
  static constexpr int64_t FRACTION_ONE = int64_t(1) << FRACTION_BITS;
  static constexpr int64_t MAX_PITCH = 255;  // OpenAL Soft's cap on the step, in samples per frame

  explicit SilentAudioDevice(int outputFrequency = DEFAULT_FREQUENCY);

  [[nodiscard]] AudioDeviceKind kind() const override { return AudioDeviceKind::Silent; }
  [[nodiscard]] std::string description() const override { return "silent"; }
  [[nodiscard]] int outputFrequency() const override { return frequency_; }
  // Output frames played since the device was made.
  [[nodiscard]] int64_t framesPlayed() const { return framesPlayed_; }

 private:
  struct Playback {
    VoiceState state = VoiceState::Initial;
    int64_t position = 0;       // fixed point, FRACTION_BITS
    int64_t pendingStart = -1;  // where the next start begins, when set before it
  };

  bool BackendCreateVoice(VoiceId voice) override;
  void BackendDestroyVoice(VoiceId voice) override;
  void BackendSetClip(VoiceId voice, const AudioClipPtr& clip) override;
  void BackendSetGain(VoiceId, float) override {}
  void BackendSetPitch(VoiceId, float) override {}
  void BackendSetLooping(VoiceId, bool) override {}
  void BackendPlay(VoiceId voice) override;
  void BackendPause(VoiceId voice) override;
  void BackendStop(VoiceId voice) override;
  void BackendSetTime(VoiceId voice, double seconds) override;
  [[nodiscard]] VoiceState BackendState(VoiceId voice) const override;
  [[nodiscard]] double BackendTime(VoiceId voice) const override;
  void BackendSetMasterGain(float) override {}
  void BackendSetPaused(bool) override {}
  void BackendAdvance(double seconds) override;

  [[nodiscard]] int64_t StepOf(const VoiceSettings& settings) const;

  int frequency_;
  double frameCarry_ = 0;  // fraction of an output frame not yet played
  int64_t framesPlayed_ = 0;
  std::map<VoiceId, Playback> playback_;
};

}  // namespace sky
