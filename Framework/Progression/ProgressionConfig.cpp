/*
 * Registers the fields of the level layout asset and gives readers a copy of it with its integers
 * brought into range. Progression::Config() is the way in: it finds the current component,
 * compares its asset with the values last checked, and runs CheckedProgressionConfig again only
 * when they differ. Corrections go into the component's own copy, so the authored asset stays as
 * written, and they are logged only on such a recheck.
 */
#include "Framework/Progression/ProgressionConfig.h"

#include <algorithm>

#include "Framework/Core/Singleton.h"
#include "Framework/Progression/ProgressionLimits.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"

namespace sky {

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

namespace {

// Authored field, its range; values outside are clamped and reported (the checker refuses them).
struct IntLimit {
  const char* field;
  int ProgressionConfig::*member;
  int minimum;
  int maximum;
};

// Each row pairs a field with its inclusive range through a member pointer, so one loop can clamp
// them all. The two override levels have no row and pass through unchanged.
constexpr IntLimit INT_LIMITS[] = {
    {"commonLevelCount", &ProgressionConfig::commonLevelCount, 0, sky::MAX_COMMON_LEVEL_COUNT},
    {"bonusLevelCount", &ProgressionConfig::bonusLevelCount, 0, sky::MAX_BONUS_LEVEL_COUNT},
    {"minLevelsPerBonus", &ProgressionConfig::minLevelsPerBonus, 0, sky::MAX_LEVELS_PER_BONUS},
    {"maxLevelsPerBonus", &ProgressionConfig::maxLevelsPerBonus, 0, sky::MAX_LEVELS_PER_BONUS},
    {"rateOfferLevel", &ProgressionConfig::rateOfferLevel, sky::MIN_LEVEL_NUMBER, sky::MAX_LEVEL_NUMBER},
};

}  // namespace

ProgressionConfig CheckedProgressionConfig(const ProgressionConfig& authored,
                                           std::vector<std::string>& clamped) {
  ProgressionConfig checked = authored;
  for (const IntLimit& limit : INT_LIMITS) {
    int& value = checked.*limit.member;
    const int bounded = std::clamp(value, limit.minimum, limit.maximum);
    // Only changed values are reported: a commonLevelCount of 12000 becomes 10000 with a message,
    // while 50 passes silently.
    if (bounded == value) continue;
    clamped.push_back(std::string(limit.field) + " " + std::to_string(value) + " is outside " +
                      std::to_string(limit.minimum) + ".." + std::to_string(limit.maximum) + "; using " +
                      std::to_string(bounded));
    value = bounded;
  }
  // Must follow the clamping loop: both bounds are in range by now, so raising the maximum to the
  // minimum keeps it in range. Authored 5 and 3 become 5 and 5; authored 2000 and 1500 are both
  // already 1000 here and need no repair.
  if (checked.maxLevelsPerBonus < checked.minLevelsPerBonus) {
    clamped.push_back("maxLevelsPerBonus " + std::to_string(checked.maxLevelsPerBonus) +
                      " is below minLevelsPerBonus; using " + std::to_string(checked.minLevelsPerBonus));
    checked.maxLevelsPerBonus = checked.minLevelsPerBonus;
  }
  if (checked.uniqueLevels.size() > static_cast<size_t>(sky::MAX_UNIQUE_LEVEL_ENTRIES)) {
    clamped.push_back("uniqueLevels lists " + std::to_string(checked.uniqueLevels.size()) +
                      " entries; only the first " + std::to_string(sky::MAX_UNIQUE_LEVEL_ENTRIES) +
                      " are used");
    checked.uniqueLevels.resize(static_cast<size_t>(sky::MAX_UNIQUE_LEVEL_ENTRIES));
  }
  return checked;
}

const ProgressionConfig& Progression::Config() {
  static const ProgressionConfig defaults;
  Progression* progression = instance.Get();
  if (progression == nullptr || !progression->config) return defaults;
  const ProgressionConfig& authored = *progression->config;
  // Compared by value, so an asset edited in place is noticed on the next call. The flag forces
  // the first pass, before checkedFrom_ holds anything authored.
  if (!progression->checkedOnce_ || !(progression->checkedFrom_ == authored)) {
    std::vector<std::string> clamped;
    progression->checked_ = sky::CheckedProgressionConfig(authored, clamped);
    progression->checkedFrom_ = authored;
    progression->checkedOnce_ = true;
    for (const std::string& problem : clamped)
      sky::Log::Warning("ProgressionConfig: " + problem, progression);
  }
  // The reference points into the component, and a later recheck overwrites the values behind it;
  // copy what must stay fixed.
  return progression->checked_;
}

}  // namespace sky
