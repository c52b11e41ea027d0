#pragma once
// The one place through which the game shows network advertising. It keeps up to three rewarded ads and one
// interstitial loaded in the background, keeps a banner at the bottom of the screen (held back on
// cross-promotion levels), decides whether an interstitial is shown when a level is set up, runs the
// rewarded flow for every rewarded button, and turns ad errors into short messages for the player. It
// reaches the network only through AdProviderInterfaceBase::instance, and everything it does runs on the
// main loop, in routines that wait in real time.
//
//   AdManager::instance->ShowRewardedAd("skip-level", [] { /* reward */ }, [] { /* button back to normal */
//   });
//
// The UI is reached through one seam, SetUiInvoker: the main UI manager's named operations "ShowMessage"
// (one text), "OnAdRequested" and "OnAdRequestOver". Without an invoker each call is only logged.
//
// Beyond the rules every ad manager follows, a few faults are kept out: a second rewarded request while one
// is under way is refused (its failure callback runs) instead of racing the first; callbacks of a screen
// that is gone are not called; a rewarded ad that never reports back ends as not watched after
// REWARDED_AD_SHOW_TIMEOUT; interstitial and banner loads that never answer are abandoned after
// AD_LOAD_REQUEST_TIMEOUT like rewarded ones; and a late answer to an abandoned request is ignored.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Framework/Core/AdTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace sky {

template <class T>
class FieldTable;
class AdProviderInterfaceBase;

class AdManager : public Component {
 public:
  using AdError = sky::AdError;

  // Times in seconds of real time.
  static constexpr int DEFAULT_INTERSTITIAL_AD_VIDEO_INTERVAL = 2;
  static constexpr float INTERSTITIAL_AD_LOAD_TRY_INTERVAL = 5;
  static constexpr float REWARDED_AD_LOAD_USER_TIMEOUT = 3;
  static constexpr float REWARDED_AD_LOAD_TRY_INTERVAL = 5.5f;
  static constexpr float REWARDED_AD_LOAD_REQUEST_TIMEOUT = 20;
  static constexpr float BANNER_AD_LOAD_TRY_INTERVAL = 5;
  static constexpr float REWARDED_AD_INTERSTITIAL_DISABLE_EXTRA_DURATION = 0;
  static constexpr float FIRST_INTERSTITIAL_AD_EXTRA_INTERVAL = 0;
  static constexpr int MAX_INTERSTITIAL_AD_ZONE_TRY_COUNT = 4;
  static constexpr const char* AD_ZONE_ID_UNDEFINED = "undefined";
  static constexpr int REWARDED_ZONE_COUNT = 3;
  static constexpr float INTERSTITIAL_LEAD_IN = 0.3f;
  static constexpr float INTERSTITIAL_PLAYING_DURATION = 0.5f;
  static constexpr float REWARDED_SLOT_RELOAD_DELAY = 0.3f;
  // Interstitial and banner loads still pending after this long are abandoned, as rewarded ones are.
  static constexpr float AD_LOAD_REQUEST_TIMEOUT = REWARDED_AD_LOAD_REQUEST_TIMEOUT;
  // A rewarded ad that has not reported back this long after it was shown counts as not watched.
  static constexpr float REWARDED_AD_SHOW_TIMEOUT = 120;

  static constexpr const char* INTERSTITIAL_ZONE = "interstitial";
  static constexpr const char* INTERSTITIAL_VIDEO_ZONE = "interstitial-video";
  static constexpr const char* BANNER_ZONE = "banner";
  static constexpr const char* REMOTE_AD_MAX = "ad_max";
  static constexpr const char* CONSOLE_NAMESPACE = "ads";
  static constexpr const char* CONSOLE_ZONE = "console";

  struct RewardedAdZoneState {
    enum class State { IDLE = 0, LOADING = 1, READY = 2 };
    State state = State::IDLE;
    AdObject loadedAdHandle;
    float loadStartTime = 0;
    int64_t request = 0;  // the latest load request; answers to older ones are stale
  };

  // The main UI manager's named operations: (name, parameters).
  using UiInvoker =
      std::function<void(const std::string& methodName, const std::vector<std::any>& parameters)>;
  // The remote value lookup: (key, default) -> value.
  using RemoteValueLookup = std::function<std::string(const std::string& key, const std::string& fallback)>;

  static Ref<AdManager> instance;

  // ---- state, as the Parts name it ------------------------------------------------------------------------
  float interstitialAdInterval = 0;
  int sessionInterstitialAdCount = 0;
  int sessionInterstitialAdSkipCount = 0;
  int currentInterstitialAdZoneTryCount = 0;
  bool interstitialAdReady = false;
  bool interstitialAdLoading = false;
  bool interstitialAdPlaying = false;
  AdObject interstitialAdHandle;
  std::string currentInterstitialAdZone;
  std::function<void()> rewardedAdSuccessCallback;
  std::function<void()> rewardedAdFailureCallback;
  float interstitialTimerStart = -1;
  bool bannerAdLoading = false;
  bool bannerAdVisible = false;
  bool rewardedAdInterstitialDisableActive = false;
  bool gameStarted = false;
  int initCount = 0;
  bool overrideHideBannerAd = false;
  std::map<std::string, RewardedAdZoneState> rewardedAdZoneStates;
  int interstitialAdVideoInterval = DEFAULT_INTERSTITIAL_AD_VIDEO_INTERVAL;

  static void Describe(FieldTable<AdManager>& fields);
  void Awake() override;

  // The loading step: zones and slots, the interval, the adapter's Init, the loading routines, listeners.
  void Init();

  // ---- what other parts call ------------------------------------------------------------------------------
  [[nodiscard]] static bool AreAdsEnabled();
  [[nodiscard]] static bool AreBannerAdsEnabled();
  [[nodiscard]] bool IsRewardedAdReady() const;
  // The rewarded flow. `success` runs when the reward is earned; `failure`, when given, when no ad becomes
  // ready in time, the ad cannot be shown, or it is closed before the reward. With an `owner` (the screen
  // that asks), neither runs once the owner is gone.
  void ShowRewardedAd(const std::string& zoneName, std::function<void()> success,
                      std::function<void()> failure = {});
  void ShowRewardedAd(const std::string& zoneName, std::function<void()> success,
                      std::function<void()> failure, const Object* owner);
  [[nodiscard]] bool IsRewardedAdInProgress() const { return rewardedInProgress_; }
  [[nodiscard]] bool ShouldShowInterstitialAd() const;
  void ShowInterstitialAdBetweenLevels();
  void ShowIntersitialAd();
  [[nodiscard]] float GetInterstitialAdInterval() const;
  [[nodiscard]] float GetTimeSinceLastInterstitial() const;
  void HideBannerAd();
  [[nodiscard]] static bool IsLessAggressiveAdsOn();
  [[nodiscard]] static bool IsLessAggressiveAdsDelayOver();
  [[nodiscard]] static std::string GetAdZoneNameCamelCase(const std::string& zoneId);
  [[nodiscard]] static std::string RewardedSlotName(int index);

  // The adapter's outcome callbacks of the rewarded ad being shown.
  void OnAdRewardSuccessful(const std::string& zone);
  void OnAdRewardFail(const std::string& zone);
  void OnAdRewardIncomplete(const std::string& zone);

  // ---- seams ----------------------------------------------------------------------------------------------
  static void SetUiInvoker(UiInvoker invoker);
  static void SetRemoteValueLookup(RemoteValueLookup lookup);

 private:
  [[nodiscard]] static AdProviderInterfaceBase* Adapter();
  [[nodiscard]] static float Now();
  static void InvokeUi(const std::string& methodName, const std::vector<std::any>& parameters = {});
  static void ShowMessage(AdError error);
  // Runs an adapter call; false when it threw, which is logged.
  bool Guarded(const char* what, const std::function<void()>& call);

  // Rewarded slots.
  Routine RewardedSlotRoutine(std::string slot);
  void CheckRewardedSlot(const std::string& slot);
  void LoadRewardedSlot(const std::string& slot);
  void OnRewardedSlotLoaded(const std::string& slot, int64_t request, AdObject ad);
  void OnRewardedSlotFailed(const std::string& slot, int64_t request);
  [[nodiscard]] std::vector<std::string> ReadySlots() const;

  // The rewarded flow.
  Routine RewardedShowRoutine(std::string zone, int64_t flow);
  void EndRewardedFlow(bool rewarded);
  void RewardOutcome(const std::string& zone, int64_t flow, int outcome);

  // Interstitials.
  Routine InterstitialLoadRoutine();
  void RequestInterstitial();
  void OnInterstitialLoaded(const std::string& zone, int64_t request, AdObject ad);
  void OnInterstitialFailed(const std::string& zone, int64_t request);
  [[nodiscard]] bool ShouldNextInterstitialAdBeVideo(int extra) const;
  Routine InterstitialShowRoutine(bool leadIn);

  // Banner.
  Routine BannerRoutine();
  void RequestBanner();
  void StartBannerRoutine();

  void RegisterConsoleCommands();

  // Events.
  void OnLevelSetUp();
  void ApplyBannerHoldBack();
  void OnRemoteConfigReceived();

  bool initialized_ = false;
  bool adapterMissingLogged_ = false;
  int64_t nextRequest_ = 0;
  int64_t interstitialRequest_ = 0;
  float interstitialLoadStartTime_ = 0;
  int64_t bannerRequest_ = 0;
  float bannerLoadStartTime_ = 0;
  RoutineHandle bannerRoutine_;
  // The rewarded flow under way: its number, so outcomes of an earlier one are told apart.
  bool rewardedInProgress_ = false;
  int64_t rewardedFlow_ = 0;
  Ref<Object> rewardedOwner_;
  bool rewardedHasOwner_ = false;
  std::string rewardedZone_;
};

}  // namespace sky
