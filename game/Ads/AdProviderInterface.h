#pragma once
// The game's ad network adapter, over the house ads SDK. It maps the ad manager's zones to ad units, loads
// and shows banners, interstitials and rewarded ads, and hands every SDK event, which arrives on the SDK's
// worker thread, to the main loop before it touches anything: the ad manager's callbacks run on the main
// thread only. It owns the SDK and the house-ad screen, moves the SDK's clock once per frame, and offers
// the developer commands "ads.fill RATE", "ads.latency SECONDS" and "ads.fail on|off".
//
// Every failure it reports carries TRY_LATER. Before the SDK has finished initialising every load fails at
// once. A rewarded ad ends in exactly one outcome: reward (its countdown ran out, even if it is then
// closed), incomplete (closed before), or failure (it could not be shown).
#include <memory>
#include <string>

#include "Framework/Core/AdProviderInterfaceBase.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/data/ResourceRef.h"
#include "engine/services/AdsSdk.h"
#include "game/Ads/AdProviderConfig.h"

namespace sky {

class HouseAdPresenter;

class AdProviderInterface : public AdProviderInterfaceBase {
 public:
  static constexpr const char* CONSOLE_NAMESPACE = "ads";
  // The SDK's reward and close events reach the ad manager this long after they were handed over.
  static constexpr float REWARDED_EVENT_DELAY = 0.05f;
  static constexpr const char* MEDIATION_NETWORKS[] = {"HouseVideo", "HouseDisplay"};

  // Authored: "config": "Configs/AdProviderConfig".
  AssetRef<AdProviderConfig> config;

  bool sdkInitialized = false;
  bool rewardedAdRewardSuccess = false;
  std::shared_ptr<SdkAd> bottomBanner;

  static void Describe(FieldTable<AdProviderInterface>& fields);
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void Init() override;
  void LoadRewardedAd(const std::string& zone, AdLoadedCallback success, AdFailedCallback failure) override;
  void ShowRewardedAd(const std::string& zone, const std::string& internalZoneName, AdOutcomeCallback reward,
                      AdOutcomeCallback failure, AdOutcomeCallback incomplete, AdObject data) override;
  void LoadInterstitialAd(const std::string& zone, AdLoadedCallback success,
                          AdFailedCallback failure) override;
  void ShowInterstitialAd(const std::string& zone, AdObject data) override;
  void ShowBannerAd(const std::string& zone, AdBannerLoadedCallback success,
                    AdFailedCallback failure) override;
  void HideBannerAd(const std::string& zone) override;
  [[nodiscard]] std::string GetZoneId(const std::string& zone) override;

  // The network's behaviour; a value out of range is refused (logged) and nothing changes.
  bool SetFillRate(float rate);
  bool SetLatency(float seconds);
  void SetFailure(bool fail);

  [[nodiscard]] const std::shared_ptr<AdsSdk>& sdk() const { return sdk_; }
  [[nodiscard]] HouseAdPresenter* presenter() const { return presenter_.Get(); }

 private:
  // Wraps a main-thread action as an SDK event handler: called on the worker, it only posts the action.
  [[nodiscard]] std::function<void()> OnMainThread(std::function<void()> action) const;
  [[nodiscard]] std::function<void(const std::string&)> OnMainThreadWithReason(
      std::function<void()> action) const;
  void RegisterConsoleCommands();
  // Runs `call` after REWARDED_EVENT_DELAY, on the ad manager's object (or this one without a manager).
  void AfterRewardedEventDelay(std::function<void()> call);

  std::shared_ptr<AdsSdk> sdk_;
  std::weak_ptr<MainThreadQueue> mainThread_;
  Ref<HouseAdPresenter> presenter_;
};

}  // namespace sky
