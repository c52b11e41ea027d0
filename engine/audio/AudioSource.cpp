/*
 * Plays one main clip and a set of overlapping one-shots through voices that live on an
 * AudioDevice. The source keeps its own copy of each setting, so the setters work before a voice
 * exists and also push to the live voices. Play and PlayOneShot look up the device and create
 * voices as needed; the other calls just lock device_ and leave a missing device alone. A seek
 * made while not playing waits in pendingStart_ until the next Play.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"

namespace sky {

// The source holds the device weakly, so the caller has to keep it alive. deviceGiven_ also turns
// off the module lookup in AcquireDevice and the enabled check in CanPlay, even if the given
// device is null.
AudioSource::AudioSource(std::shared_ptr<AudioDevice> device) : device_(device), deviceGiven_(true) {}

AudioSource::~AudioSource() {
  ReleaseVoices();
}

// Looks the device up again on each call until one is found, so a component that could not play
// before the module existed can play later. A given device is not replaced by the module's once it
// is gone.
std::shared_ptr<AudioDevice> AudioSource::AcquireDevice() {
  if (auto device = device_.lock()) return device;
  if (!deviceGiven_) {
    if (AudioModule* module = AudioModule::Current()) {
      device_ = module->sharedDevice();
      return module->sharedDevice();
    }
  }
  if (!missingDeviceLogged_) {
    missingDeviceLogged_ = true;
    Log::Warning(deviceGiven_ ? "Audio source: its device is gone; nothing plays"
                              : "Audio source: the engine has no audio module; nothing plays",
                 this);
  }
  return nullptr;
}

void AudioSource::ApplySettings(AudioDevice& device, VoiceId voice, float volumeScale) const {
  device.SetVolume(voice, volume_ * volumeScale);
  device.SetMute(voice, mute_);
  device.SetOutputGroup(voice, group_);
  device.SetPitch(voice, pitch_);
}

// Setters reach a voice only once it exists, so a new voice has to receive the stored settings
// here.
VoiceId AudioSource::AcquireVoice(AudioDevice& device) {
  if (voice_ != NO_VOICE && device.HasVoice(voice_)) return voice_;
  voice_ = device.CreateVoice();
  if (voice_ == NO_VOICE) return NO_VOICE;
  ApplySettings(device, voice_, 1.0f);
  device.SetLooping(voice_, loop_);
  device.SetClip(voice_, clip_);
  return voice_;
}

// A one-shot is finished when its voice is neither playing nor paused; a paused one is kept so
// that UnPause can resume it. The const isPlaying calls this, which is why oneShots_ is mutable.
void AudioSource::PruneOneShots(AudioDevice& device) const {
  std::erase_if(oneShots_, [&](const OneShot& shot) {
    VoiceState state = device.State(shot.voice);
    if (state == VoiceState::Playing || state == VoiceState::Paused) return false;
    device.DestroyVoice(shot.voice);
    return true;
  });
}

void AudioSource::ReleaseVoices() {
  if (auto device = device_.lock()) {
    for (const OneShot& shot : oneShots_)
      device->DestroyVoice(shot.voice);
    if (voice_ != NO_VOICE) device->DestroyVoice(voice_);
  }
  oneShots_.clear();
  voice_ = NO_VOICE;
}

void AudioSource::SetClip(AudioClipPtr clip) {
  clip_ = std::move(clip);
  pendingStart_ = -1;
  auto device = device_.lock();
  if (device && voice_ != NO_VOICE) device->SetClip(voice_, clip_);
}

void AudioSource::SetVolume(float volume) {
  // std::clamp would let NaN through, since comparisons with it are false, so NaN is turned into
  // silence first.
  volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  auto device = device_.lock();
  if (!device) return;
  if (voice_ != NO_VOICE) device->SetVolume(voice_, volume_);
  // Each one-shot keeps its own scale: at volume 0.5 and scale 0.8 it plays at 0.4, and
  // SetVolume(1) raises it to 0.8.
  for (const OneShot& shot : oneShots_)
    device->SetVolume(shot.voice, volume_ * shot.volumeScale);
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = std::isnan(pitch) ? 1.0f : std::clamp(pitch, MIN_PITCH, MAX_PITCH);
  auto device = device_.lock();
  if (!device) return;
  if (voice_ != NO_VOICE) device->SetPitch(voice_, pitch_);
  for (const OneShot& shot : oneShots_)
    device->SetPitch(shot.voice, pitch_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  auto device = device_.lock();
  if (device && voice_ != NO_VOICE) device->SetLooping(voice_, loop_);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  auto device = device_.lock();
  if (!device) return;
  if (voice_ != NO_VOICE) device->SetMute(voice_, mute_);
  for (const OneShot& shot : oneShots_)
    device->SetMute(shot.voice, mute_);
}

void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroupPtr group) {
  group_ = std::move(group);
  auto device = device_.lock();
  if (!device) return;
  if (voice_ != NO_VOICE) device->SetOutputGroup(voice_, group_);
  for (const OneShot& shot : oneShots_)
    device->SetOutputGroup(shot.voice, group_);
}

bool AudioSource::CanPlay() {
  // A component on an inactive object or disabled would play on with nothing to stop it when it is
  // enabled and disabled again; a plain voice made on a device has no object to ask.
  if (deviceGiven_ || isActiveAndEnabled()) return true;
  Log::Warning("Audio source: a disabled source or one on an inactive object cannot play", this);
  return false;
}

void AudioSource::Play() {
  if (!CanPlay()) return;
  auto device = AcquireDevice();
  if (!device) return;
  VoiceId voice = AcquireVoice(*device);
  if (voice == NO_VOICE) return;
  // Play always starts over; a paused source resumes with UnPause.
  device->Stop(voice);
  // Applied after the stop and before the start, then cleared: SetTime(2) followed by Play starts
  // at 2 s, and the next Play starts at 0. The early returns above leave it waiting.
  if (pendingStart_ >= 0) device->SetTime(voice, pendingStart_);
  pendingStart_ = -1;
  device->Play(voice);
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
  if (!clip) {
    Log::Warning("Audio source: PlayOneShot without a clip", this);
    return;
  }
  if (!CanPlay()) return;
  auto device = AcquireDevice();
  if (!device) return;
  // Finished one-shots go first, so that the limit counts just those still playing or paused. With
  // 16 left, the front one is cut off; it is the oldest, since new ones are appended and pruning
  // keeps the order.
  PruneOneShots(*device);
  if (int(oneShots_.size()) >= MAX_ONE_SHOTS) {
    device->DestroyVoice(oneShots_.front().voice);
    oneShots_.erase(oneShots_.begin());
  }
  VoiceId voice = device->CreateVoice();
  if (voice == NO_VOICE) return;
  float scale = std::isnan(volumeScale) ? 0.0f : std::max(volumeScale, 0.0f);
  ApplySettings(*device, voice, scale);
  device->SetClip(voice, clip);
  device->Play(voice);
  oneShots_.push_back({voice, scale});
}

void AudioSource::Stop() {
  pendingStart_ = -1;
  auto device = device_.lock();
  if (!device) return;
  if (voice_ != NO_VOICE) device->Stop(voice_);
  for (const OneShot& shot : oneShots_)
    device->Stop(shot.voice);
  PruneOneShots(*device);
}

void AudioSource::Pause() {
  auto device = device_.lock();
  if (!device) return;
  if (voice_ != NO_VOICE) device->Pause(voice_);
  for (const OneShot& shot : oneShots_)
    device->Pause(shot.voice);
}

void AudioSource::UnPause() {
  auto device = device_.lock();
  if (!device) return;
  // Only what was paused resumes; Play on a stopped voice would start it.
  auto resume = [&](VoiceId voice) {
    if (device->State(voice) == VoiceState::Paused) device->Play(voice);
  };
  if (voice_ != NO_VOICE) resume(voice_);
  for (const OneShot& shot : oneShots_)
    resume(shot.voice);
}

bool AudioSource::isPlaying() const {
  auto device = device_.lock();
  if (!device) return false;
  PruneOneShots(*device);
  if (voice_ != NO_VOICE && device->State(voice_) == VoiceState::Playing) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(),
                     [&](const OneShot& shot) { return device->State(shot.voice) == VoiceState::Playing; });
}

float AudioSource::time() const {
  auto device = device_.lock();
  // A missing device or voice reads as Initial, which leads to pendingStart_: after SetTime(2) on
  // a stopped source this returns 2.
  VoiceState state = device && voice_ != NO_VOICE ? device->State(voice_) : VoiceState::Initial;
  if (state == VoiceState::Playing || state == VoiceState::Paused) return float(device->Time(voice_));
  return pendingStart_ >= 0 ? pendingStart_ : 0.0f;
}

void AudioSource::SetTime(float seconds) {
  if (!clip_ || std::isnan(seconds)) return;
  // The last valid position is the start of the final sample: 44100 samples at 44100 Hz allow up
  // to 44099/44100 s. An empty clip gives 0 rather than a negative limit, which std::clamp does
  // not allow.
  float last = float(std::max<int64_t>(clip_->samples() - 1, 0)) / float(clip_->frequency());
  float clamped = std::clamp(seconds, 0.0f, last);
  auto device = device_.lock();
  VoiceState state = device && voice_ != NO_VOICE ? device->State(voice_) : VoiceState::Initial;
  if (state == VoiceState::Playing || state == VoiceState::Paused) {
    device->SetTime(voice_, clamped);
  } else {
    pendingStart_ = clamped;
  }
}

float AudioSource::gain() const {
  if (mute_) return 0.0f;
  return volume_ * (group_ ? group_->gain() : 1.0f);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip_) Play();
}

// Stops rather than pauses, so a waiting SetTime is dropped too, and enabling again starts the
// clip only through playOnAwake.
void AudioSource::OnDisable() {
  Stop();
}

}  // namespace sky
