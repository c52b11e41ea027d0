/*
 * Runs the game's ads through the adapter: routines keep ads loaded, and level events decide when
 * an interstitial shows and when the banner is held back. Awake queues Init, which sets up the
 * rewarded slots, reads the pacing settings, initialises the adapter and then starts the other
 * routines and the listeners. Routines, adapter answers and event handlers share the ready,
 * loading, playing and visible flags, which settle who may act next. Interstitial and banner
 * requests carry a number, so that a late answer to an abandoned request changes nothing.
 */
#include "Framework/Core/AdManager.h"

#include <exception>
#include <utility>

#include "Framework/Core/AdConfig.h"
#include "Framework/Core/AdPacing.h"
#include "Framework/Core/AdProviderInterfaceBase.h"
#include "Framework/Core/Analytics.h"
#include "Framework/Core/App.h"
#include "Framework/Core/ConsoleRegistry.h"
#include "Framework/Core/DebugConsole.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/MessageManager.h"
#include "Framework/Core/ResourceManager.h"
#include "Framework/Core/Singleton.h"
#include "Framework/Core/UiManagerBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"

namespace sky {

Ref<AdManager> AdManager::instance;

SKY_COMPONENT(AdManager, "AdManager") {}

namespace {

// A function-local static exists from its first use, so an invoker can be set before there is an
// AdManager, and it stays set when a manager goes.
AdManager::UiInvoker& UiInvokerSlot() {
  static AdManager::UiInvoker invoker;
  return invoker;
}

AdManager::RemoteValueLookup& RemoteValueSlot() {
  static AdManager::RemoteValueLookup lookup;
  return lookup;
}

void ReportInterstitial(const std::string& step) {
  Analytics::SendCustomEvent("Monetization", "InterstitialAd", step, 1);
}

}  // namespace

// ---- set-up ---------------------------------------------------------------------------------------------

void AdManager::Awake() {
  Singleton::SetInstance(this, instance);
  Ref<AdManager> self(this);
  ResourceManager::Queue(
      [self] {
        // The queue may run this after the component has been destroyed, so the closure holds a
        // Ref and tests it instead of capturing this.
        if (self) self->Init();
      },
      "AdManager");
}

void AdManager::Init() {
  // A second call must do nothing, or each routine would run twice and each event would be handled
  // twice.
  if (initialized_) return;
  initialized_ = true;
  // All slot states are in place before the first slot routine starts, so no routine meets a map
  // that is still being filled.
  for (int i = 1; i <= REWARDED_ZONE_COUNT; ++i)
    rewardedAdZoneStates[RewardedSlotName(i)] = RewardedAdZoneState{};
  // Before the adapter is initialised these first requests are refused; the slots try again on schedule.
  for (int i = 1; i <= REWARDED_ZONE_COUNT; ++i)
    StartRoutine(RewardedSlotRoutine(RewardedSlotName(i)));
  if (AdConfigBase* config = AdConfigBase::instance.Get()) {
    interstitialAdInterval = config->GetInterstitialAdInterval();
    interstitialAdVideoInterval = config->GetInterstitialAdVideoInterval();
  } else {
    interstitialAdInterval = AdConfigBase::INTERSTITIAL_AD_INTERVAL;
  }
  if (AdProviderInterfaceBase* adapter = Adapter()) Guarded("Init", [&] { adapter->Init(); });
  StartRoutine(InterstitialLoadRoutine());
  StartBannerRoutine();
  EventManager::Listen<Events::Core::Init>(this, [this] { OnLevelSetUp(); });
  EventManager::Listen<Events::Progression::Start>(this, [this] { gameStarted = true; });
  EventManager::Listen<Events::Analytics::RemoteConfigReceived>(this, [this] { OnRemoteConfigReceived(); });
  RegisterConsoleCommands();
}

void AdManager::RegisterConsoleCommands() {
  ConsoleRegistry& console = DebugConsole::Registry();
  console.AddCommand(this, CONSOLE_NAMESPACE, "rewarded", "Runs the rewarded flow as a rewarded button would",
                     [this] {
                       ShowRewardedAd(
                           CONSOLE_ZONE, [] { Log::Info("Ads: the console's rewarded ad was watched"); },
                           [] { Log::Info("Ads: the console's rewarded ad was not watched"); });
                     });
  // Goes straight to the show routine: neither the pacing test of ShouldShowInterstitialAd nor the
  // lead-in wait applies here.
  console.AddCommand(this, CONSOLE_NAMESPACE, "interstitial",
                     "Shows the loaded interstitial, if there is one", [this] { ShowIntersitialAd(); });
}

std::string AdManager::RewardedSlotName(int index) {
  return "rewarded-" + std::to_string(index);
}

AdProviderInterfaceBase* AdManager::Adapter() {
  return AdProviderInterfaceBase::instance.Get();
}

// Real time, so load timeouts and ad intervals go on counting while game time is slowed or
// stopped.
float AdManager::Now() {
  return Time::realtimeSinceStartup();
}

// Keeps an exception of the adapter from leaving the routine or event handler that made the call.
// The call runs before Guarded returns, so the lambdas passed in may capture locals by reference;
// the answer callbacks handed on to the adapter can run later and must hold copies and a Ref
// instead.
bool AdManager::Guarded(const char* what, const std::function<void()>& call) {
  try {
    call();
    return true;
  } catch (const std::exception& error) {
    Log::Warning(std::string("AdManager: the ad adapter's ") + what + " failed: " + error.what(), this);
  } catch (...) {
    Log::Warning(std::string("AdManager: the ad adapter's ") + what + " failed", this);
  }
  return false;
}

// ---- seams ----------------------------------------------------------------------------------------------

void AdManager::SetUiInvoker(UiInvoker invoker) {
  UiInvokerSlot() = std::move(invoker);
}

void AdManager::SetRemoteValueLookup(RemoteValueLookup lookup) {
  RemoteValueSlot() = std::move(lookup);
}

void AdManager::InvokeUi(const std::string& methodName, const std::vector<std::any>& parameters) {
  if (const UiInvoker& invoker = UiInvokerSlot()) {
    invoker(methodName, parameters);
    return;
  }
  // Without a test's invoker the calls go where every module reaches the UI: the main UI manager.
  if (UiManagerBase* ui = UiManagerBase::Main()) {
    ui->Invoke(methodName, parameters);
    return;
  }
  std::string line = "AdManager: UI call \"" + methodName + "\"";
  if (!parameters.empty()) {
    // any_cast by pointer gives null for another type, so a first parameter that is not exactly a
    // std::string is left out of the line.
    if (const auto* text = std::any_cast<std::string>(&parameters.front())) line += " \"" + *text + "\"";
  }
  Log::Info(line + " (no UI manager connected)");
}

void AdManager::ShowMessage(AdError error) {
  // Wrapped in std::string explicitly: std::any keeps the exact type it is given, and InvokeUi
  // looks for a std::string when it logs the call.
  InvokeUi("ShowMessage", {std::string(AdErrorMessage(error))});
}

// ---- configuration answers ------------------------------------------------------------------------------

bool AdManager::AreAdsEnabled() {
  return App::AreAdsEnabled();
}

bool AdManager::AreBannerAdsEnabled() {
  return App::AreBannerAdsEnabled();
}

bool AdManager::IsLessAggressiveAdsOn() {
  AdProviderInterfaceBase* adapter = Adapter();
  // Without an adapter the answer is false, so the load routines keep trying and pick up an
  // adapter that appears later.
  return adapter != nullptr && !adapter->IsAggressive();
}

bool AdManager::IsLessAggressiveAdsDelayOver() {
  AdProviderInterfaceBase* adapter = Adapter();
  const float delay = adapter != nullptr ? adapter->GetNonAggressiveDelay() : 0;
  return IsLessAggressiveDelayOver(IsLessAggressiveAdsOn(), Now(), delay);
}

std::string AdManager::GetAdZoneNameCamelCase(const std::string& zoneId) {
  return AdZoneNameCamelCase(zoneId);
}

float AdManager::GetInterstitialAdInterval() const {
  return EffectiveInterstitialInterval(
      interstitialAdInterval, rewardedAdInterstitialDisableActive, sessionInterstitialAdCount,
      REWARDED_AD_INTERSTITIAL_DISABLE_EXTRA_DURATION, FIRST_INTERSTITIAL_AD_EXTRA_INTERVAL);
}

float AdManager::GetTimeSinceLastInterstitial() const {
  return Now() - interstitialTimerStart;
}

bool AdManager::ShouldShowInterstitialAd() const {
  InterstitialPacing pacing;
  pacing.adsEnabled = AreAdsEnabled();
  pacing.lessAggressive = IsLessAggressiveAdsOn();
  pacing.interstitialReady = interstitialAdReady;
  pacing.secondsSinceLastInterstitial = GetTimeSinceLastInterstitial();
  pacing.effectiveInterval = GetInterstitialAdInterval();
  // The bonus question last, only when the rest allows an ad: a run without a level sequence then never
  // logs a missing answer.
  if (!ShouldShowInterstitial(pacing)) return false;
  // The same numbers are judged a second time, now with the bonus answer filled in.
  pacing.bonusLevel = MessageManager::Bool("IsBonusLevel");
  return ShouldShowInterstitial(pacing);
}

// ---- interstitials --------------------------------------------------------------------------------------

Routine AdManager::InterstitialLoadRoutine() {
  // Both switches are read once, as the routine starts; a change while it runs does not stop it.
  if (!AreAdsEnabled() || IsLessAggressiveAdsOn()) co_return;
  while (true) {
    if (interstitialAdLoading && Now() - interstitialLoadStartTime_ > AD_LOAD_REQUEST_TIMEOUT) {
      Log::Warning("AdManager: an interstitial load never answered; it is requested again", this);
      interstitialAdLoading = false;
      // Raising the number makes the abandoned request stale. If request 4 times out, the counter
      // goes to 5 and the next request is 6, so a late answer carrying 4 matches neither.
      ++interstitialRequest_;
    }
    // While an ad is ready, loading or playing there is nothing to request, so the routine looks
    // again each frame and loads the next one soon after the playing flag clears.
    if (interstitialAdReady || interstitialAdLoading || interstitialAdPlaying) {
      co_await NextFrame();
      continue;
    }
    RequestInterstitial();
    // Spaces out the tries, so a zone that fails at once is not requested again every frame.
    co_await WaitRealSeconds(INTERSTITIAL_AD_LOAD_TRY_INTERVAL);
  }
}

bool AdManager::ShouldNextInterstitialAdBeVideo(int extra) const {
  AdProviderInterfaceBase* adapter = Adapter();
  // The sky:: prefix reaches the free function, which the member of the same name hides.
  return sky::ShouldNextInterstitialAdBeVideo(adapter != nullptr && adapter->HasMultipleInterstitialZones(),
                                              sessionInterstitialAdCount, sessionInterstitialAdSkipCount,
                                              extra, interstitialAdVideoInterval);
}

void AdManager::RequestInterstitial() {
  AdProviderInterfaceBase* adapter = Adapter();
  if (adapter == nullptr) return;
  const std::string zone = ShouldNextInterstitialAdBeVideo(0) ? INTERSTITIAL_VIDEO_ZONE : INTERSTITIAL_ZONE;
  ReportInterstitial("Request");
  interstitialAdReady = false;
  // The flags and the request number are set before the adapter is called, because an answer given
  // during the call would otherwise be taken for a stale one. If the call throws, the loading flag
  // stays set until the timeout in InterstitialLoadRoutine clears it.
  interstitialAdLoading = true;
  interstitialLoadStartTime_ = Now();
  const int64_t request = ++interstitialRequest_;
  Ref<AdManager> self(this);
  Guarded("LoadInterstitialAd", [&] {
    adapter->LoadInterstitialAd(
        zone,
        [self, request](const std::string& loadedZone, AdObject ad) {
          if (self) self->OnInterstitialLoaded(loadedZone, request, std::move(ad));
        },
        [self, request](const std::string& failedZone, AdError) {
          if (self) self->OnInterstitialFailed(failedZone, request);
        });
  });
}

void AdManager::OnInterstitialLoaded(const std::string& zone, int64_t request, AdObject ad) {
  // The loading flag is tested besides the number, so a second answer to the same request is
  // ignored too.
  if (request != interstitialRequest_ || !interstitialAdLoading) {
    Log::Info("AdManager: a late answer to an abandoned interstitial load is ignored", this);
    return;
  }
  interstitialAdHandle = std::move(ad);
  currentInterstitialAdZone = zone;
  interstitialAdReady = true;
  interstitialAdLoading = false;
  currentInterstitialAdZoneTryCount = 0;
  ReportInterstitial("Load");
}

void AdManager::OnInterstitialFailed(const std::string&, int64_t request) {
  if (request != interstitialRequest_ || !interstitialAdLoading) return;
  interstitialAdReady = false;
  interstitialAdLoading = false;
  ++currentInterstitialAdZoneTryCount;
  AdProviderInterfaceBase* adapter = Adapter();
  // The cadence moves only when the failures in a row exceed the limit: with a limit of 2, the
  // third failure does it. A successful load sets the count back to 0.
  if (adapter == nullptr || !adapter->HasMultipleInterstitialZones() ||
      currentInterstitialAdZoneTryCount <= MAX_INTERSTITIAL_AD_ZONE_TRY_COUNT)
    return;
  // The zone keeps failing: move the cadence on to the other one.
  if (ShouldNextInterstitialAdBeVideo(0)) {
    sessionInterstitialAdSkipCount += 1;
  } else {
    int skip = 1;
    // Finds the smallest step at which the cadence reaches a video and skips that far: if steps 1
    // and 2 give no video and 3 does, the skip count grows by 3. With no hit up to 999 it grows by
    // 1.
    for (int k = 1; k <= 999; ++k) {
      if (ShouldNextInterstitialAdBeVideo(k)) {
        skip = k;
        break;
      }
    }
    sessionInterstitialAdSkipCount += skip;
  }
  currentInterstitialAdZoneTryCount = 0;
}

void AdManager::ShowInterstitialAdBetweenLevels() {
  StartRoutine(InterstitialShowRoutine(true));
}

void AdManager::ShowIntersitialAd() {
  StartRoutine(InterstitialShowRoutine(false));
}

Routine AdManager::InterstitialShowRoutine(bool leadIn) {
  if (leadIn) co_await WaitRealSeconds(INTERSTITIAL_LEAD_IN);
  ReportInterstitial("Start");
  rewardedAdInterstitialDisableActive = false;
  sessionInterstitialAdCount += 1;
  if (!interstitialAdReady) co_return;
  // Ready is cleared and playing set without a wait in between, so the load routine cannot slip in
  // a request. A second show routine that runs meanwhile finds nothing ready and ends.
  interstitialAdReady = false;
  interstitialAdPlaying = true;
  // The local keeps its hold on the ad for the whole playing wait, while the member is emptied for
  // the next load.
  AdObject handle = std::move(interstitialAdHandle);
  interstitialAdHandle.reset();
  if (AdProviderInterfaceBase* adapter = Adapter())
    Guarded("ShowInterstitialAd", [&] { adapter->ShowInterstitialAd(currentInterstitialAdZone, handle); });
  // The end of the ad is taken from a fixed wait, not from an answer of the adapter. The interval
  // to the next interstitial counts from the end of this wait.
  co_await WaitRealSeconds(INTERSTITIAL_PLAYING_DURATION);
  interstitialAdPlaying = false;
  interstitialTimerStart = Now();
}

// ---- banner ---------------------------------------------------------------------------------------------

void AdManager::StartBannerRoutine() {
  // Two banner routines would request over each other, so a running one is left to go on.
  if (bannerRoutine_.IsRunning()) return;
  bannerRoutine_ = StartRoutine(BannerRoutine());
}

Routine AdManager::BannerRoutine() {
  if (!AreBannerAdsEnabled()) co_return;
  while (true) {
    if (bannerAdVisible) {
      AdProviderInterfaceBase* adapter = Adapter();
      // A visible banner needs no more work unless the adapter wants it refreshed by hand. In that
      // case the inner loop has no exit, and the routine goes on refreshing.
      if (adapter == nullptr || !adapter->RequiresManualBannerRefresh()) co_return;
      while (true) {
        co_await WaitRealSeconds(adapter != nullptr
                                     ? adapter->GetManualBannerRefreshInterval()
                                     : AdProviderInterfaceBase::MANUAL_BANNER_REFRESH_INTERVAL);
        RequestBanner();
        // Looked up again after the wait, since the adapter may have gone or been replaced
        // meanwhile; with none, the default refresh interval is used.
        adapter = Adapter();
      }
    }
    // The routine ends while the banner is held back; ApplyBannerHoldBack starts it again.
    if (overrideHideBannerAd) co_return;
    if (bannerAdLoading && Now() - bannerLoadStartTime_ > AD_LOAD_REQUEST_TIMEOUT) {
      Log::Warning("AdManager: a banner load never answered; it is requested again", this);
      bannerAdLoading = false;
      ++bannerRequest_;
    }
    if (bannerAdLoading) {
      co_await NextFrame();
      continue;
    }
    if (!IsLessAggressiveAdsOn() || IsLessAggressiveAdsDelayOver()) RequestBanner();
    co_await WaitRealSeconds(BANNER_AD_LOAD_TRY_INTERVAL);
  }
}

void AdManager::RequestBanner() {
  AdProviderInterfaceBase* adapter = Adapter();
  if (adapter == nullptr) return;
  bannerAdLoading = true;
  // From here until the answer the banner counts as not visible, even when this is a refresh, so
  // HideBannerAd does nothing in that time and the hold-back is applied by the loaded answer
  // below.
  bannerAdVisible = false;
  bannerLoadStartTime_ = Now();
  const int64_t request = ++bannerRequest_;
  Ref<AdManager> self(this);
  Guarded("ShowBannerAd", [&] {
    adapter->ShowBannerAd(
        BANNER_ZONE,
        [self, request](const std::string&) {
          if (!self || request != self->bannerRequest_ || !self->bannerAdLoading) return;
          self->bannerAdLoading = false;
          // Set before the hold-back test, because HideBannerAd returns at once for a banner that
          // is not visible.
          self->bannerAdVisible = true;
          // Loaded while held back for a cross-promotion level: the banner waits for the next level.
          if (self->overrideHideBannerAd) self->HideBannerAd();
        },
        [self, request](const std::string&, AdError) {
          if (!self || request != self->bannerRequest_) return;
          self->bannerAdLoading = false;
          self->bannerAdVisible = false;
        });
  });
}

void AdManager::HideBannerAd() {
  if (!bannerAdVisible) return;
  if (AdProviderInterfaceBase* adapter = Adapter())
    Guarded("HideBannerAd", [&] { adapter->HideBannerAd(BANNER_ZONE); });
  bannerAdVisible = false;
}

// ---- events ---------------------------------------------------------------------------------------------

void AdManager::OnLevelSetUp() {
  // Raised first, so that the count ApplyBannerHoldBack passes on includes the level now being set
  // up.
  initCount += 1;
  LevelSetUp setUp;
  setUp.firstLevelOfRun = interstitialTimerStart == -1;
  setUp.gameStarted = gameStarted;
  // A timer of -1 has not been started: the first level starts the clock and shows no ad.
  if (setUp.firstLevelOfRun) {
    interstitialTimerStart = Now();
  } else if (gameStarted && ShouldShowInterstitialAd()) {
    ShowInterstitialAdBetweenLevels();
  }
  ApplyBannerHoldBack();
  // Cleared last, so the next set-up shows an interstitial only if a Start event came in between;
  // setting a level up twice without playing it brings no ad.
  gameStarted = false;
}

void AdManager::ApplyBannerHoldBack() {
  BannerHoldBackState state;
  state.applies = AreAdsEnabled() && AreBannerAdsEnabled() && App::IsCrossPromotionEnabled() &&
                  App::GetTargetStore() == App::Store::GOOGLE_PLAY;
  state.bannerVisible = bannerAdVisible;
  state.bannerLoading = bannerAdLoading;
  state.heldBack = overrideHideBannerAd;
  state.levelSetUpCount = initCount;
  state.crossPromotionLevelIncrement = App::GetCrossPromotionLevelIncrement();
  switch (DecideBannerHoldBack(state)) {
    case BannerHoldBack::HIDE:
      // Does nothing if no banner is visible, but the flag set next still ends the banner routine
      // and hides a banner whose load is under way.
      HideBannerAd();
      overrideHideBannerAd = true;
      Log::Info("Hide", this);
      break;
    case BannerHoldBack::SHOW_AGAIN:
      // Cleared before the start, since the banner routine ends when it finds this flag set. A
      // routine still waiting from earlier is kept and carries on by itself.
      overrideHideBannerAd = false;
      StartBannerRoutine();
      Log::Info("Show", this);
      break;
    case BannerHoldBack::NONE:
      break;
  }
}

void AdManager::OnRemoteConfigReceived() {
  const RemoteValueLookup& lookup = RemoteValueSlot();
  // With no lookup linked the value is "0", which does not match below, so the app keeps running.
  const std::string value = lookup ? lookup(REMOTE_AD_MAX, "0") : std::string("0");
  AdProviderInterfaceBase* adapter = Adapter();
  // Quitting takes all three: the exact word from the remote configuration, an adapter, and that
  // adapter's own switch.
  if (value != "unlimited" || adapter == nullptr || !adapter->IsKillSwitchEnabled()) return;
  Log::Warning("AdManager: the remote configuration switches the app off", this);
  if (Engine* engine = Engine::CurrentOrNull()) engine->RequestQuit();
}

}  // namespace sky
