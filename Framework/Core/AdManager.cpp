#include "Framework/Core/AdManager.h"

#include <exception>
#include <utility>

#include "Framework/Core/AdConfig.h"
#include "Framework/Core/AdPacing.h"
#include "Framework/Core/AdProviderInterfaceBase.h"
#include "Framework/Core/Analytics.h"
#include "Framework/Core/App.h"
#include "Framework/Core/CRandom.h"
#include "Framework/Core/ConsoleRegistry.h"
#include "Framework/Core/DebugConsole.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/MessageManager.h"
#include "Framework/Core/ResourceManager.h"
#include "Framework/Core/Singleton.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"

namespace sky {

Ref<AdManager> AdManager::instance;

SKY_COMPONENT(AdManager, "AdManager") {}

namespace {

AdManager::UiInvoker& UiInvokerSlot() {
  static AdManager::UiInvoker invoker;
  return invoker;
}

AdManager::RemoteValueLookup& RemoteValueSlot() {
  static AdManager::RemoteValueLookup lookup;
  return lookup;
}

enum RewardOutcomeKind { REWARD_SUCCESSFUL, REWARD_FAILED, REWARD_INCOMPLETE };

void Report(const std::string& kind, const std::string& zone, const std::string& step) {
  Analytics::SendCustomEvent("Monetization", kind, zone, step, 1);
}

void ReportInterstitial(const std::string& step) {
  Analytics::SendCustomEvent("Monetization", "InterstitialAd", step, 1);
}

bool IsGone(const Ref<Object>& owner) {
  const Object* target = owner.Get();
  return target == nullptr || target->IsDestroyRequested();
}

}  // namespace

// ---- set-up ---------------------------------------------------------------------------------------------

void AdManager::Awake() {
  Singleton::SetInstance(this, instance);
  Ref<AdManager> self(this);
  ResourceManager::Queue(
      [self] {
        if (self) self->Init();
      },
      "AdManager");
}

void AdManager::Init() {
  if (initialized_) return;
  initialized_ = true;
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
  console.AddCommand(this, CONSOLE_NAMESPACE, "interstitial",
                     "Shows the loaded interstitial, if there is one", [this] { ShowIntersitialAd(); });
}

std::string AdManager::RewardedSlotName(int index) {
  return "rewarded-" + std::to_string(index);
}

AdProviderInterfaceBase* AdManager::Adapter() {
  return AdProviderInterfaceBase::instance.Get();
}

float AdManager::Now() {
  return Time::realtimeSinceStartup();
}

template <class Call>
bool AdManager::Guarded(const char* what, Call&& call) {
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
  std::string line = "AdManager: UI call \"" + methodName + "\"";
  if (!parameters.empty()) {
    if (const auto* text = std::any_cast<std::string>(&parameters.front())) line += " \"" + *text + "\"";
  }
  Log::Info(line + " (no UI manager connected)");
}

void AdManager::ShowMessage(AdError error) {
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
  pacing.bonusLevel = MessageManager::Bool("IsBonusLevel");
  return ShouldShowInterstitial(pacing);
}

// ---- rewarded slots -------------------------------------------------------------------------------------

Routine AdManager::RewardedSlotRoutine(std::string slot) {
  while (true) {
    // A check that fails is tried again at the next period.
    try {
      CheckRewardedSlot(slot);
    } catch (...) {
    }
    co_await WaitRealSeconds(REWARDED_AD_LOAD_TRY_INTERVAL);
  }
}

void AdManager::CheckRewardedSlot(const std::string& slot) {
  auto found = rewardedAdZoneStates.find(slot);
  if (found == rewardedAdZoneStates.end()) return;
  RewardedAdZoneState& state = found->second;
  if (state.state == RewardedAdZoneState::State::IDLE) {
    LoadRewardedSlot(slot);
  } else if (state.state == RewardedAdZoneState::State::LOADING &&
             Now() - state.loadStartTime > REWARDED_AD_LOAD_REQUEST_TIMEOUT) {
    state.state = RewardedAdZoneState::State::IDLE;
    LoadRewardedSlot(slot);
  }
}

void AdManager::LoadRewardedSlot(const std::string& slot) {
  RewardedAdZoneState& state = rewardedAdZoneStates[slot];
  AdProviderInterfaceBase* adapter = Adapter();
  if (adapter == nullptr) {
    if (!adapterMissingLogged_)
      Log::Warning("AdManager: there is no ad network adapter; no ad will load", this);
    adapterMissingLogged_ = true;
    return;
  }
  Report("RewardedAd", GetAdZoneNameCamelCase(slot), "Request");
  state.state = RewardedAdZoneState::State::LOADING;
  state.loadStartTime = Now();
  state.request = ++nextRequest_;
  const int64_t request = state.request;
  Ref<AdManager> self(this);
  Guarded("LoadRewardedAd", [&] {
    adapter->LoadRewardedAd(
        slot,
        [self, request](const std::string& zone, AdObject ad) {
          if (self) self->OnRewardedSlotLoaded(zone, request, std::move(ad));
        },
        [self, request](const std::string& zone, AdError) {
          if (self) self->OnRewardedSlotFailed(zone, request);
        });
  });
}

void AdManager::OnRewardedSlotLoaded(const std::string& slot, int64_t request, AdObject ad) {
  auto found = rewardedAdZoneStates.find(slot);
  if (found == rewardedAdZoneStates.end() || found->second.request != request ||
      found->second.state != RewardedAdZoneState::State::LOADING) {
    Log::Info("AdManager: a late answer to an abandoned load of \"" + slot + "\" is ignored", this);
    return;
  }
  found->second.state = RewardedAdZoneState::State::READY;
  found->second.loadedAdHandle = std::move(ad);
  Report("RewardedAd", GetAdZoneNameCamelCase(slot), "Load");
}

void AdManager::OnRewardedSlotFailed(const std::string& slot, int64_t request) {
  auto found = rewardedAdZoneStates.find(slot);
  // A failure of an abandoned request must not free a slot that has since loaded.
  if (found == rewardedAdZoneStates.end() || found->second.request != request ||
      found->second.state != RewardedAdZoneState::State::LOADING)
    return;
  found->second.state = RewardedAdZoneState::State::IDLE;
}

std::vector<std::string> AdManager::ReadySlots() const {
  std::vector<std::string> ready;
  for (const auto& [slot, state] : rewardedAdZoneStates)
    if (state.state == RewardedAdZoneState::State::READY) ready.push_back(slot);
  return ready;
}

bool AdManager::IsRewardedAdReady() const {
  if (!AreAdsEnabled()) return false;
  if (AdProviderInterfaceBase* adapter = Adapter();
      adapter != nullptr && adapter->IsUserWaitingForRewardedAdOk())
    return true;
  return !ReadySlots().empty();
}

// ---- the rewarded flow ----------------------------------------------------------------------------------

void AdManager::ShowRewardedAd(const std::string& zoneName, std::function<void()> success,
                               std::function<void()> failure) {
  ShowRewardedAd(zoneName, std::move(success), std::move(failure), nullptr);
}

void AdManager::ShowRewardedAd(const std::string& zoneName, std::function<void()> success,
                               std::function<void()> failure, const Object* owner) {
  if (rewardedInProgress_) {
    // Two flows at once would share the stored callbacks; the first one keeps them.
    Log::Warning("AdManager: a rewarded ad for \"" + rewardedZone_ + "\" is under way; \"" + zoneName +
                     "\" is refused",
                 this);
    if (failure) failure();
    return;
  }
  Report("RewardedAd", GetAdZoneNameCamelCase(zoneName), "Start");
  rewardedAdSuccessCallback = std::move(success);
  rewardedAdFailureCallback = std::move(failure);
  rewardedOwner_ = const_cast<Object*>(owner);
  rewardedHasOwner_ = owner != nullptr;
  rewardedZone_ = zoneName;
  rewardedInProgress_ = true;
  StartRoutine(RewardedShowRoutine(zoneName, ++rewardedFlow_));
}

Routine AdManager::RewardedShowRoutine(std::string zone, int64_t flow) {
  bool waiting = false;
  if (!IsRewardedAdReady()) {
    InvokeUi("OnAdRequested");
    waiting = true;
  }
  const float start = Now();
  // Checked at the end of each frame, so an ad that loads during the frame is taken at once.
  for (co_await WaitEndOfFrame(); !IsRewardedAdReady(); co_await WaitEndOfFrame()) {
    if (Now() - start >= REWARDED_AD_LOAD_USER_TIMEOUT) {
      ShowMessage(AdError::TRY_LATER);
      InvokeUi("OnAdRequestOver");
      EndRewardedFlow(false);
      co_return;
    }
  }
  if (waiting) InvokeUi("OnAdRequestOver");
  std::vector<std::string> ready = ReadySlots();
  if (ready.empty()) {
    // The adapter accepted a waiting player but no slot has an ad to show.
    ShowMessage(AdError::TRY_LATER);
    EndRewardedFlow(false);
    co_return;
  }
  const std::string slot = ready[static_cast<size_t>(Utils::CRandom::Index(static_cast<int>(ready.size())))];
  RewardedAdZoneState& state = rewardedAdZoneStates[slot];
  AdObject handle = std::move(state.loadedAdHandle);
  state.loadedAdHandle.reset();
  state.state = RewardedAdZoneState::State::IDLE;
  Ref<AdManager> self(this);
  auto outcome = [self, flow](int kind) {
    return [self, flow, kind](const std::string& adZone) {
      if (self) self->RewardOutcome(adZone, flow, kind);
    };
  };
  AdProviderInterfaceBase* adapter = Adapter();
  const bool asked = adapter != nullptr && Guarded("ShowRewardedAd", [&] {
                       adapter->ShowRewardedAd(zone, slot, outcome(REWARD_SUCCESSFUL), outcome(REWARD_FAILED),
                                               outcome(REWARD_INCOMPLETE), handle);
                     });
  // An adapter that threw will never report: the caller's button must not wait for it.
  if (!asked && rewardedInProgress_ && rewardedFlow_ == flow) EndRewardedFlow(false);
  const float shownAt = Now();
  co_await NextFrame();
  rewardedAdInterstitialDisableActive = true;
  interstitialTimerStart = Now();
  co_await WaitRealSeconds(REWARDED_SLOT_RELOAD_DELAY);
  if (rewardedAdZoneStates[slot].state == RewardedAdZoneState::State::IDLE) LoadRewardedSlot(slot);
  co_await WaitUntil([this, flow, shownAt] {
    return !rewardedInProgress_ || rewardedFlow_ != flow || Now() - shownAt >= REWARDED_AD_SHOW_TIMEOUT;
  });
  if (rewardedInProgress_ && rewardedFlow_ == flow) {
    Log::Warning("AdManager: the rewarded ad \"" + zone + "\" never reported back; it counts as not watched",
                 this);
    EndRewardedFlow(false);
  }
}

void AdManager::RewardOutcome(const std::string& zone, int64_t flow, int outcome) {
  if (!rewardedInProgress_ || flow != rewardedFlow_) {
    Log::Warning(
        "AdManager: an outcome of the rewarded ad \"" + zone + "\" came after its flow ended; ignored", this);
    return;
  }
  switch (outcome) {
    case REWARD_SUCCESSFUL:
      OnAdRewardSuccessful(zone);
      break;
    case REWARD_FAILED:
      OnAdRewardFail(zone);
      break;
    default:
      OnAdRewardIncomplete(zone);
      break;
  }
}

void AdManager::EndRewardedFlow(bool rewarded) {
  rewardedInProgress_ = false;
  if (rewardedHasOwner_ && IsGone(rewardedOwner_)) {
    Log::Warning("AdManager: the screen that asked for the rewarded ad \"" + rewardedZone_ +
                     "\" is gone; its callback is not called",
                 this);
    return;
  }
  // Copies: a callback may start the next rewarded flow, which replaces the stored ones.
  std::function<void()> callback = rewarded ? rewardedAdSuccessCallback : rewardedAdFailureCallback;
  if (callback) callback();
}

void AdManager::OnAdRewardSuccessful(const std::string& zone) {
  if (!rewardedInProgress_) return;
  Report("RewardedAd", GetAdZoneNameCamelCase(zone), "Finish");
  EndRewardedFlow(true);
}

void AdManager::OnAdRewardFail(const std::string&) {
  if (!rewardedInProgress_) return;
  EndRewardedFlow(false);
}

void AdManager::OnAdRewardIncomplete(const std::string&) {
  if (!rewardedInProgress_) return;
  EndRewardedFlow(false);
  ShowMessage(AdError::WATCH_COMPLETELY);
}

// ---- interstitials --------------------------------------------------------------------------------------

Routine AdManager::InterstitialLoadRoutine() {
  if (!AreAdsEnabled() || IsLessAggressiveAdsOn()) co_return;
  while (true) {
    if (interstitialAdLoading && Now() - interstitialLoadStartTime_ > AD_LOAD_REQUEST_TIMEOUT) {
      Log::Warning("AdManager: an interstitial load never answered; it is requested again", this);
      interstitialAdLoading = false;
      ++interstitialRequest_;
    }
    if (interstitialAdReady || interstitialAdLoading || interstitialAdPlaying) {
      co_await NextFrame();
      continue;
    }
    RequestInterstitial();
    co_await WaitRealSeconds(INTERSTITIAL_AD_LOAD_TRY_INTERVAL);
  }
}

bool AdManager::ShouldNextInterstitialAdBeVideo(int extra) const {
  AdProviderInterfaceBase* adapter = Adapter();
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
  if (adapter == nullptr || !adapter->HasMultipleInterstitialZones() ||
      currentInterstitialAdZoneTryCount <= MAX_INTERSTITIAL_AD_ZONE_TRY_COUNT)
    return;
  // The zone keeps failing: move the cadence on to the other one.
  if (ShouldNextInterstitialAdBeVideo(0)) {
    sessionInterstitialAdSkipCount += 1;
  } else {
    int skip = 1;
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
  interstitialAdReady = false;
  interstitialAdPlaying = true;
  AdObject handle = std::move(interstitialAdHandle);
  interstitialAdHandle.reset();
  if (AdProviderInterfaceBase* adapter = Adapter())
    Guarded("ShowInterstitialAd", [&] { adapter->ShowInterstitialAd(currentInterstitialAdZone, handle); });
  co_await WaitRealSeconds(INTERSTITIAL_PLAYING_DURATION);
  interstitialAdPlaying = false;
  interstitialTimerStart = Now();
}

// ---- banner ---------------------------------------------------------------------------------------------

void AdManager::StartBannerRoutine() {
  if (bannerRoutine_.IsRunning()) return;
  bannerRoutine_ = StartRoutine(BannerRoutine());
}

Routine AdManager::BannerRoutine() {
  if (!AreBannerAdsEnabled()) co_return;
  while (true) {
    if (bannerAdVisible) {
      AdProviderInterfaceBase* adapter = Adapter();
      if (adapter == nullptr || !adapter->RequiresManualBannerRefresh()) co_return;
      while (true) {
        co_await WaitRealSeconds(adapter != nullptr
                                     ? adapter->GetManualBannerRefreshInterval()
                                     : AdProviderInterfaceBase::MANUAL_BANNER_REFRESH_INTERVAL);
        RequestBanner();
        adapter = Adapter();
      }
    }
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
  initCount += 1;
  LevelSetUp setUp;
  setUp.firstLevelOfRun = interstitialTimerStart == -1;
  setUp.gameStarted = gameStarted;
  if (setUp.firstLevelOfRun) {
    interstitialTimerStart = Now();
  } else if (gameStarted && ShouldShowInterstitialAd()) {
    ShowInterstitialAdBetweenLevels();
  }
  ApplyBannerHoldBack();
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
      HideBannerAd();
      overrideHideBannerAd = true;
      Log::Info("Hide", this);
      break;
    case BannerHoldBack::SHOW_AGAIN:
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
  const std::string value = lookup ? lookup(REMOTE_AD_MAX, "0") : std::string("0");
  AdProviderInterfaceBase* adapter = Adapter();
  if (value != "unlimited" || adapter == nullptr || !adapter->IsKillSwitchEnabled()) return;
  Log::Warning("AdManager: the remote configuration switches the app off", this);
  if (Engine* engine = Engine::CurrentOrNull()) engine->RequestQuit();
}

}  // namespace sky
