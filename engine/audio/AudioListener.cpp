/*
 * Forwards to the current module's device, which holds both values; even a getter opens the device
 * on first use. Without a module volume() is 1, pause() is false and the setters do nothing.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioModule.h"

namespace sky {

float AudioListener::volume() {
  AudioModule* module = AudioModule::Current();
  return module ? module->device().masterGain() : 1.0f;
}

void AudioListener::SetVolume(float volume) {
  if (AudioModule* module = AudioModule::Current()) module->device().SetMasterGain(volume);
}

bool AudioListener::pause() {
  AudioModule* module = AudioModule::Current();
  return module && module->device().paused();
}

void AudioListener::SetPause(bool paused) {
  if (AudioModule* module = AudioModule::Current()) module->device().SetPaused(paused);
}

}  // namespace sky
