/*
 * Plays named haptic patterns, gated by the player's preference. The static entry points end in
 * one private method that looks the name up and hands the pattern to the haptics service; without
 * an instance or a config it uses the built-in table. Awake queues Init as a loading step, and
 * Init sets the flag that lets the selection tick through.
 */
#include "Framework/Core/VibrationManager.h"

#include "Framework/Core/Preferences.h"
#include "Framework/Core/ResourceManager.h"
#include "Framework/Core/Singleton.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/services/Haptics.h"

namespace sky {

sky::Ref<VibrationManager> VibrationManager::instance;
bool VibrationManager::androidAmplitudeSupported = false;

SKY_COMPONENT(VibrationManager, "VibrationManager") {
  fields.Add("config", &VibrationManager::config);
}

void VibrationManager::Awake() {
  Singleton::SetInstance(this, instance);
  sky::Ref<VibrationManager> self(this);
  ResourceManager::Queue(
      [self] {
        // The step runs later from the queue, so it first checks that the component still exists.
        if (self) self->Init();
      },
      "VibrationManager");
}

void VibrationManager::Init() {
  const sky::HapticsDevice& device = sky::Haptics::Device();
  androidAmplitudeSupported =
      device.platformVersion >= AMPLITUDE_CONTROL_MIN_PLATFORM_VERSION && device.amplitudeControl;
}

void VibrationManager::Selection() {
  if (androidAmplitudeSupported) PlayNamed("Selection");
}
void VibrationManager::Light() {
  PlayNamed("Light");
}
void VibrationManager::Medium() {
  PlayNamed("Medium");
}
void VibrationManager::Heavy() {
  PlayNamed("Heavy");
}
void VibrationManager::Win() {
  PlayNamed("Win");
}
// Failure borrows the Medium pattern, so changing Medium in the config changes both.
void VibrationManager::Fail() {
  Medium();
}

void VibrationManager::PlayNamed(const std::string& name) {
  // Before the preferences exist the default (on) holds.
  if (Preferences::instance && !Preferences::instance->IsVibrationOn()) return;
  const VibrationConfig::Pattern* pattern = nullptr;
  if (instance && instance->config) {
    pattern = instance->config->Find(name);
  } else if (auto it = VibrationConfig::BuiltIn().find(name); it != VibrationConfig::BuiltIn().end()) {
    pattern = &it->second;
  }
  if (pattern == nullptr) {
    sky::Log::Warning("VibrationManager: no vibration \"" + name + "\"");
    return;
  }
  // Heavy, with one timing of 30 and one amplitude of 255, takes the one-shot path; Win, with ten
  // of each, is played as a pattern.
  if (pattern->timings.size() == 1 && pattern->amplitudes.size() == 1) {
    sky::Haptics::Vibrate(pattern->timings.front(), pattern->amplitudes.front());
  } else {
    sky::Haptics::VibratePattern(pattern->timings, pattern->amplitudes, -1);
  }
}

}  // namespace sky
