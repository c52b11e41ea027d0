// The bot on the real scenes, through the menus at the end of its levels.
#include <gtest/gtest.h>

#include "Framework/Core/AdManager.h"
#include "Framework/Core/DebugConsole.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "engine/core/Time.h"
#include "engine/houseads/HouseAdPresenter.h"
#include "engine/services/AdsSdk.h"
#include "game/Bot/AutoplayBot.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Flow/GameManager.h"
#include "game/Race/RaceState.h"
#include "game/UI/UiManager.h"
#include "tests/support/TestApp.h"

namespace sky::test {

namespace {

std::unique_ptr<TestApp> BootBot(int levels) {
  sky::app::AppOptions options;
  options.autoplay = true;
  options.autoplayLevels = levels;
  options.seed = 1;
  auto app = std::make_unique<TestApp>(options);
  if (!app->Boot()) return nullptr;
  return app;
}

bool PlayingWithAnAd() {
  const AdManager* manager = AdManager::instance.Get();
  return GameManager::CurrentState() == GameManager::State::PLAYING && manager != nullptr &&
         manager->IsRewardedAdReady();
}

void PushOffTheIsland(Character& player) {
  Vector3 below = player.transform().position();
  below.y = -6;
  player.transform().SetPosition(below);
}

// Steps game frames until `done` or the cap of real seconds of the virtual clock.
template <class Done>
void StepUntil(TestApp& app, float seconds, Done done) {
  for (int frame = 0; frame < static_cast<int>(seconds * 60) && !done(); ++frame)
    app.host().StepFrame();
}

// A person watches a rewarded ad to the end, since it pays only then, and closes it once it has paid.
TEST(AutoplayBotTest, ItWatchesARewardedAdToTheEndAndThenClosesIt) {
  std::unique_ptr<TestApp> app = BootBot(3);
  ASSERT_NE(app, nullptr);
  StepUntil(*app, 60, PlayingWithAnAd);
  ASSERT_TRUE(PlayingWithAnAd());
  HouseAdPresenter* ads = app->engine().FindObjectOfType<HouseAdPresenter>(true);
  ASSERT_NE(ads, nullptr);
  DebugConsole::Execute("ads.rewarded");
  StepUntil(*app, 5, [&] { return ads->card() != nullptr; });
  ASSERT_NE(ads->card(), nullptr) << app->log().Dump();
  const float shown = Time::unscaledTime();
  StepUntil(*app, 20, [&] { return ads->card() == nullptr; });
  const float upFor = Time::unscaledTime() - shown;
  EXPECT_GE(upFor, AdsSdk::REWARDED_COUNTDOWN) << "not closed before it paid";
  EXPECT_LT(upFor, AdsSdk::REWARDED_COUNTDOWN + HouseAdPresenter::COUNTDOWN_END_HOLD)
      << "closed by the bot, not left to close itself";
  StepUntil(*app, 1, [] { return false; });
  EXPECT_TRUE(app->log().Contains(LogLevel::Info, "Ads: the console's rewarded ad was watched"))
      << app->log().Dump();
}

// Falling off: the fail menu offers a second chance twice in one attempt, and the bot takes it each time
// and plays on; after the third fall it restarts. The level is one line, failed, and the retry the next.
TEST(AutoplayBotTest, AfterAFallItTakesTheSecondChanceWhileOfferedAndThenRestarts) {
  std::unique_ptr<TestApp> app = BootBot(2);
  ASSERT_NE(app, nullptr);
  AutoplayBot* bot = app->host().autoplayBot();
  int revives = 0, loads = 0;
  EventManager::Listen<Events::Progression::Revive>(&app->engine(), [&] { ++revives; });
  EventManager::Listen<Events::Core::PreInit>(&app->engine(), [&] { ++loads; });
  StepUntil(*app, 60, PlayingWithAnAd);
  const int loadsBefore = loads;
  for (int fall = 1; fall <= 3; ++fall) {
    StepUntil(*app, 30, PlayingWithAnAd);
    ASSERT_TRUE(PlayingWithAnAd()) << "fall " << fall << ":\n" << app->log().Dump();
    ASSERT_EQ(loads, loadsBefore) << "the level went on until the third fall";
    PushOffTheIsland(*RaceState::Current()->player.Get());
    StepUntil(*app, 30, [&] { return revives == fall || loads > loadsBefore; });
  }
  EXPECT_EQ(revives, 2);
  EXPECT_EQ(loads, loadsBefore + 1) << "the third fall restarted the level";
  const std::vector<AutoplayLevel> levels = bot->TakeFinishedLevels();
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0].result, AutoplayLevel::Result::FAILED);
  EXPECT_EQ(levels[0].number, 1);
}

// An ad that is ready but never pays (it fails to show) holds nothing up: the second chance goes unused and
// the level restarts, and the win menu pays its base reward with "no thanks".
TEST(AutoplayBotTest, AnAdThatFailsLeavesTheBotTakingTheWayOnWithoutIt) {
  std::unique_ptr<TestApp> app = BootBot(2);
  ASSERT_NE(app, nullptr);
  AutoplayBot* bot = app->host().autoplayBot();
  StepUntil(*app, 60, PlayingWithAnAd);
  ASSERT_TRUE(PlayingWithAnAd());
  // The game scene lives for the whole run, and its UI manager with it.
  UiManager* ui = UiManager::instance.Get();
  ASSERT_NE(ui, nullptr);
  int asked = 0, revives = 0;
  ui->requestRewardedAd = [&](const std::string&, std::function<void()>, std::function<void()> onFailure) {
    ++asked;
    if (onFailure) onFailure();
  };
  EventManager::Listen<Events::Progression::Revive>(&app->engine(), [&] { ++revives; });
  PushOffTheIsland(*RaceState::Current()->player.Get());
  std::vector<AutoplayLevel> levels;
  StepUntil(*app, 400, [&] {
    for (const AutoplayLevel& level : bot->TakeFinishedLevels())
      levels.push_back(level);
    return bot->Finished();
  });
  ASSERT_EQ(levels.size(), 2u) << app->log().Dump();
  EXPECT_EQ(levels[0].result, AutoplayLevel::Result::FAILED);
  EXPECT_EQ(levels[1].result, AutoplayLevel::Result::WON);
  EXPECT_EQ(levels[1].number, levels[0].number) << "the retry of the same level";
  EXPECT_EQ(levels[1].gems, PlayerCharacter::WIN_REWARD) << "the base reward";
  EXPECT_EQ(revives, 0);
  EXPECT_EQ(asked, 2) << "one try on each menu";
  EXPECT_FALSE(bot->stuck());
}

// A menu covered by something the bot cannot get past: it says what is up, tries the likeliest button, and
// headless it gives up instead of waiting for ever.
TEST(AutoplayBotTest, AMenuItCannotGetPastIsReportedAndAHeadlessBotGivesUp) {
  std::unique_ptr<TestApp> app = BootBot(3);
  ASSERT_NE(app, nullptr);
  AutoplayBot* bot = app->host().autoplayBot();
  ASSERT_NE(bot, nullptr);
  ASSERT_TRUE(bot->continueAfterEnd && bot->giveUpWhenStuck);
  StepUntil(*app, 300, [&] { return bot->outcome != AutoplayBot::Outcome::NONE; });
  ASSERT_NE(bot->outcome, AutoplayBot::Outcome::NONE) << bot->Summary();
  // Covers everything and takes every tap, as if left up by mistake.
  DebugConsole::Execute("ui.show WaitOverlay");
  StepUntil(*app, AutoplayBot::NO_PROGRESS_GIVE_UP + 10, [&] { return bot->Finished(); });
  EXPECT_TRUE(bot->stuck());
  EXPECT_TRUE(bot->Finished());
  EXPECT_EQ(bot->levelsOver, 0) << "the level never led on to the next";
  EXPECT_TRUE(app->log().Contains(LogLevel::Warning, "Autoplay: nothing has happened for 30 s (screens up: "))
      << app->log().Dump();
  EXPECT_TRUE(app->log().Contains(LogLevel::Warning, "WaitOverlay)")) << app->log().Dump();
  EXPECT_TRUE(app->log().Contains(LogLevel::Error, "Autoplay: stuck for 120 s")) << app->log().Dump();
}

}  // namespace

}  // namespace sky::test
