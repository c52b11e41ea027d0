/*
 * Names the config's fields for data files and turns the config into network settings the SDK
 * accepts.
 */
#include "game/Ads/AdProviderConfig.h"

#include "engine/core/Log.h"
#include "engine/data/Registry.h"

namespace sky {

SKY_STRUCT(AdProviderConfig) {
  fields.Add("interstitialUnitId", &AdProviderConfig::interstitialUnitId)
      .Add("bannerUnitId", &AdProviderConfig::bannerUnitId)
      .Add("rewardedUnitId", &AdProviderConfig::rewardedUnitId)
      .Add("testMode", &AdProviderConfig::testMode)
      .Add("testInterstitialUnitId", &AdProviderConfig::testInterstitialUnitId)
      .Add("testBannerUnitId", &AdProviderConfig::testBannerUnitId)
      .Add("testRewardedUnitId", &AdProviderConfig::testRewardedUnitId)
      .Add("fillRate", &AdProviderConfig::fillRate)
      .Add("latencySeconds", &AdProviderConfig::latencySeconds)
      .Add("fail", &AdProviderConfig::fail)
      .Add("seed", &AdProviderConfig::seed)
      .Add("creatives", &AdProviderConfig::creatives);
}

// Adds one value at a time to settings that start out as defaults, so an error from the check can
// be blamed on the value just added. With fillRate 1.5 and latencySeconds 2, the first check fails
// and fillRate goes back to 1; the second then sees a valid fill rate and keeps the 2.
AdsSdkSettings CheckedNetworkSettings(const AdProviderConfig& config, const std::string& source) {
  const AdsSdkSettings defaults;
  AdsSdkSettings settings;
  settings.fail = config.fail;
  settings.fillRate = config.fillRate;
  if (std::string error = CheckAdsSdkSettings(settings); !error.empty()) {
    Log::Warning(source + ": fillRate " + std::to_string(config.fillRate) + ": " + error + "; using " +
                 std::to_string(defaults.fillRate));
    // Has to be put right before the next check, which would otherwise report this error against
    // latencySeconds.
    settings.fillRate = defaults.fillRate;
  }
  settings.latencySeconds = config.latencySeconds;
  if (std::string error = CheckAdsSdkSettings(settings); !error.empty()) {
    Log::Warning(source + ": latencySeconds " + std::to_string(config.latencySeconds) + ": " + error +
                 "; using " + std::to_string(defaults.latencySeconds));
    settings.latencySeconds = defaults.latencySeconds;
  }
  return settings;
}

}  // namespace sky
