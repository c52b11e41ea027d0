/*
 * Binds the progression settings to their authored names and gives other code one place to read
 * them. Awake makes the component the shared instance, and Config looks that instance up again on
 * each call, so callers need no null check of their own.
 */
#include "Framework/Progression/ProgressionConfig.h"

#include "Framework/Core/Singleton.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"

sky::Ref<Progression> Progression::instance;

SKY_STRUCT(ProgressionConfig) {
  fields.Add("overrideLevel", &ProgressionConfig::overrideLevel)
      .Add("overrideBonusLevel", &ProgressionConfig::overrideBonusLevel)
      .Add("commonLevelCount", &ProgressionConfig::commonLevelCount)
      .Add("bonusLevelCount", &ProgressionConfig::bonusLevelCount)
      .Add("uniqueLevels", &ProgressionConfig::uniqueLevels)
      .Add("minLevelsPerBonus", &ProgressionConfig::minLevelsPerBonus)
      .Add("maxLevelsPerBonus", &ProgressionConfig::maxLevelsPerBonus)
      .Add("rateOfferLevel", &ProgressionConfig::rateOfferLevel);
}

SKY_COMPONENT(Progression, "Progression") {
  fields.Add("config", &Progression::config);
}

void Progression::Awake() {
  Singleton::SetInstance(this, instance);
  if (!config)
    sky::Log::Warning("Progression has no configuration asset; no level templates are known", this);
}

// Falls back when there is no instance or its asset is not set. The fallback is a function-local
// static because the result is a reference, which must outlive the call.
const ProgressionConfig& Progression::Config() {
  static const ProgressionConfig defaults;
  if (Progression* progression = instance.Get(); progression != nullptr && progression->config)
    return *progression->config;
  return defaults;
}
