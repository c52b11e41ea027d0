/*
 * Keeps the settings of every voice in one map and passes changes on to the backend hooks. Each
 * public call looks the voice up first, so an unknown id is ignored or reads as a default, and
 * hooks see only voices in the map. Setters clean their input, store it, then call the hook.
 * Volume, mute and group have no hooks of their own: RefreshGain folds them into one gain, and
 * Advance repeats that each frame to pick up mixer changes.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace sky {

const char* AudioDeviceKindName(AudioDeviceKind kind) {
  switch (kind) {
    case AudioDeviceKind::Silent:
      return "silent";
    case AudioDeviceKind::Loopback:
      return "loopback";
    case AudioDeviceKind::Hardware:
      return "hardware";
  }
  // Reached only by a value outside the enum, since every enumerator returns above.
  return "?";
}

const char* VoiceStateName(VoiceState state) {
  switch (state) {
    case VoiceState::Initial:
      return "initial";
    case VoiceState::Playing:
      return "playing";
    case VoiceState::Paused:
      return "paused";
    case VoiceState::Stopped:
      return "stopped";
  }
  return "?";
}

VoiceSettings* AudioDevice::Find(VoiceId voice) {
  auto found = voices_.find(voice);
  return found == voices_.end() ? nullptr : &found->second;
}

const VoiceSettings* AudioDevice::Settings(VoiceId voice) const {
  auto found = voices_.find(voice);
  return found == voices_.end() ? nullptr : &found->second;
}

VoiceId AudioDevice::CreateVoice() {
  VoiceId voice = nextVoice_++;
  // When the counter wraps round to 0 it steps on to 1, so NO_VOICE is not handed out as a voice.
  if (nextVoice_ == NO_VOICE) ++nextVoice_;
  // Entered before the hook runs, so the backend already finds the voice in voices(); taken out
  // again if it refuses.
  voices_.emplace(voice, VoiceSettings{});
  if (!BackendCreateVoice(voice)) {
    voices_.erase(voice);
    Log::Error(std::string("Audio: the ") + AudioDeviceKindName(kind()) + " device has no voice left");
    return NO_VOICE;
  }
  // Forced, because a new voice's stored gain of 1 equals the computed one and the backend would
  // otherwise not be told.
  RefreshGain(voice, voices_.at(voice), true);
  return voice;
}

void AudioDevice::DestroyVoice(VoiceId voice) {
  if (!Find(voice)) return;
  // The backend lets go first, while the voice's settings still exist.
  BackendDestroyVoice(voice);
  voices_.erase(voice);
}

void AudioDevice::SetClip(VoiceId voice, AudioClipPtr clip) {
  VoiceSettings* settings = Find(voice);
  if (!settings) return;
  BackendStop(voice);
  // Must come before the move below, which empties `clip`. During the call the settings still hold
  // the previous clip.
  BackendSetClip(voice, clip);
  settings->clip = std::move(clip);
}

void AudioDevice::SetVolume(VoiceId voice, float volume) {
  VoiceSettings* settings = Find(voice);
  if (!settings) return;
  settings->volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, MAX_VOLUME);
  RefreshGain(voice, *settings, false);
}

void AudioDevice::SetMute(VoiceId voice, bool mute) {
  VoiceSettings* settings = Find(voice);
  if (!settings) return;
  settings->mute = mute;
  RefreshGain(voice, *settings, false);
}

void AudioDevice::SetOutputGroup(VoiceId voice, AudioMixerGroupPtr group) {
  VoiceSettings* settings = Find(voice);
  if (!settings) return;
  settings->group = std::move(group);
  RefreshGain(voice, *settings, false);
}

void AudioDevice::SetPitch(VoiceId voice, float pitch) {
  VoiceSettings* settings = Find(voice);
  if (!settings) return;
  // NaN falls back to normal speed, while a NaN volume falls back to silence.
  float clamped = std::isnan(pitch) ? 1.0f : std::max(pitch, 0.0f);
  if (clamped == settings->pitch) return;
  settings->pitch = clamped;
  BackendSetPitch(voice, clamped);
}

void AudioDevice::SetLooping(VoiceId voice, bool loop) {
  VoiceSettings* settings = Find(voice);
  if (!settings || settings->loop == loop) return;
  settings->loop = loop;
  BackendSetLooping(voice, loop);
}

void AudioDevice::Play(VoiceId voice) {
  if (Find(voice)) BackendPlay(voice);
}

void AudioDevice::Pause(VoiceId voice) {
  if (Find(voice)) BackendPause(voice);
}

void AudioDevice::Stop(VoiceId voice) {
  if (Find(voice)) BackendStop(voice);
}

void AudioDevice::SetTime(VoiceId voice, double seconds) {
  VoiceSettings* settings = Find(voice);
  // An empty clip must leave here: its last frame would be -1, giving clamp an upper bound below
  // its lower one.
  if (!settings || !settings->clip || settings->clip->samples() == 0 || std::isnan(seconds)) return;
  // The last frame is the furthest one can seek to: a position at the very end would be past the clip.
  double last = double(settings->clip->samples() - 1) / settings->clip->frequency();
  // For 44100 frames at 44100 Hz the limit is 44099 / 44100, just under one second.
  BackendSetTime(voice, std::clamp(seconds, 0.0, last));
}

VoiceState AudioDevice::State(VoiceId voice) const {
  return voices_.contains(voice) ? BackendState(voice) : VoiceState::Initial;
}

double AudioDevice::Time(VoiceId voice) const {
  return voices_.contains(voice) ? BackendTime(voice) : 0.0;
}

void AudioDevice::SetMasterGain(float gain) {
  masterGain_ = std::isnan(gain) ? 1.0f : std::clamp(gain, 0.0f, 1.0f);
  BackendSetMasterGain(masterGain_);
}

void AudioDevice::SetPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  BackendSetPaused(paused);
}

// Volume 0.5 in a group at -20 dB gives 0.5 × 0.1 = 0.05. The last gain sent is kept in the
// settings, so an unchanged one costs no backend call unless `force` is set.
void AudioDevice::RefreshGain(VoiceId voice, VoiceSettings& settings, bool force) {
  float gain = settings.mute ? 0.0f : settings.volume * (settings.group ? settings.group->gain() : 1.0f);
  if (!force && gain == settings.gain) return;
  settings.gain = gain;
  BackendSetGain(voice, gain);
}

void AudioDevice::Advance(double seconds) {
  // Groups do not know which voices use them, so each voice is checked here, before the backend
  // plays the step at the new gains.
  for (auto& [voice, settings] : voices_)
    RefreshGain(voice, settings, false);
  // A negative or non-finite step counts as 0, so time cannot run backwards.
  BackendAdvance(std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0);
}

}  // namespace sky
