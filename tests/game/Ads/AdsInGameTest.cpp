// The ads of the booted game: the rewarded flow from a button's call to its callback, through the adapter,
// the SDK's worker thread, the house-ad card and back to the main loop.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <thread>
#include <vector>

#include "Framework/Core/AdManager.h"
#include "Framework/Core/DebugConsole.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/houseads/HouseAdPresenter.h"
#include "engine/ui/Text.h"
#include "game/Ads/AdProviderInterface.h"
#include "tests/support/TestApp.h"

namespace sky::test {

namespace {

using sky::AdManager;

// Boots the whole game and records both the manager's UI calls and the rewarded callbacks in one
// list, so a test can check their order against each other as well as their number.
class AdsInGameTest : public ::testing::Test {
 protected:
  AdsInGameTest() {
    // An entry is the call's name, or "name: text" when it has parameters. Only the first
    // parameter is read and it must hold a std::string, otherwise any_cast throws.
    AdManager::SetUiInvoker([this](const std::string& name, const std::vector<std::any>& parameters) {
      sequence.push_back(parameters.empty() ? name : name + ": " + std::any_cast<std::string>(parameters[0]));
    });
  }
  // The invoker captures this fixture. The destructor body runs before the members are destroyed,
  // so the app shuts down with no invoker pointing at a dying list.
  ~AdsInGameTest() override { AdManager::SetUiInvoker({}); }

  void SetUp() override {
    ASSERT_TRUE(app.Boot());
    app.StepSeconds(1);
    ASSERT_TRUE(AdManager::instance);
    // The shared instance is held by its base type. The cast gives null if another kind of
    // provider is installed, which the next line turns into a failure.
    adapter = dynamic_cast<sky::AdProviderInterface*>(sky::AdProviderInterfaceBase::instance.Get());
    ASSERT_NE(adapter, nullptr);
  }

  // Steps until a rewarded ad is loaded; false after a minute of game.
  bool StepUntilRewardedReady() {
    for (int frame = 0; frame < 3600 && !AdManager::instance->IsRewardedAdReady(); ++frame)
      app.StepFrames(1);
    return AdManager::instance->IsRewardedAdReady();
  }

  // Asks for a rewarded ad and records the outcome together with the thread it arrived on, so that
  // tests can prove callbacks run on the main loop.
  void Ask(const std::string& zone) {
    AdManager::instance->ShowRewardedAd(
        zone,
        [this] {
          sequence.push_back("success");
          callbackThreads.push_back(std::this_thread::get_id());
        },
        [this] {
          sequence.push_back("failure");
          callbackThreads.push_back(std::this_thread::get_id());
        });
  }

  sky::HouseAdPresenter& presenter() { return *adapter->presenter(); }

  sky::test::TestApp app;
  sky::AdProviderInterface* adapter = nullptr;
  std::vector<std::string> sequence;
  std::vector<std::thread::id> callbackThreads;
};

// The three rounds share one booted game, so each waits for a fresh ad, clears the records and
// ends with the failure switch off. Only closing early adds a message for the player; a network
// failure reports "failure" alone.
TEST_F(AdsInGameTest, RewardedOutcomesCrossTheWorkerThreadBackToTheMainLoop) {
  struct Case {
    const char* how;
    std::vector<std::string> sequence;
  };
  for (const Case& c : {Case{"watched", {"success"}},
                        Case{"closed early", {"failure", "ShowMessage: Please watch the ad completely"}},
                        Case{"network failing", {"failure"}}}) {
    const std::string how = c.how;
    ASSERT_TRUE(StepUntilRewardedReady()) << how;
    sequence.clear();
    callbackThreads.clear();
    // Switched on only after an ad has loaded, so it is the showing that fails and not the load.
    // No card is expected in this round.
    if (how == "network failing") DebugConsole::Execute("ads.fail on");
    Ask("skip-level");
    app.StepFrames(3);
    if (how != "network failing") {
      ASSERT_NE(presenter().card(), nullptr) << how;
      // The card holds the game still while it is up.
      EXPECT_EQ(sky::Time::timeScale(), 0.0f) << how;
    }
    if (how == "closed early") {
      // The close button has to be refused at first. It becomes available after
      // REWARDED_CLOSE_DELAY, and pressing it before the countdown ends counts as a failure.
      EXPECT_FALSE(presenter().IsCloseAvailable());
      app.StepSeconds(sky::AdsSdk::REWARDED_CLOSE_DELAY + 0.1f);
      ASSERT_TRUE(presenter().IsCloseAvailable());
      presenter().PressClose();
    } else if (how == "watched") {
      app.StepSeconds(sky::AdsSdk::REWARDED_COUNTDOWN + sky::HouseAdPresenter::COUNTDOWN_END_HOLD);
    }
    // Leaves time for the outcome to come back to the main loop and for the card to go before the
    // checks below.
    app.StepSeconds(0.3f);
    EXPECT_EQ(sequence, c.sequence) << how;
    // Without this check the loop over the threads would pass when no callback had run at all.
    ASSERT_FALSE(callbackThreads.empty()) << how;
    for (std::thread::id thread : callbackThreads)
      EXPECT_EQ(thread, std::this_thread::get_id()) << how;
    EXPECT_EQ(presenter().card(), nullptr) << how;
    EXPECT_EQ(sky::Time::timeScale(), 1.0f) << how;
    EXPECT_FALSE(AdManager::instance->IsRewardedAdInProgress()) << how;
    DebugConsole::Execute("ads.fail off");
  }
}

TEST_F(AdsInGameTest, AdsThatNeverComeLeaveThePlayerWithTryLater) {
  DebugConsole::Execute("ads.latency 600");
  // The first requests were refused before the SDK was ready; the next ones never answer.
  app.StepSeconds(AdManager::REWARDED_AD_LOAD_TRY_INTERVAL + 1);
  ASSERT_FALSE(AdManager::instance->IsRewardedAdReady());
  // No ad is loaded, so the manager announces the request and keeps waiting. Once the user timeout
  // passes it shows the message, closes the request and only then reports failure, in that order.
  Ask("extra-blocks");
  app.StepSeconds(AdManager::REWARDED_AD_LOAD_USER_TIMEOUT + 0.1f);
  EXPECT_EQ(sequence, (std::vector<std::string>{"OnAdRequested", "ShowMessage: Please try again later",
                                                "OnAdRequestOver", "failure"}));
  EXPECT_EQ(presenter().card(), nullptr);
}

TEST_F(AdsInGameTest, AnInterstitialCardOffersItsCloseButtonLateAndClosesItself) {
  // Gives the first interstitial up to 1800 frames to load, half the minute that
  // StepUntilRewardedReady allows.
  for (int frame = 0; frame < 1800 && !AdManager::instance->interstitialAdReady; ++frame)
    app.StepFrames(1);
  ASSERT_TRUE(AdManager::instance->interstitialAdReady);
  AdManager::instance->ShowIntersitialAd();
  app.StepFrames(2);
  sky::GameObject* card = presenter().card();
  ASSERT_NE(card, nullptr);
  // The card names one of the game's features, as the adapter's settings describe them.
  sky::Transform* title = card->transform().Find("Card/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_FALSE(title->gameObject().GetComponent<sky::ui::Text>()->text.empty());
  EXPECT_FALSE(presenter().IsCloseAvailable());
  // The button is part of the card from the start and merely inactive, so Find must return it in
  // both states.
  EXPECT_FALSE(card->transform().Find("CloseButton")->gameObject().activeSelf());
  app.StepSeconds(sky::AdsSdk::INTERSTITIAL_CLOSE_DELAY + 0.1f);
  EXPECT_TRUE(presenter().IsCloseAvailable());
  EXPECT_TRUE(card->transform().Find("CloseButton")->gameObject().activeSelf());
  // The close delay has already been stepped, so it is taken off here. Together with the 0.1 s
  // above, the total comes to the countdown plus its hold plus 0.1 s, just past the moment when
  // the card closes itself.
  app.StepSeconds(sky::AdsSdk::INTERSTITIAL_COUNTDOWN + sky::HouseAdPresenter::COUNTDOWN_END_HOLD -
                  sky::AdsSdk::INTERSTITIAL_CLOSE_DELAY);
  EXPECT_EQ(presenter().card(), nullptr);
  EXPECT_EQ(sky::Time::timeScale(), 1.0f);
  // An id of 0 means the SDK has no ad on show, so the card's closing has reached the SDK too.
  EXPECT_EQ(adapter->sdk()->ShowingAdId(), 0);
}

TEST_F(AdsInGameTest, TheBannerIsOnScreenOnceLoaded) {
  for (int frame = 0; frame < 1200 && !AdManager::instance->bannerAdVisible; ++frame)
    app.StepFrames(1);
  ASSERT_TRUE(AdManager::instance->bannerAdVisible);
  // The manager's flag and the presenter's view are checked separately; two frames let the screen
  // catch up, after loading and again after hiding.
  app.StepFrames(2);
  EXPECT_NE(presenter().VisibleBanner(), nullptr);
  AdManager::instance->HideBannerAd();
  app.StepFrames(2);
  EXPECT_EQ(presenter().VisibleBanner(), nullptr);
}

}  // namespace

}  // namespace sky::test
