#pragma once
// Where voices play. A voice is one playing sound: a clip with volume, pitch, looping and a mixer group.
// Every device keeps the same voice state, following OpenAL's rules, so code and tests see the same thing
// whether sound reaches a speaker, is mixed into memory, or goes nowhere:
//   - Play on a playing voice restarts it, on a paused one resumes it, otherwise starts it from its start
//     position (0, or what SetTime set); a voice without a clip, or with an empty one, stops at once;
//   - Pause only affects a playing voice; Stop returns a started voice to the start;
//   - a voice that is not looping stops when it reaches the end of its clip; a looping one wraps.
// The base class holds what is common (the mixer gain chain above all); a backend does the playing.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace sky {

enum class AudioDeviceKind : uint8_t {
  Silent,    // keeps voice state against the engine's clock; no sound
  Loopback,  // OpenAL mixing into memory, paced by the engine's clock
  Hardware,  // OpenAL's default output device, on its own clock
};
[[nodiscard]] const char* AudioDeviceKindName(AudioDeviceKind kind);

enum class VoiceState : uint8_t { Initial, Playing, Paused, Stopped };
[[nodiscard]] const char* VoiceStateName(VoiceState state);

using VoiceId = uint32_t;
inline constexpr VoiceId NO_VOICE = 0;

// What a voice is set to, and the gain it is mixed at: volume × its mixer groups (0 when muted), as of the
// last refresh (voice changes refresh at once, mixer changes at the next Advance).
struct VoiceSettings {
  AudioClipPtr clip;
  float volume = 1.0f;
  bool mute = false;
  AudioMixerGroupPtr group;
  float pitch = 1.0f;
  bool loop = false;
  float gain = 1.0f;
};

class AudioDevice {
 public:
  static constexpr float MAX_VOLUME = 10.0f;  // a one-shot may scale a voice above 1

  virtual ~AudioDevice() = default;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  [[nodiscard]] virtual AudioDeviceKind kind() const = 0;
  [[nodiscard]] virtual std::string description() const = 0;
  [[nodiscard]] virtual int outputFrequency() const = 0;

  // NO_VOICE (logged) when the backend has no voice left.
  [[nodiscard]] VoiceId CreateVoice();
  void DestroyVoice(VoiceId voice);
  [[nodiscard]] bool HasVoice(VoiceId voice) const { return voices_.contains(voice); }
  [[nodiscard]] int voiceCount() const { return int(voices_.size()); }

  // A voice cannot switch clips while it plays, so this stops it first.
  void SetClip(VoiceId voice, AudioClipPtr clip);
  void SetVolume(VoiceId voice, float volume);  // clamped to [0, MAX_VOLUME]
  void SetMute(VoiceId voice, bool mute);
  void SetOutputGroup(VoiceId voice, AudioMixerGroupPtr group);
  void SetPitch(VoiceId voice, float pitch);  // clamped to >= 0
  void SetLooping(VoiceId voice, bool loop);
  void Play(VoiceId voice);
  void Pause(VoiceId voice);
  void Stop(VoiceId voice);
  // Seconds into the clip, clamped into it; on a voice that is not started, where the next Play begins.
  void SetTime(VoiceId voice, double seconds);
  [[nodiscard]] VoiceState State(VoiceId voice) const;
  [[nodiscard]] double Time(VoiceId voice) const;  // 0 when stopped, as OpenAL reports it
  // Null for an unknown voice.
  [[nodiscard]] const VoiceSettings* Settings(VoiceId voice) const;

  // Scales everything (the listener's volume).
  void SetMasterGain(float gain);
  [[nodiscard]] float masterGain() const { return masterGain_; }
  // Holds every voice where it is (the app went to the background); voice states do not change.
  void SetPaused(bool paused);
  [[nodiscard]] bool paused() const { return paused_; }

  // Once a frame: takes mixer changes into the voices' gains, then lets `seconds` of real time play (the
  // hardware device plays on its own clock and only tidies up).
  void Advance(double seconds);

 protected:
  AudioDevice() = default;

  // Backend hooks; each is called with a voice that exists.
  virtual bool BackendCreateVoice(VoiceId voice) = 0;
  virtual void BackendDestroyVoice(VoiceId voice) = 0;
  virtual void BackendSetClip(VoiceId voice, const AudioClipPtr& clip) = 0;
  virtual void BackendSetGain(VoiceId voice, float gain) = 0;
  virtual void BackendSetPitch(VoiceId voice, float pitch) = 0;
  virtual void BackendSetLooping(VoiceId voice, bool loop) = 0;
  virtual void BackendPlay(VoiceId voice) = 0;
  virtual void BackendPause(VoiceId voice) = 0;
  virtual void BackendStop(VoiceId voice) = 0;
  virtual void BackendSetTime(VoiceId voice, double seconds) = 0;
  [[nodiscard]] virtual VoiceState BackendState(VoiceId voice) const = 0;
  [[nodiscard]] virtual double BackendTime(VoiceId voice) const = 0;
  virtual void BackendSetMasterGain(float gain) = 0;
  virtual void BackendSetPaused(bool paused) = 0;
  virtual void BackendAdvance(double seconds) = 0;

  [[nodiscard]] const std::map<VoiceId, VoiceSettings>& voices() const { return voices_; }

 private:
  VoiceSettings* Find(VoiceId voice);
  void RefreshGain(VoiceId voice, VoiceSettings& settings, bool force);

  std::map<VoiceId, VoiceSettings> voices_;  // ordered, so backends visit voices the same way every run
  VoiceId nextVoice_ = 1;
  float masterGain_ = 1.0f;
  bool paused_ = false;
};

}  // namespace sky
