#pragma once
// Voices on OpenAL Soft: either the default output device (real speakers, OpenAL's own clock) or a loopback
// device that mixes into memory only when the engine lets time pass, so a run on a virtual clock plays the
// same every time and what it played can be captured and measured. Every al/alc call is checked; a failure
// is logged and the voice carries on as well as it can.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace sky {

class OpenAlAudioDevice final : public AudioDevice {
 public:
  static constexpr double MAX_CAPTURE_SECONDS = 60.0;
  static constexpr int MAX_LOGGED_ERRORS = 20;  // then one notice, so a failing call each frame cannot flood

  // Null when OpenAL opens no output device; logged as a warning, or as information when falling back is
  // expected.
  [[nodiscard]] static std::shared_ptr<OpenAlAudioDevice> OpenDefault(bool logFailureAsWarning = true);
  // A device that mixes stereo floats at `frequency` when Advance is called; with `capture`, keeps the first
  // MAX_CAPTURE_SECONDS of what it mixed.
  [[nodiscard]] static std::shared_ptr<OpenAlAudioDevice> OpenLoopback(int frequency, bool capture);
  ~OpenAlAudioDevice() override;

  [[nodiscard]] AudioDeviceKind kind() const override {
    return loopback_ ? AudioDeviceKind::Loopback : AudioDeviceKind::Hardware;
  }
  [[nodiscard]] std::string description() const override { return description_; }
  [[nodiscard]] int outputFrequency() const override { return frequency_; }

  // Interleaved stereo, as mixed (loopback with capture only; empty otherwise).
  [[nodiscard]] std::span<const float> capturedOutput() const { return captured_; }
  void ClearCapture() { captured_.clear(); }
  // OpenAL buffers held for clips (one per clip in use).
  [[nodiscard]] int bufferCount() const { return int(buffers_.size()); }

 private:
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    uint32_t name = 0;
  };
  // The device, its context and its extension functions; OpenAL's types stay out of this header.
  struct Handles;

  OpenAlAudioDevice(std::unique_ptr<Handles> handles, bool loopback, bool capture);

  bool BackendCreateVoice(VoiceId voice) override;
  void BackendDestroyVoice(VoiceId voice) override;
  void BackendSetClip(VoiceId voice, const AudioClipPtr& clip) override;
  void BackendSetGain(VoiceId voice, float gain) override;
  void BackendSetPitch(VoiceId voice, float pitch) override;
  void BackendSetLooping(VoiceId voice, bool loop) override;
  void BackendPlay(VoiceId voice) override;
  void BackendPause(VoiceId voice) override;
  void BackendStop(VoiceId voice) override;
  void BackendSetTime(VoiceId voice, double seconds) override;
  [[nodiscard]] VoiceState BackendState(VoiceId voice) const override;
  [[nodiscard]] double BackendTime(VoiceId voice) const override;
  void BackendSetMasterGain(float gain) override;
  void BackendSetPaused(bool paused) override;
  void BackendAdvance(double seconds) override;

  void MakeCurrent() const;
  // True when the last al call succeeded; logs `what` otherwise.
  bool Check(const char* what) const;
  void LogLimited(const std::string& message) const;
  [[nodiscard]] uint32_t SourceOf(VoiceId voice) const;
  [[nodiscard]] uint32_t BufferFor(const AudioClipPtr& clip);
  void ReleaseUnusedBuffers();
  void Render(int64_t frames);

  std::unique_ptr<Handles> al_;
  bool loopback_;
  bool capture_;
  int frequency_ = 44'100;
  std::string description_;
  std::unordered_map<VoiceId, uint32_t> sources_;
  std::unordered_map<uint64_t, Buffer> buffers_;  // by clip id
  double frameCarry_ = 0;
  std::vector<float> renderScratch_;
  std::vector<float> captured_;
  mutable int errorsLogged_ = 0;
};

}  // namespace sky
