#pragma once
// A voice a game object (or a voice pool) plays sounds through: a clip with volume, pitch, looping, mute and
// an output mixer group, plus one-shots that overlap on the side. The device voices behind it are made on
// first use, on the device of the current engine's AudioModule unless one is given.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace sky {

template <class T>
class FieldTable;

class AudioSource : public Component {
 public:
  static void Describe(FieldTable<AudioSource>& fields);
  static constexpr float MIN_PITCH = 0.0f;
  static constexpr float MAX_PITCH = 3.0f;
  static constexpr int MAX_ONE_SHOTS = 16;  // beyond this the oldest one-shot is cut off

  // As a component: plays on the current engine's AudioModule, while enabled on an active object.
  AudioSource() = default;
  // A plain voice on `device` (a voice pool, or use without an engine); it needs no game object.
  explicit AudioSource(std::shared_ptr<AudioDevice> device);
  ~AudioSource() override;

  // Setting a clip stops what the source plays.
  void SetClip(AudioClipPtr clip);
  [[nodiscard]] const AudioClipPtr& clip() const { return clip_; }
  void SetVolume(float volume);  // clamped to [0, 1]
  [[nodiscard]] float volume() const { return volume_; }
  void SetPitch(float pitch);  // clamped to [MIN_PITCH, MAX_PITCH]; changes what plays at once
  [[nodiscard]] float pitch() const { return pitch_; }
  void SetLoop(bool loop);
  [[nodiscard]] bool loop() const { return loop_; }
  void SetMute(bool mute);
  [[nodiscard]] bool mute() const { return mute_; }
  void SetOutputAudioMixerGroup(AudioMixerGroupPtr group);
  [[nodiscard]] const AudioMixerGroupPtr& outputAudioMixerGroup() const { return group_; }
  // Plays the clip when the source is enabled.
  bool playOnAwake = false;

  // From the start, or from where SetTime put it while the source was not playing.
  void Play();
  // Plays `clip` once alongside whatever plays, at volume × volumeScale, never looping.
  void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
  // Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // The clip or a one-shot is playing (a paused source is not).
  [[nodiscard]] bool isPlaying() const;
  // Seconds into the clip (0 when stopped).
  [[nodiscard]] float time() const;
  void SetTime(float seconds);

  // The gain the clip is mixed at: volume × mixer groups, 0 when muted.
  [[nodiscard]] float gain() const;
  [[nodiscard]] VoiceId voice() const { return voice_; }
  [[nodiscard]] std::shared_ptr<AudioDevice> device() const { return device_.lock(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  // A component plays only while enabled on an active object (logged otherwise).
  bool CanPlay();
  // The device, found on first use; null (logged once) when there is none.
  std::shared_ptr<AudioDevice> AcquireDevice();
  VoiceId AcquireVoice(AudioDevice& device);
  void ApplySettings(AudioDevice& device, VoiceId voice, float volumeScale) const;
  void PruneOneShots(AudioDevice& device) const;
  void ReleaseVoices();

  struct OneShot {
    VoiceId voice = NO_VOICE;
    float volumeScale = 1.0f;
  };

  AudioClipPtr clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  AudioMixerGroupPtr group_;
  std::weak_ptr<AudioDevice> device_;
  bool deviceGiven_ = false;
  bool missingDeviceLogged_ = false;
  VoiceId voice_ = NO_VOICE;
  float pendingStart_ = -1;  // SetTime while not playing
  mutable std::vector<OneShot> oneShots_;
};

}  // namespace sky
