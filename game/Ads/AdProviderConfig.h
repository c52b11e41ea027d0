#pragma once
// The adapter's settings ("Configs/AdProviderConfig"): the ad units the zones map to, the test-mode switch
// and test units (which the mapping does not use), how the house network behaves (fill rate, latency,
// failure) and what its cards show. Values are range-checked where the adapter reads them: one out of range
// is logged and replaced by its default.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/services/AdsSdk.h"
#include "engine/houseads/HouseAdPresenter.h"

namespace sky {

template <class T>
class FieldTable;

struct AdProviderConfig {
  std::string interstitialUnitId = "house-interstitial";
  std::string bannerUnitId = "house-banner";
  std::string rewardedUnitId = "house-rewarded";
  bool testMode = false;
  std::string testInterstitialUnitId = "house-test-interstitial";
  std::string testBannerUnitId = "house-test-banner";
  std::string testRewardedUnitId = "house-test-rewarded";

  float fillRate = 1;           // [0, 1]
  float latencySeconds = 0.5f;  // [0, AdsSdkSettings::MAX_LATENCY_SECONDS]
  bool fail = false;
  int32_t seed = 1;  // of the fill decisions
  std::vector<HouseAdCreative> creatives;

  static void Describe(FieldTable<AdProviderConfig>& fields);
};

// The network settings of `config`, each value out of range logged (naming `source`) and replaced by its
// default.
[[nodiscard]] AdsSdkSettings CheckedNetworkSettings(const AdProviderConfig& config,
                                                    const std::string& source);

}  // namespace sky
