#pragma once
// The sound manager's settings: the mixer group every effect voice plays through (its mixer exposes
// "SfxVolume"), and the sound groups authored with the game, which features register when they need them.
#include <memory>
#include <string>
#include <vector>

#include "Framework/Core/SfxConfig.h"

namespace sky {
template <class T>
class FieldTable;

struct SfxManagerConfig {
  // A group of the game's mixer by name or path ("Sfx", "Master/Sfx").
  std::string audioMixerGroup = "Sfx";
  std::vector<SfxConfig> soundGroups;

  // The authored group `groupId` of `config`, sharing the asset's lifetime; null when there is none.
  [[nodiscard]] static std::shared_ptr<const SfxConfig> FindGroup(
      const std::shared_ptr<const SfxManagerConfig>& config, const std::string& groupId);

  static void Describe(sky::FieldTable<SfxManagerConfig>& fields);
};

}  // namespace sky
