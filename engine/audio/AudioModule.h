#pragma once
// The audio platform library in the frame loop: owns the device and the game's mixer, and at the end of
// every frame lets the frame's real time play (audio does not follow the game's time scale).
//
// Which device plays is settled when it is first needed:
//   Automatic  the default OpenAL output when the engine runs on the real clock; a silent device when it
//              runs on a virtual clock (repeatable runs must not depend on a sound card's clock) or when
//              OpenAL opens no output;
//   Hardware   the default OpenAL output, or silent when there is none (logged as a warning);
//   Loopback   OpenAL mixing into memory at the engine's pace, optionally captured;
//   Silent     no output at all.
#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/EngineModule.h"

namespace sky {

enum class AudioOutput : uint8_t { Automatic, Hardware, Loopback, Silent };

struct AudioSettings {
  AudioOutput output = AudioOutput::Automatic;
  int loopbackFrequency = 44'100;
  bool captureLoopback = false;
};

class AudioModule final : public EngineModule {
 public:
  explicit AudioModule(AudioSettings settings = {});
  ~AudioModule() override;

  // The current engine's audio module, or null.
  [[nodiscard]] static AudioModule* Current();

  [[nodiscard]] AudioDevice& device() { return *sharedDevice(); }
  [[nodiscard]] const std::shared_ptr<AudioDevice>& sharedDevice();
  [[nodiscard]] AudioMixer& mixer() { return *mixer_; }
  [[nodiscard]] const std::shared_ptr<AudioMixer>& sharedMixer() const { return mixer_; }
  // A group of the game's mixer by name or path ("Sfx", "Master/Music"); null when there is none.
  [[nodiscard]] AudioMixerGroupPtr FindMixerGroup(std::string_view nameOrPath) const;
  [[nodiscard]] const AudioSettings& settings() const { return settings_; }

  void OnEndOfFrame() override;

 private:
  void OpenDevice();

  AudioSettings settings_;
  std::shared_ptr<AudioDevice> device_;
  std::shared_ptr<AudioMixer> mixer_;
};

}  // namespace sky
