#pragma once
// Haptic feedback by name, gated by the player's vibration preference. The light selection tick needs a
// vibrator that controls its amplitude (platform version above 25 and the device says so); the rest play
// on any device.
#include <string>

#include "Framework/Core/VibrationConfig.h"
#include "engine/core/Component.h"
#include "engine/data/ResourceRef.h"

namespace sky {
template <class T>
class FieldTable;

class VibrationManager : public sky::Component {
 public:
  static constexpr int AMPLITUDE_CONTROL_MIN_PLATFORM_VERSION = 26;

  static sky::Ref<VibrationManager> instance;
  static bool androidAmplitudeSupported;

  // Authored: "config": "Configs/VibrationConfig".
  sky::AssetRef<VibrationConfig> config;

  static void Describe(sky::FieldTable<VibrationManager>& fields);
  void Awake() override;
  // The loading step: asks the device about amplitude control.
  void Init();

  static void Selection();
  static void Light();
  static void Medium();
  static void Heavy();
  static void Win();
  static void Fail();

 private:
  static void PlayNamed(const std::string& name);
};

}  // namespace sky
