/*
 * Connects the game's ad calls to the house ad SDK. A load creates an SdkAd, attaches its events
 * and starts it; the loaded ad goes back to the caller wrapped in a HouseAdObject, which the
 * caller hands in again to show it. The SDK raises events on its worker, so each handler posts its
 * work to the main thread's queue. Awake has to run first because it creates the SDK, and loads
 * are refused until the initialisation started by Init has reported back.
 */
#include "game/Ads/AdProviderInterface.h"

#include "Framework/Core/AdManager.h"
#include "Framework/Core/ConsoleRegistry.h"
#include "Framework/Core/DebugConsole.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/houseads/HouseAdPresenter.h"

namespace sky {

SKY_COMPONENT(AdProviderInterface, "AdProviderInterface") {
  fields.Add("config", &AdProviderInterface::config);
}

namespace {

constexpr const char* CONFIG_SOURCE = "Configs/AdProviderConfig";

// The SDK's ad object as the ad manager holds it.
struct HouseAdObject : AdObjectBase {
  explicit HouseAdObject(std::shared_ptr<SdkAd> ad_) : ad(std::move(ad_)) {}
  std::shared_ptr<SdkAd> ad;
};

// Gives null both for an empty object and for one of another type, so the show methods need a
// single test.
std::shared_ptr<SdkAd> SdkAdOf(const AdObject& data) {
  auto object = std::dynamic_pointer_cast<HouseAdObject>(data);
  return object ? object->ad : nullptr;
}

// Called on the SDK's worker: the action waits for the main loop (or is dropped once the engine is gone).
void Post(const std::weak_ptr<MainThreadQueue>& queue, std::function<void()> action) {
  if (std::shared_ptr<MainThreadQueue> mainThread = queue.lock()) mainThread->Post(std::move(action));
}

// Takes the function by value: it then lives in the coroutine and is still there after the wait,
// when the caller's copy is gone.
Routine DelayedCall(std::function<void()> call) {
  co_await WaitRealSeconds(AdProviderInterface::REWARDED_EVENT_DELAY);
  call();
}

}  // namespace

void AdProviderInterface::Awake() {
  AdProviderInterfaceBase::Awake();
  // Without a config asset the struct's defaults apply, so the adapter works either way.
  const AdProviderConfig settings = config ? *config : AdProviderConfig{};
  sdk_ = std::make_shared<AdsSdk>(settings.seed);
  sdk_->SetSettings(CheckedNetworkSettings(settings, CONFIG_SOURCE));
  mainThread_ = Engine::Current().mainThreadQueue();
  GameObject* screen = GameObject::Create("HouseAds", &transform());
  HouseAdPresenter* presenter = screen->AddComponent<HouseAdPresenter>();
  presenter->creatives = settings.creatives;
  presenter->SetSdk(sdk_);
  presenter_ = presenter;
  RegisterConsoleCommands();
}

void AdProviderInterface::Update() {
  // Uses real time, as the reward delay does, so slowed or paused game time does not hold up the
  // ads.
  sdk_->Tick(Time::realtimeSinceStartup());
}

void AdProviderInterface::OnDestroy() {
  // Events still on their way find the handlers gone: they only post to a queue held weakly.
  if (bottomBanner) sdk_->Destroy(bottomBanner);
  bottomBanner.reset();
}

// The returned function holds the weak queue and a copy of the action, not this, so the SDK may
// call it after the component is gone. An action that needs the component must carry a Ref and
// test it when it runs.
std::function<void()> AdProviderInterface::OnMainThread(std::function<void()> action) const {
  return [queue = mainThread_, action = std::move(action)] { Post(queue, action); };
}

std::function<void(const std::string&)> AdProviderInterface::OnMainThreadWithReason(
    std::function<void()> action) const {
  return [post = OnMainThread(std::move(action))](const std::string&) { post(); };
}

// Starts the wait on the ad manager when there is one, and on this component otherwise.
void AdProviderInterface::AfterRewardedEventDelay(std::function<void()> call) {
  Component* owner = AdManager::instance.Get();
  if (owner == nullptr) owner = this;
  owner->StartRoutine(DelayedCall(std::move(call)));
}

// ---- initialisation -------------------------------------------------------------------------------------

void AdProviderInterface::Init() {
  // Consent is set to false for each network before the SDK is initialised.
  for (const char* network : MEDIATION_NETWORKS)
    sdk_->SetConsent(network, false);
  // The component may be destroyed before the answer comes, so the handler tests this reference on
  // the main thread before it sets the flag.
  Ref<AdProviderInterface> self(this);
  sdk_->Initialize(OnMainThread([self] {
    if (self) self->sdkInitialized = true;
  }));
}

std::string AdProviderInterface::GetZoneId(const std::string& zone) {
  static const AdProviderConfig defaults;
  const AdProviderConfig& settings = config ? *config : defaults;
  if (zone == AdManager::INTERSTITIAL_ZONE) return settings.interstitialUnitId;
  if (zone == AdManager::BANNER_ZONE) return settings.bannerUnitId;
  // Rewarded slots are numbered from 1, and all of them share one ad unit. A zone that matches
  // nothing gets the undefined id.
  for (int i = 1; i <= AdManager::REWARDED_ZONE_COUNT; ++i)
    if (zone == AdManager::RewardedSlotName(i)) return settings.rewardedUnitId;
  return AdManager::AD_ZONE_ID_UNDEFINED;
}

// ---- rewarded -------------------------------------------------------------------------------------------

void AdProviderInterface::LoadRewardedAd(const std::string& zone, AdLoadedCallback success,
                                         AdFailedCallback failure) {
  // This refusal calls failure at once, before the method returns, while later results come
  // through the queue. Callers must be ready for both.
  if (!sdkInitialized) {
    if (failure) failure(zone, AdError::TRY_LATER);
    return;
  }
  std::shared_ptr<SdkAd> ad = sdk_->CreateAd(AdFormat::REWARDED, GetZoneId(zone));
  SdkAd::Events events;
  // Captures the queue and the callback but not the component, so the result is still delivered if
  // the component is destroyed meanwhile. The wrapper shares ownership of the ad and keeps it
  // alive until it is shown.
  events.loaded = [queue = mainThread_, zone, success](const std::shared_ptr<SdkAd>& loaded) {
    Post(queue, [zone, success, loaded] {
      if (success) success(zone, std::make_shared<HouseAdObject>(loaded));
    });
  };
  events.failedToLoad = [queue = mainThread_, zone, failure](const std::shared_ptr<SdkAd>&,
                                                             const std::string&) {
    Post(queue, [zone, failure] {
      if (failure) failure(zone, AdError::TRY_LATER);
    });
  };
  // Events are attached before the load starts, so that an early answer finds its handlers.
  ad->SetEvents(std::move(events));
  sdk_->Load(ad);
}

void AdProviderInterface::ShowRewardedAd(const std::string& zone, const std::string& internalZoneName,
                                         AdOutcomeCallback reward, AdOutcomeCallback failure,
                                         AdOutcomeCallback incomplete, AdObject data) {
  // Cleared for each show, or a reward from an earlier ad would hide that this one was closed too
  // soon. The flag is shared by all zones, so it describes one rewarded show at a time.
  rewardedAdRewardSuccess = false;
  std::shared_ptr<SdkAd> ad = SdkAdOf(data);
  if (!ad) {
    Log::Warning("AdProviderInterface: the rewarded ad of \"" + internalZoneName + "\" is not one of ours",
                 this);
    if (failure) failure(zone);
    return;
  }
  Ref<AdProviderInterface> self(this);
  SdkAd::Events events;
  events.earnedReward = OnMainThread([self, zone, reward] {
    if (!self) return;
    // Set at once, not after the delay, so that a close handler already waiting can see it.
    self->rewardedAdRewardSuccess = true;
    self->AfterRewardedEventDelay([zone, reward] {
      if (reward) reward(zone);
    });
  });
  // Reads the flag only after the delay, which makes the order of the two events unimportant: if
  // the close arrives first and the reward follows within the delay, the flag is true by the time
  // it is read and incomplete is not called. The component is tested again because it may have
  // gone during the wait.
  events.closed = OnMainThread([self, zone, incomplete] {
    if (!self) return;
    self->AfterRewardedEventDelay([self, zone, incomplete] {
      // Closed after the reward: the reward was the outcome.
      if (self && !self->rewardedAdRewardSuccess && incomplete) incomplete(zone);
    });
  });
  events.failedToShow = OnMainThreadWithReason([zone, failure] {
    if (failure) failure(zone);
  });
  ad->SetEvents(std::move(events));
  sdk_->Show(ad);
}

// ---- interstitials --------------------------------------------------------------------------------------

void AdProviderInterface::LoadInterstitialAd(const std::string& zone, AdLoadedCallback success,
                                             AdFailedCallback failure) {
  if (!sdkInitialized) {
    if (failure) failure(zone, AdError::TRY_LATER);
    return;
  }
  std::shared_ptr<SdkAd> ad = sdk_->CreateAd(AdFormat::INTERSTITIAL, GetZoneId(zone));
  Ref<AdProviderInterface> self(this);
  SdkAd::Events events;
  events.loaded = [queue = mainThread_, zone, success](const std::shared_ptr<SdkAd>& loaded) {
    Post(queue, [zone, success, loaded] {
      if (success) success(zone, std::make_shared<HouseAdObject>(loaded));
    });
  };
  // The failed ad is of no more use and is released, after the caller has been told. The component
  // is tested only for the release, so failure is reported even when it is gone.
  events.failedToLoad = [queue = mainThread_, self, zone, failure](const std::shared_ptr<SdkAd>& failed,
                                                                   const std::string&) {
    Post(queue, [self, zone, failure, failed] {
      if (failure) failure(zone, AdError::TRY_LATER);
      if (self) self->sdk_->Destroy(failed);
    });
  };
  ad->SetEvents(std::move(events));
  sdk_->Load(ad);
}

// Takes no callbacks and attaches no events, so the caller is not told how the show ended.
void AdProviderInterface::ShowInterstitialAd(const std::string& zone, AdObject data) {
  std::shared_ptr<SdkAd> ad = SdkAdOf(data);
  if (!ad) {
    Log::Warning("AdProviderInterface: the interstitial of \"" + zone + "\" is not one of ours", this);
    return;
  }
  sdk_->Show(ad);
}

// ---- banner ---------------------------------------------------------------------------------------------

void AdProviderInterface::ShowBannerAd(const std::string& zone, AdBannerLoadedCallback success,
                                       AdFailedCallback failure) {
  if (!sdkInitialized) {
    if (failure) failure(zone, AdError::TRY_LATER);
    return;
  }
  // The view a new request replaces is released.
  if (bottomBanner) sdk_->Destroy(bottomBanner);
  std::shared_ptr<SdkAd> view = sdk_->CreateAd(AdFormat::BANNER, GetZoneId(zone));
  // Stored before the load starts, so HideBannerAd and OnDestroy can reach a banner that is still
  // loading.
  bottomBanner = view;
  Ref<AdProviderInterface> self(this);
  SdkAd::Events events;
  events.loaded = [queue = mainThread_, zone, success](const std::shared_ptr<SdkAd>&) {
    Post(queue, [zone, success] {
      if (success) success(zone);
    });
  };
  events.failedToLoad = [queue = mainThread_, self, zone, failure](const std::shared_ptr<SdkAd>& failed,
                                                                   const std::string&) {
    Post(queue, [self, zone, failure, failed] {
      if (failure) failure(zone, AdError::TRY_LATER);
      if (!self) return;
      self->sdk_->Destroy(failed);
      // The failure may belong to an older request. If banner A was replaced by B and A's failure
      // arrives late, A is destroyed but bottomBanner still holds B and must stay.
      if (self->bottomBanner == failed) self->bottomBanner.reset();
    });
  };
  view->SetEvents(std::move(events));
  sdk_->Load(view);
}

// Hides the view but keeps it in bottomBanner, so the next ShowBannerAd or OnDestroy can release
// it. The zone is ignored because there is only one banner.
void AdProviderInterface::HideBannerAd(const std::string&) {
  if (bottomBanner) sdk_->Hide(bottomBanner);
}

// ---- developer commands ---------------------------------------------------------------------------------

bool AdProviderInterface::SetFillRate(float rate) {
  // Works on a copy of the current settings and hands it over only when the check passes. A
  // refused value therefore leaves the SDK as it was, unlike a bad value in the config, which is
  // replaced by the default.
  AdsSdkSettings settings = sdk_->settings();
  settings.fillRate = rate;
  if (std::string error = CheckAdsSdkSettings(settings); !error.empty()) {
    Log::Warning("ads.fill " + std::to_string(rate) + ": " + error, this);
    return false;
  }
  sdk_->SetSettings(settings);
  return true;
}

bool AdProviderInterface::SetLatency(float seconds) {
  AdsSdkSettings settings = sdk_->settings();
  settings.latencySeconds = seconds;
  if (std::string error = CheckAdsSdkSettings(settings); !error.empty()) {
    Log::Warning("ads.latency " + std::to_string(seconds) + ": " + error, this);
    return false;
  }
  sdk_->SetSettings(settings);
  return true;
}

void AdProviderInterface::SetFailure(bool fail) {
  AdsSdkSettings settings = sdk_->settings();
  settings.fail = fail;
  sdk_->SetSettings(settings);
}

void AdProviderInterface::RegisterConsoleCommands() {
  ConsoleRegistry& console = DebugConsole::Registry();
  console.AddFloatCommand(this, CONSOLE_NAMESPACE, "fill",
                          "Sets the share of ad requests that get an ad (0 to 1)", [this](float rate) {
                            // Confirms only an accepted value; for a refused one SetFillRate has
                            // already logged the reason. The latency command works the same way,
                            // while the failure switch has no range to check.
                            if (SetFillRate(rate)) Log::Info("Ads: fill rate " + std::to_string(rate));
                          });
  console.AddFloatCommand(this, CONSOLE_NAMESPACE, "latency",
                          "Sets how long an ad request takes to answer, in seconds (0 to 600)",
                          [this](float seconds) {
                            if (SetLatency(seconds))
                              Log::Info("Ads: latency " + std::to_string(seconds) + " s");
                          });
  console.AddBoolCommand(this, CONSOLE_NAMESPACE, "fail", "Makes every ad request and show fail (on|off)",
                         [this](bool fail) {
                           SetFailure(fail);
                           Log::Info(std::string("Ads: failure ") + (fail ? "on" : "off"));
                         });
}

}  // namespace sky
