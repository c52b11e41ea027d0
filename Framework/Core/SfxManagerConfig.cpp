/*
 * Exposes the config's fields to authored data and finds a sound group by a linear search.
 */
#include "Framework/Core/SfxManagerConfig.h"

#include "engine/data/Registry.h"

namespace sky {

SKY_STRUCT(SfxManagerConfig) {
  fields.Add("audioMixerGroup", &SfxManagerConfig::audioMixerGroup)
      .Add("soundGroups", &SfxManagerConfig::soundGroups);
}

std::shared_ptr<const SfxConfig> SfxManagerConfig::FindGroup(
    const std::shared_ptr<const SfxManagerConfig>& config, const std::string& groupId) {
  if (!config) return nullptr;
  // With duplicate ids the first group wins; the result points into the config, so nothing is
  // copied.
  for (const SfxConfig& group : config->soundGroups)
    if (group.id == groupId) return std::shared_ptr<const SfxConfig>(config, &group);
  return nullptr;
}

}  // namespace sky
