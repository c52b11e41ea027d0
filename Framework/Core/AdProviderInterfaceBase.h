#pragma once
// The ad manager's one way to the ad network: an adapter that maps the manager's zone names to the network's
// ad units, loads and shows banners, interstitials and rewarded ads, reports every outcome through the
// callbacks it was given (on the main thread), and answers the policy questions that shape the manager's
// pacing. The game's adapter derives from this; the base answers the policy questions as an aggressive
// adapter with one interstitial zone does.
#include <string>

#include "Framework/Core/AdTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {

class AdProviderInterfaceBase : public Component {
 public:
  static constexpr float NON_AGGRESSIVE_DELAY = 180;           // s
  static constexpr float MANUAL_BANNER_REFRESH_INTERVAL = 60;  // s

  static Ref<AdProviderInterfaceBase> instance;

  void Awake() override;

  virtual void Init() {}
  virtual void LoadRewardedAd(const std::string& zone, AdLoadedCallback success,
                              AdFailedCallback failure) = 0;
  // `zone` is the public zone name, `internalZoneName` the slot, `data` the slot's loaded ad object.
  virtual void ShowRewardedAd(const std::string& zone, const std::string& internalZoneName,
                              AdOutcomeCallback reward, AdOutcomeCallback failure,
                              AdOutcomeCallback incomplete, AdObject data) = 0;
  virtual void LoadInterstitialAd(const std::string& zone, AdLoadedCallback success,
                                  AdFailedCallback failure) = 0;
  virtual void ShowInterstitialAd(const std::string& zone, AdObject data) = 0;
  virtual void ShowBannerAd(const std::string& zone, AdBannerLoadedCallback success,
                            AdFailedCallback failure) = 0;
  virtual void HideBannerAd(const std::string& zone) = 0;
  [[nodiscard]] virtual std::string GetZoneId(const std::string& zone) = 0;

  [[nodiscard]] virtual bool HasMultipleInterstitialZones() { return false; }
  [[nodiscard]] virtual bool IsAggressive() { return true; }
  [[nodiscard]] virtual float GetNonAggressiveDelay() { return NON_AGGRESSIVE_DELAY; }
  [[nodiscard]] virtual bool IsKillSwitchEnabled() { return true; }
  [[nodiscard]] virtual bool RequiresManualBannerRefresh() { return false; }
  [[nodiscard]] virtual float GetManualBannerRefreshInterval() { return MANUAL_BANNER_REFRESH_INTERVAL; }
  [[nodiscard]] virtual bool IsUserWaitingForRewardedAdOk() { return false; }
};

}  // namespace sky
