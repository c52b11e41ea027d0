/*
 * Drives the ad manager through a fake network adapter that stores each request until a test
 * answers it, which makes late, double and missing answers easy to produce. A test creates the
 * manager, fills its slots through the stored callbacks, asks for an ad or sets up a level, and
 * steps the virtual clock past the manager's own time limits. What the player would see and what
 * the caller is told go into one list in order, so the tests check sequences and not just counts.
 * Further tests cover the checked configuration values and the two display components that follow
 * the app's configuration.
 */
#include "Framework/Core/AdManager.h"

#include <gtest/gtest.h>

#include <any>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Framework/Core/AdBar.h"
#include "Framework/Core/AdConfig.h"
#include "Framework/Core/AdIcon.h"
#include "Framework/Core/AdProviderInterfaceBase.h"
#include "Framework/Core/App.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/MessageManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/Framework/Core/CoreFixture.h"

namespace sky::test {

namespace {

using sky::AdError;
using sky::AdManager;
using sky::test::CoreFixture;
using SlotState = AdManager::RewardedAdZoneState::State;

// An adapter that keeps every request so the test answers it, as the network would, when it likes.
class FakeAdapter : public sky::AdProviderInterfaceBase {
 public:
  struct Load {
    std::string zone;
    sky::AdLoadedCallback success;
    sky::AdFailedCallback failure;
  };
  struct BannerRequest {
    sky::AdBannerLoadedCallback success;
    sky::AdFailedCallback failure;
  };
  struct RewardedShow {
    std::string zone, slot;
    sky::AdOutcomeCallback reward, failure, incomplete;
  };

  std::vector<Load> rewardedLoads, interstitialLoads;
  std::vector<BannerRequest> bannerRequests;
  std::vector<RewardedShow> rewardedShows;
  std::vector<std::string> interstitialShows;
  // Hides are only counted. Whether a banner is visible is read from the manager, not from the
  // adapter.
  int bannerHides = 0;
  bool aggressive = true;
  bool throwOnRewardedShow = false;

  void LoadRewardedAd(const std::string& zone, sky::AdLoadedCallback success,
                      sky::AdFailedCallback failure) override {
    rewardedLoads.push_back({zone, std::move(success), std::move(failure)});
  }
  void ShowRewardedAd(const std::string& zone, const std::string& slot, sky::AdOutcomeCallback reward,
                      sky::AdOutcomeCallback failure, sky::AdOutcomeCallback incomplete,
                      sky::AdObject) override {
    // The exception leaves before the show is stored, so a failing show also leaves no callbacks
    // that a test could answer later.
    if (throwOnRewardedShow) throw std::runtime_error("the network is gone");
    rewardedShows.push_back({zone, slot, std::move(reward), std::move(failure), std::move(incomplete)});
  }
  void LoadInterstitialAd(const std::string& zone, sky::AdLoadedCallback success,
                          sky::AdFailedCallback failure) override {
    interstitialLoads.push_back({zone, std::move(success), std::move(failure)});
  }
  void ShowInterstitialAd(const std::string& zone, sky::AdObject) override {
    interstitialShows.push_back(zone);
  }
  void ShowBannerAd(const std::string&, sky::AdBannerLoadedCallback success,
                    sky::AdFailedCallback failure) override {
    bannerRequests.push_back({std::move(success), std::move(failure)});
  }
  void HideBannerAd(const std::string&) override { ++bannerHides; }
  std::string GetZoneId(const std::string& zone) override { return zone; }
  bool IsAggressive() override { return aggressive; }

  // Loads every rewarded slot whose latest request is still unanswered.
  void FillRewardedSlots(AdManager& ads) {
    // Slots that are idle or already loaded are left alone, so the helper can be called at any
    // point without answering a request twice.
    for (auto& [slot, state] : ads.rewardedAdZoneStates)
      if (state.state == SlotState::LOADING)
        LatestLoadOf(slot).success(slot, std::make_shared<sky::AdObjectBase>());
  }
  Load& LatestLoadOf(const std::string& slot) {
    // A slot can have several requests after a timeout, and only the newest is current, so the
    // search runs from the end. The reference returned holds until the next request is stored, as
    // that may move the whole vector.
    for (auto it = rewardedLoads.rbegin(); it != rewardedLoads.rend(); ++it)
      if (it->zone == slot) return *it;
    throw std::logic_error("no load of " + slot);
  }
};

// The buses, a fake adapter and an initialised ad manager; UI calls and callbacks are recorded in order.
class AdManagerTest : public CoreFixture {
 protected:
  AdManagerTest() {
    // A call with a parameter is recorded as "ShowMessage: Please try again later", one without as
    // its bare name. Only the first parameter is kept, and it must be a std::string, or the
    // any_cast throws.
    AdManager::SetUiInvoker([this](const std::string& name, const std::vector<std::any>& parameters) {
      std::string line = name;
      if (!parameters.empty()) line += ": " + std::any_cast<std::string>(parameters.front());
      sequence.push_back(line);
    });
    // The adapter is in place before CreateManager runs, since the manager sends its first
    // requests as soon as it starts. It can still be adjusted in between, for example through
    // `aggressive`.
    adapter = managers->AddComponent<FakeAdapter>();
  }
  ~AdManagerTest() override {
    // The invoker is static and holds a pointer to this fixture, so it must be taken out before
    // the fixture goes.
    AdManager::SetUiInvoker({});
    AdManager::SetRemoteValueLookup({});
    App::currentConfig.reset();
  }

  void CreateManager() {
    ads = managers->AddComponent<AdManager>();  // without a loading queue its Init runs at once
    engine.Step();
  }

  void StepSeconds(float seconds) { engine.StepSeconds(seconds); }

  void Ask(const std::string& zone, const sky::Object* owner = nullptr) {
    // Both outcomes land in the same list as the UI calls, which makes their order against the
    // messages visible. With an owner given, the callbacks are tied to that object's life.
    ads->ShowRewardedAd(
        zone, [this] { sequence.push_back("success"); }, [this] { sequence.push_back("failure"); }, owner);
  }

  void SetUpLevel(bool startedBefore) {
    // Start comes before Init because it belongs to the level just played, while Init sets up the
    // next one. Leaving it out is like setting up again without having played.
    if (startedBefore) EventManager::Raise<Events::Progression::Start>();
    EventManager::Raise<Events::Core::Init>();
  }

  FakeAdapter* adapter = nullptr;
  AdManager* ads = nullptr;
  std::vector<std::string> sequence;
};

TEST_F(AdManagerTest, InitStartsThreeSlotsAndTheirFirstRequestsBeforeTheAdapterIsReady) {
  CreateManager();
  ASSERT_EQ(adapter->rewardedLoads.size(), 3u);
  EXPECT_EQ(adapter->rewardedLoads[0].zone, "rewarded-1");
  EXPECT_EQ(adapter->rewardedLoads[2].zone, "rewarded-3");
  // Refused by an adapter not yet initialised: back to idle, asked again on the slot's schedule.
  adapter->rewardedLoads[0].failure("rewarded-1", AdError::TRY_LATER);
  // A refusal frees the slot at once instead of leaving it to the long request timeout.
  EXPECT_EQ(ads->rewardedAdZoneStates["rewarded-1"].state, SlotState::IDLE);
  StepSeconds(AdManager::REWARDED_AD_LOAD_TRY_INTERVAL + 0.1f);
  // Only the refused slot asks again: three requests from the start and one more. The other two
  // are still waiting for their answers.
  EXPECT_EQ(adapter->rewardedLoads.size(), 4u);
  EXPECT_EQ(adapter->rewardedLoads.back().zone, "rewarded-1");
  EXPECT_EQ(adapter->interstitialLoads.size(), 1u);
  EXPECT_EQ(adapter->bannerRequests.size(), 1u);
}

TEST_F(AdManagerTest, WithNoAdReadyThePlayerWaitsThreeSecondsThenIsToldToTryLater) {
  CreateManager();
  Ask("skip-level");
  EXPECT_EQ(sequence, std::vector<std::string>{"OnAdRequested"});
  // The checks fall at 2.9 and 3.1 s, on either side of the limit.
  StepSeconds(AdManager::REWARDED_AD_LOAD_USER_TIMEOUT - 0.1f);
  EXPECT_EQ(sequence.size(), 1u);
  StepSeconds(0.2f);
  // The caller's failure comes last, after the message and the end of the waiting display, so a
  // screen that reacts to it finds the wait already over.
  EXPECT_EQ(sequence, (std::vector<std::string>{"OnAdRequested", "ShowMessage: Please try again later",
                                                "OnAdRequestOver", "failure"}));
  EXPECT_FALSE(ads->IsRewardedAdInProgress());
}

TEST_F(AdManagerTest, AnAdThatLoadsWhileThePlayerWaitsIsShown) {
  CreateManager();
  Ask("extra-blocks");
  StepSeconds(1);
  // One second in, the request is still within its three seconds, so a slot that fills now serves
  // it.
  adapter->FillRewardedSlots(*ads);
  engine.Step();
  ASSERT_EQ(adapter->rewardedShows.size(), 1u);
  EXPECT_EQ(adapter->rewardedShows[0].zone, "extra-blocks");
  // There is neither "success" nor "failure" yet. Showing the ad ends the wait, but the outcome is
  // open until the adapter reports it.
  EXPECT_EQ(sequence, (std::vector<std::string>{"OnAdRequested", "OnAdRequestOver"}));
}

TEST_F(AdManagerTest, EachOutcomeOfARewardedAdRunsItsCallbackAndMessage) {
  struct Case {
    const char* outcome;
    std::vector<std::string> sequence;
  };
  for (const Case& c : {Case{"reward", {"success"}}, Case{"fail", {"failure"}},
                        Case{"incomplete", {"failure", "ShowMessage: Please watch the ad completely"}}}) {
    // Each outcome gets a manager and an adapter of its own, so every round starts with fresh
    // slots and one show to look at. The two fixture pointers are redirected to them for the
    // helpers.
    sky::GameObject* holder = sky::GameObject::Create("Ads");
    adapter = holder->AddComponent<FakeAdapter>();
    ads = holder->AddComponent<AdManager>();
    engine.Step();
    adapter->FillRewardedSlots(*ads);
    sequence.clear();
    Ask("level-reward-multiplier");
    engine.Step();
    ASSERT_EQ(adapter->rewardedShows.size(), 1u) << c.outcome;
    // Copied so that the outcome can be reported a second time further down.
    FakeAdapter::RewardedShow shown = adapter->rewardedShows[0];
    // The slot shown is given up at once and loads again shortly after.
    EXPECT_EQ(ads->rewardedAdZoneStates[shown.slot].state, SlotState::IDLE);
    // The replacement starts loading while the ad is still on screen, so the next request has a
    // better chance of finding a slot ready.
    StepSeconds(AdManager::REWARDED_SLOT_RELOAD_DELAY + 0.05f);
    EXPECT_EQ(ads->rewardedAdZoneStates[shown.slot].state, SlotState::LOADING);
    const std::string outcome = c.outcome;
    (outcome == "reward" ? shown.reward : outcome == "fail" ? shown.failure : shown.incomplete)(shown.zone);
    EXPECT_EQ(sequence, c.sequence) << c.outcome;
    // A second outcome of the same ad changes nothing.
    shown.reward(shown.zone);
    EXPECT_EQ(sequence, c.sequence) << c.outcome;
    // The step completes the destruction, so this round's manager is gone before the next one is
    // created.
    sky::GameObject::Destroy(holder);
    engine.Step();
  }
}

TEST_F(AdManagerTest, AfterARewardedAdTheInterstitialPauseStartsAgain) {
  CreateManager();
  adapter->FillRewardedSlots(*ads);
  // Ten seconds are let pass first. Without them a short time since the last interstitial would
  // prove nothing, as the count would be low anyway.
  StepSeconds(10);
  Ask("roulette");
  engine.Step();
  engine.Step();
  EXPECT_TRUE(ads->rewardedAdInterstitialDisableActive);
  // The count must have gone back to nearly zero; left alone it would stand above ten seconds.
  EXPECT_LT(ads->GetTimeSinceLastInterstitial(), 0.05f);
}

TEST_F(AdManagerTest, ASecondRequestWhileOneIsUnderWayIsRefused) {
  CreateManager();
  adapter->FillRewardedSlots(*ads);
  Ask("second-chance");
  ads->ShowRewardedAd(
      "skip-level", [this] { sequence.push_back("second success"); },
      [this] { sequence.push_back("second failure"); });
  // The refusal arrives within the call itself, before any step, and touches neither the first
  // request nor its callbacks.
  EXPECT_EQ(sequence, std::vector<std::string>{"second failure"});
  EXPECT_TRUE(log.Contains(sky::LogLevel::Warning, "\"skip-level\" is refused"));
  engine.Step();
  ASSERT_EQ(adapter->rewardedShows.size(), 1u);
  // The first request must still end normally after the refusal, which shows that the second one
  // did not replace its callbacks.
  adapter->rewardedShows[0].reward("second-chance");
  EXPECT_EQ(sequence, (std::vector<std::string>{"second failure", "success"}));
}

TEST_F(AdManagerTest, TheCallbacksOfAScreenThatIsGoneAreNotCalled) {
  CreateManager();
  adapter->FillRewardedSlots(*ads);
  sky::GameObject* screen = sky::GameObject::Create("WinMenu");
  Ask("level-reward-multiplier", screen);
  engine.Step();
  ASSERT_EQ(adapter->rewardedShows.size(), 1u);
  // The screen is gone before the adapter answers. The step is there so that the destruction is
  // complete when the reward arrives.
  sky::GameObject::Destroy(screen);
  engine.Step();
  adapter->rewardedShows[0].reward("level-reward-multiplier");
  EXPECT_TRUE(sequence.empty());
  EXPECT_TRUE(log.Contains(sky::LogLevel::Warning, "is gone; its callback is not called"));
  // Dropping the callback must still end the flow. Otherwise every later request would be refused
  // as a second one.
  EXPECT_FALSE(ads->IsRewardedAdInProgress());
}

TEST_F(AdManagerTest, ARewardedAdThatNeverReportsBackCountsAsNotWatched) {
  CreateManager();
  adapter->FillRewardedSlots(*ads);
  Ask("chest-room-extra-keys");
  engine.Step();
  ASSERT_EQ(adapter->rewardedShows.size(), 1u);
  // One second before the limit nothing may have been said to the caller; the next step ends 0.1 s
  // after it.
  StepSeconds(AdManager::REWARDED_AD_SHOW_TIMEOUT - 1);
  EXPECT_TRUE(sequence.empty());
  StepSeconds(1.1f);
  EXPECT_EQ(sequence, std::vector<std::string>{"failure"});
  EXPECT_TRUE(log.Contains(sky::LogLevel::Warning, "never reported back"));
  // Its reward, arriving after all, is not paid.
  adapter->rewardedShows[0].reward("chest-room-extra-keys");
  EXPECT_EQ(sequence, std::vector<std::string>{"failure"});
}

TEST_F(AdManagerTest, AnAdapterThatThrowsOnShowEndsTheFlowAsAFailure) {
  CreateManager();
  adapter->FillRewardedSlots(*ads);
  adapter->throwOnRewardedShow = true;
  Ask("unlock-challenge");
  engine.Step();
  // The caller sees an ordinary failure. The exception stays inside the manager and shows up only
  // as a warning.
  EXPECT_EQ(sequence, std::vector<std::string>{"failure"});
  EXPECT_TRUE(log.Contains(sky::LogLevel::Warning, "the network is gone"));
  EXPECT_FALSE(ads->IsRewardedAdInProgress());
}

TEST_F(AdManagerTest, ALoadThatNeverAnswersIsAbandonedAndItsLateAnswerIgnored) {
  CreateManager();
  // A copy, because the requests made later can move the vector's contents, and the old callbacks
  // are needed again.
  FakeAdapter::Load first = adapter->rewardedLoads[0];
  // First the request timeout has to run out and then the slot's next try has to come round. All
  // three slots go through it, which takes the requests from three to six.
  StepSeconds(AdManager::REWARDED_AD_LOAD_REQUEST_TIMEOUT + AdManager::REWARDED_AD_LOAD_TRY_INTERVAL + 0.1f);
  ASSERT_EQ(adapter->rewardedLoads.size(), 6u);
  EXPECT_EQ(ads->rewardedAdZoneStates["rewarded-1"].state, SlotState::LOADING);
  // The zone name is the same as in the current request, so the manager cannot go by the name
  // alone. It has to know that this answer belongs to the abandoned one.
  first.success("rewarded-1", std::make_shared<sky::AdObjectBase>());
  EXPECT_EQ(ads->rewardedAdZoneStates["rewarded-1"].state, SlotState::LOADING);
  // The new request loads; the old one failing after it must not free the slot.
  adapter->LatestLoadOf("rewarded-1").success("rewarded-1", std::make_shared<sky::AdObjectBase>());
  first.failure("rewarded-1", AdError::TRY_LATER);
  EXPECT_EQ(ads->rewardedAdZoneStates["rewarded-1"].state, SlotState::READY);
  // The interstitial request that never answered is made again too.
  EXPECT_GE(adapter->interstitialLoads.size(), 2u);
}

TEST_F(AdManagerTest, InterstitialsAtLevelSetUps) {
  CreateManager();
  // The interstitial is loaded before the first set-up, so when none is shown below it is because
  // of the rules and not for want of an ad.
  adapter->interstitialLoads[0].success("interstitial", std::make_shared<sky::AdObjectBase>());
  ASSERT_TRUE(ads->interstitialAdReady);
  bool bonus = false;
  // The answer reads `bonus` by reference, so changing the variable in the loop changes what the
  // manager is told.
  MessageManager::Answer("IsBonusLevel", [&bonus] { return bonus; });
  struct Step {
    bool startedBefore, bonusLevel;
    size_t showsAfter;
  };
  // First level: no ad. Not started: none. Bonus: none. Started: shown after its lead-in.
  for (const Step& step :
       {Step{true, false, 0}, Step{false, false, 0}, Step{true, true, 0}, Step{true, false, 1}}) {
    bonus = step.bonusLevel;
    SetUpLevel(step.startedBefore);
    StepSeconds(AdManager::INTERSTITIAL_LEAD_IN - 0.05f);
    // Even in the last step nothing may show before the lead-in is over. The second look comes
    // 0.05 s after it.
    EXPECT_EQ(adapter->interstitialShows.size(), 0u);
    StepSeconds(0.1f);
    EXPECT_EQ(adapter->interstitialShows.size(), step.showsAfter);
  }
  EXPECT_EQ(adapter->interstitialShows[0], "interstitial");
  EXPECT_EQ(ads->sessionInterstitialAdCount, 1);
  // Every set-up counts, with or without an ad.
  EXPECT_EQ(ads->initCount, 4);
  EXPECT_TRUE(ads->interstitialAdPlaying);
  StepSeconds(AdManager::INTERSTITIAL_PLAYING_DURATION);
  EXPECT_FALSE(ads->interstitialAdPlaying);
  // The pause is measured from the end of the playing time, so it has only just begun here.
  EXPECT_LT(ads->GetTimeSinceLastInterstitial(), 0.1f);
}

TEST_F(AdManagerTest, TheBannerIsHeldBackOnCrossPromotionLevels) {
  auto config = std::make_shared<AppConfig>();
  config->targetStore = AppStore::GOOGLE_PLAY;
  // With an increment of 3, every third set-up is held back: the 3rd and the 6th of the six below.
  config->crossPromotionLevelIncrement = 3;
  App::currentConfig = config;
  CreateManager();
  ASSERT_EQ(adapter->bannerRequests.size(), 1u);
  adapter->bannerRequests[0].success("banner");
  ASSERT_TRUE(ads->bannerAdVisible);
  std::string pattern;
  for (int level = 1; level <= 6; ++level) {
    SetUpLevel(false);
    StepSeconds(AdManager::BANNER_AD_LOAD_TRY_INTERVAL + 0.1f);
    // Only a request that is still open is answered. On the levels where the banner simply stays,
    // the last request in the list is an old one that has had its answer.
    if (ads->bannerAdLoading) adapter->bannerRequests.back().success("banner");
    pattern += ads->bannerAdVisible ? 'B' : '-';
  }
  // Hidden on the 3rd and 6th set-ups, asked for again on the 4th.
  EXPECT_EQ(pattern, "BB-BB-");
  EXPECT_EQ(adapter->bannerHides, 2);
  // The first request lasts for levels 1 and 2, and the second, made on level 4, for 4 and 5. A
  // banner that stays visible is not asked for again.
  EXPECT_EQ(adapter->bannerRequests.size(), 2u);
  EXPECT_TRUE(log.ContainsExact(sky::LogLevel::Info, "Hide"));
  EXPECT_TRUE(log.ContainsExact(sky::LogLevel::Info, "Show"));
}

TEST_F(AdManagerTest, ABannerThatLoadsWhileHeldBackStaysHidden) {
  auto config = std::make_shared<AppConfig>();
  config->targetStore = AppStore::GOOGLE_PLAY;
  // An increment of 2 puts a free level between two held-back ones, so the request made on the 3rd
  // can still be open when the 4th arrives.
  config->crossPromotionLevelIncrement = 2;
  App::currentConfig = config;
  CreateManager();
  adapter->bannerRequests[0].success("banner");
  StepSeconds(AdManager::BANNER_AD_LOAD_TRY_INTERVAL + 0.1f);
  SetUpLevel(false);
  SetUpLevel(false);  // 2nd: held back
  ASSERT_TRUE(ads->overrideHideBannerAd);
  SetUpLevel(false);  // 3rd: asked for again
  // The step lets the manager send the new request, which is then left unanswered on purpose.
  engine.Step();
  ASSERT_TRUE(ads->bannerAdLoading);
  SetUpLevel(false);  // 4th arrives while it loads: held back too
  EXPECT_TRUE(ads->overrideHideBannerAd);
  adapter->bannerRequests.back().success("banner");
  // The load succeeds, but the hold placed in the meantime wins. Otherwise the banner would appear
  // in the middle of a level that must not have one.
  EXPECT_FALSE(ads->bannerAdVisible);
  EXPECT_EQ(adapter->bannerHides, 2);
}

TEST_F(AdManagerTest, ALessAggressiveAdapterGetsNoInterstitialsAndALateBanner) {
  // This has to be set before the manager exists, as the first requests would already have gone
  // out by the time it was changed.
  adapter->aggressive = false;
  CreateManager();
  EXPECT_TRUE(adapter->interstitialLoads.empty());
  EXPECT_TRUE(adapter->bannerRequests.empty());
  EXPECT_FALSE(AdManager::IsLessAggressiveAdsDelayOver());
  // The end of the delay sends nothing by itself. The banner is asked for at the next regular try,
  // hence the extra interval. Interstitials stay off even then.
  StepSeconds(sky::AdProviderInterfaceBase::NON_AGGRESSIVE_DELAY + AdManager::BANNER_AD_LOAD_TRY_INTERVAL);
  EXPECT_TRUE(AdManager::IsLessAggressiveAdsDelayOver());
  EXPECT_EQ(adapter->bannerRequests.size(), 1u);
  EXPECT_TRUE(adapter->interstitialLoads.empty());
}

TEST_F(AdManagerTest, TheRemoteSwitchQuitsOnlyForUnlimited) {
  CreateManager();
  // The values that must not quit come first, because a quit request left by an earlier value
  // would spoil the later checks. "Unlimited" with a capital is among them: the comparison is
  // exact.
  for (const char* value : {"0", "10", "Unlimited"}) {
    AdManager::SetRemoteValueLookup([value](const std::string&, const std::string&) { return value; });
    EventManager::Raise<Events::Analytics::RemoteConfigReceived>();
    EXPECT_FALSE(engine.QuitRequested()) << value;
  }
  AdManager::SetRemoteValueLookup([](const std::string& key, const std::string& fallback) {
    // Other keys get their fallback, so the quit also proves that the manager asks for this key.
    return key == AdManager::REMOTE_AD_MAX ? std::string("unlimited") : fallback;
  });
  EventManager::Raise<Events::Analytics::RemoteConfigReceived>();
  EXPECT_TRUE(engine.QuitRequested());
}

}  // namespace

namespace {

TEST(AdConfigTest, ValuesOutOfRangeFallBackToTheirDefaults) {
  sky::CaptureLogSink log;
  sky::ScopedLogSink scope(log);
  struct Case {
    float interval;
    int videoInterval;
    float checkedInterval;
    int checkedVideoInterval;
  };
  // Each value is judged by itself. 0 and 45 are kept as intervals, while -1, 1e9 and NaN become
  // 0. Of the video intervals 1, 2 and 100 are kept, and 0 and 101 become 2. NaN has its own case
  // because it compares false with every limit, so a plain test for too small or too large would
  // let it through.
  for (const Case& c : {Case{0, 2, 0, 2}, Case{45, 1, 45, 1}, Case{-1, 0, 0, 2}, Case{1e9f, 101, 0, 2},
                        Case{std::numeric_limits<float>::quiet_NaN(), 100, 0, 100}}) {
    sky::AdConfig raw;
    raw.interstitialAdInterval = c.interval;
    raw.interstitialAdVideoInterval = c.videoInterval;
    sky::AdConfig checked = sky::CheckedAdConfig(raw, "Configs/AdConfig");
    EXPECT_EQ(checked.interstitialAdInterval, c.checkedInterval) << c.interval;
    EXPECT_EQ(checked.interstitialAdVideoInterval, c.checkedVideoInterval) << c.videoInterval;
  }
  EXPECT_TRUE(log.Contains(sky::LogLevel::Warning, "Configs/AdConfig: interstitialAdInterval"));
}

}  // namespace

namespace {

class AdDisplayTest : public CoreFixture {
 protected:
  // The configuration is shared by the whole process, so one left behind would reach the next
  // test.
  ~AdDisplayTest() override { App::currentConfig.reset(); }
  void UseConfig(AppStore store, bool ads, bool bannerAds) {
    auto config = std::make_shared<AppConfig>();
    config->targetStore = store;
    config->ads = ads;
    config->bannerAds = bannerAds;
    App::currentConfig = config;
  }
};

TEST_F(AdDisplayTest, TheAdIconShowsItsTextOnlyOnGooglePlay) {
  for (AppStore store : {AppStore::GOOGLE_PLAY, AppStore::APP_STORE, AppStore::UNDEFINED}) {
    // The configuration must be set before the component is added. No step follows, so the icon
    // has to make its choice on being added.
    UseConfig(store, true, true);
    sky::GameObject* icon = sky::ui::RectTransform::CreateUiObject("AdIcon", nullptr);
    auto* image = icon->AddComponent<sky::ui::Image>();
    // The text child is there before the AdIcon, which looks for what it switches at once. Image
    // and text are opposites: one of them is on for each store.
    sky::GameObject* text = sky::ui::RectTransform::CreateUiObject("Text", icon);
    icon->AddComponent<sky::AdIcon>();
    const bool googlePlay = store == AppStore::GOOGLE_PLAY;
    EXPECT_EQ(image->enabled(), !googlePlay);
    EXPECT_EQ(text->activeSelf(), googlePlay);
  }
}

TEST_F(AdDisplayTest, TheAdBarGoesWhenBannersAreOffAndNeverComesBack) {
  struct Case {
    bool ads, bannerAds, stays;
  };
  // Either switch alone is enough to take the bar away, the one for all ads or the one for
  // banners.
  for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
    UseConfig(AppStore::GOOGLE_PLAY, c.ads, c.bannerAds);
    sky::GameObject* bar = sky::GameObject::Create("AdBar");
    bar->AddComponent<sky::AdBar>();
    EXPECT_EQ(bar->activeSelf(), c.stays);
  }
  UseConfig(AppStore::GOOGLE_PLAY, true, true);
  sky::GameObject* bar = sky::GameObject::Create("AdBar");
  bar->AddComponent<sky::AdBar>();
  UseConfig(AppStore::GOOGLE_PLAY, true, false);
  // A change of the configuration is noticed at the next Init, as at a level's set-up.
  EventManager::Raise<Events::Core::Init>();
  EXPECT_FALSE(bar->activeSelf());
  UseConfig(AppStore::GOOGLE_PLAY, true, true);
  EventManager::Raise<Events::Core::Init>();
  // Banners are allowed again, but the bar stays away, so the layout does not jump back once the
  // space has been given up.
  EXPECT_FALSE(bar->activeSelf());
}

}  // namespace

}  // namespace sky::test
