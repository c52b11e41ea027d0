/*
 * Plays voices purely by arithmetic: each voice has a state and a fixed-point source position, and
 * BackendAdvance moves the playing ones on by whole output frames. The other calls only edit that
 * record; clip, pitch and looping are read from the base class's voice settings at the moment they
 * are needed. An offset set while a voice is not running is parked in pendingStart until
 * BackendPlay uses it.
 */
#include "engine/audio/SilentAudioDevice.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace sky {

SilentAudioDevice::SilentAudioDevice(int outputFrequency)
    : frequency_(outputFrequency > 0 ? outputFrequency : DEFAULT_FREQUENCY) {}

bool SilentAudioDevice::BackendCreateVoice(VoiceId voice) {
  playback_[voice] = Playback{};
  return true;
}

void SilentAudioDevice::BackendDestroyVoice(VoiceId voice) {
  playback_.erase(voice);
}

void SilentAudioDevice::BackendSetClip(VoiceId voice, const AudioClipPtr&) {
  Playback& playback = playback_.at(voice);
  // Only the position and the parked offset are reset; the state stays as it was.
  playback.position = 0;
  playback.pendingStart = -1;
}

void SilentAudioDevice::BackendPlay(VoiceId voice) {
  Playback& playback = playback_.at(voice);
  const VoiceSettings& settings = voices().at(voice);
  switch (playback.state) {
    case VoiceState::Playing:
      // Playing a voice that already plays restarts it from the beginning.
      playback.position = 0;
      break;
    case VoiceState::Paused:
      playback.state = VoiceState::Playing;
      break;
    case VoiceState::Initial:
    case VoiceState::Stopped:
      if (!settings.clip || settings.clip->samples() == 0) {
        playback.state = VoiceState::Stopped;
        playback.position = 0;
      } else {
        playback.state = VoiceState::Playing;
        // pendingStart is -1 when no offset was set, and max turns that into a start at sample 0.
        playback.position = std::max<int64_t>(playback.pendingStart, 0);
      }
      break;
  }
  playback.pendingStart = -1;
}

void SilentAudioDevice::BackendPause(VoiceId voice) {
  Playback& playback = playback_.at(voice);
  if (playback.state == VoiceState::Playing) playback.state = VoiceState::Paused;
}

void SilentAudioDevice::BackendStop(VoiceId voice) {
  Playback& playback = playback_.at(voice);
  // OpenAL Soft leaves a voice that never started in its initial state.
  if (playback.state == VoiceState::Playing || playback.state == VoiceState::Paused)
    playback.state = VoiceState::Stopped;
  playback.position = 0;
  playback.pendingStart = -1;
}

void SilentAudioDevice::BackendSetTime(VoiceId voice, double seconds) {
  Playback& playback = playback_.at(voice);
  const VoiceSettings& settings = voices().at(voice);
  assert(settings.clip && "the base class only seeks voices with a clip");
  // Half a second of a 44,100 Hz clip is 22,050 samples, stored as 22,050 × 4096 = 90,316,800.
  auto position = int64_t(std::llround(seconds * settings.clip->frequency() * double(FRACTION_ONE)));
  if (playback.state == VoiceState::Playing || playback.state == VoiceState::Paused) {
    playback.position = position;
  } else {
    playback.pendingStart = position;
  }
}

VoiceState SilentAudioDevice::BackendState(VoiceId voice) const {
  return playback_.at(voice).state;
}

double SilentAudioDevice::BackendTime(VoiceId voice) const {
  const Playback& playback = playback_.at(voice);
  const VoiceSettings& settings = voices().at(voice);
  if (!settings.clip || (playback.state != VoiceState::Playing && playback.state != VoiceState::Paused))
    return 0.0;
  return double(playback.position) / double(FRACTION_ONE) / settings.clip->frequency();
}

int64_t SilentAudioDevice::StepOf(const VoiceSettings& settings) const {
  // Same arithmetic, in single precision, as OpenAL Soft's mixer, so rounding lands on the same step.
  float pitch = settings.pitch * float(settings.clip->frequency()) / float(frequency_);
  if (pitch > float(MAX_PITCH)) return MAX_PITCH * FRACTION_ONE;
  // A 22,050 Hz clip at pitch 1 on a 44,100 Hz device steps 0.5 × 4096 = 2048 per frame. The
  // minimum of 1 keeps a voice moving when its pitch rounds to nothing.
  return std::max<int64_t>(std::lrintf(pitch * float(FRACTION_ONE)), 1);
}

void SilentAudioDevice::BackendAdvance(double seconds) {
  if (paused()) return;
  frameCarry_ += seconds * frequency_;
  // At 44,100 Hz, 0.001 s is 44.1 frames: 44 play and 0.1 is carried, so many short advances add
  // up to the same total as one long one.
  auto frames = int64_t(std::floor(frameCarry_));
  frameCarry_ -= double(frames);
  if (frames <= 0) return;
  framesPlayed_ += frames;
  for (auto& [voice, playback] : playback_) {
    if (playback.state != VoiceState::Playing) continue;
    const VoiceSettings& settings = voices().at(voice);
    if (!settings.clip) continue;
    int64_t length = settings.clip->samples() * FRACTION_ONE;
    playback.position += frames * StepOf(settings);
    if (playback.position < length) continue;
    if (settings.loop && length > 0) {
      // The overshoot is kept so the loop stays in phase, even when one advance spans several
      // lengths. An empty clip takes the other branch, which also keeps this from dividing by
      // zero.
      playback.position %= length;
    } else {
      playback.state = VoiceState::Stopped;
      playback.position = 0;
    }
  }
}

}  // namespace sky
