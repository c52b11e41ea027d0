/*
 * Reads the ad pacing settings at Awake into a checked copy, leaving the asset itself unchanged.
 * Each value is checked on its own, so a bad interval does not cost a good video interval.
 */
#include "Framework/Core/AdConfig.h"

#include <cmath>

#include "Framework/Core/Singleton.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"

namespace sky {

Ref<AdConfigBase> AdConfigBase::instance;

SKY_STRUCT(AdConfig) {
  fields.Add("interstitialAdInterval", &AdConfig::interstitialAdInterval)
      .Add("interstitialAdVideoInterval", &AdConfig::interstitialAdVideoInterval);
}

SKY_COMPONENT(AdConfigBase, "AdConfigBase") {
  fields.Add("config", &AdConfigBase::config);
}

AdConfig CheckedAdConfig(const AdConfig& raw, const std::string& source) {
  const AdConfig defaults;
  AdConfig checked = raw;
  // The finite test is needed because NaN compares false with both bounds and would pass as in
  // range. Both ends are allowed: 3600 is kept, while 3601 or -1 becomes the default 0.
  if (!std::isfinite(raw.interstitialAdInterval) || raw.interstitialAdInterval < 0 ||
      raw.interstitialAdInterval > AdConfig::MAX_INTERSTITIAL_AD_INTERVAL) {
    Log::Warning(source + ": interstitialAdInterval " + std::to_string(raw.interstitialAdInterval) +
                 " is outside 0.." +
                 std::to_string(static_cast<int>(AdConfig::MAX_INTERSTITIAL_AD_INTERVAL)) + " s; using " +
                 std::to_string(defaults.interstitialAdInterval));
    checked.interstitialAdInterval = defaults.interstitialAdInterval;
  }
  if (raw.interstitialAdVideoInterval < 1 ||
      raw.interstitialAdVideoInterval > AdConfig::MAX_INTERSTITIAL_AD_VIDEO_INTERVAL) {
    Log::Warning(source + ": interstitialAdVideoInterval " + std::to_string(raw.interstitialAdVideoInterval) +
                 " is outside 1.." + std::to_string(AdConfig::MAX_INTERSTITIAL_AD_VIDEO_INTERVAL) +
                 "; using " + std::to_string(defaults.interstitialAdVideoInterval));
    checked.interstitialAdVideoInterval = defaults.interstitialAdVideoInterval;
  }
  return checked;
}

void AdConfigBase::Awake() {
  Singleton::SetInstance(this, instance);
  checked_ = config ? CheckedAdConfig(*config, "Configs/AdConfig") : AdConfig{};
}

float AdConfigBase::GetInterstitialAdInterval() const {
  return config ? checked_.interstitialAdInterval : INTERSTITIAL_AD_INTERVAL;
}

// Needs no test of config: without an asset, or before Awake, checked_ holds the struct's default
// of 2.
int AdConfigBase::GetInterstitialAdVideoInterval() const {
  return checked_.interstitialAdVideoInterval;
}

}  // namespace sky
