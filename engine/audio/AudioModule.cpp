/*
 * Creates the mixer at once but the device only on the first call to sharedDevice(), so mixer
 * groups can be set up before any output is opened. OpenDevice tries what the settings ask for and
 * falls back to a silent device; from then on the same device is kept and OnEndOfFrame advances
 * it.
 */
#include "engine/audio/AudioModule.h"

#include "engine/audio/OpenAlAudioDevice.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace sky {

AudioModule::AudioModule(AudioSettings settings) : settings_(settings), mixer_(CreateStandardMixer()) {}

AudioModule::~AudioModule() = default;

AudioModule* AudioModule::Current() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->GetModule<AudioModule>() : nullptr;
}

const std::shared_ptr<AudioDevice>& AudioModule::sharedDevice() {
  if (!device_) OpenDevice();
  return device_;
}

void AudioModule::OpenDevice() {
  switch (settings_.output) {
    case AudioOutput::Automatic: {
      Engine* engine = Engine::CurrentOrNull();
      // With a virtual clock, or with no engine at all, device_ stays null and the fallback below
      // takes over.
      if (engine && !engine->UsesVirtualClock()) device_ = OpenAlAudioDevice::OpenDefault(false);
      break;
    }
    case AudioOutput::Hardware:
      device_ = OpenAlAudioDevice::OpenDefault(true);
      break;
    case AudioOutput::Loopback:
      device_ = OpenAlAudioDevice::OpenLoopback(settings_.loopbackFrequency, settings_.captureLoopback);
      if (!device_) Log::Warning("Audio: no loopback device; sound plays silently");
      break;
    case AudioOutput::Silent:
      break;
  }
  // Every path ends with a device, which is why device() can dereference without a test.
  if (!device_) device_ = std::make_shared<SilentAudioDevice>();
  Log::Info("Audio: playing on the " + device_->description() + " device");
}

AudioMixerGroupPtr AudioModule::FindMixerGroup(std::string_view nameOrPath) const {
  return mixer_->FindGroup(nameOrPath);
}

void AudioModule::OnEndOfFrame() {
  // Until something asks for the device there is nothing to play, and no reason to open one.
  if (!device_) return;
  Engine* engine = Engine::CurrentOrNull();
  // Without an engine the step is 0 seconds, which still brings mixer changes into the voices'
  // gains.
  device_->Advance(engine ? engine->time().unscaledDeltaTime : 0.0);
}

}  // namespace sky
