// Whole levels played by the autoplay bot through the touch screen, on the real scenes.
#include <gtest/gtest.h>

#include <string>

#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Progression/GemManager.h"
#include "Framework/Progression/LevelManager.h"
#include "engine/core/Time.h"
#include "game/Bot/AutoplayBot.h"
#include "game/Flow/GameManager.h"
#include "game/Level/LevelGenerator.h"
#include "game/Pickups/GemController.h"
#include "game/Race/RaceState.h"
#include "game/UI/LevelTimeController.h"
#include "tests/support/TestApp.h"

namespace sky::test {

namespace {

// Simulated seconds a level may take before the run counts as lost.
constexpr float LEVEL_TIME_LIMIT = 240.0f;

struct Playthrough {
  AutoplayBot::Outcome outcome = AutoplayBot::Outcome::NONE;
  std::string summary;
  float playSeconds = 0;
  int levelBuilt = -1;
};

Playthrough PlayLevel(int level, int seed) {
  sky::app::AppOptions options;
  options.autoplay = true;
  options.level = level;
  options.seed = seed;
  sky::test::TestApp app(options);
  Playthrough result;
  if (!app.Boot()) return result;
  AutoplayBot* bot = app.host().autoplayBot();
  if (bot == nullptr) return result;
  // The frame cap only guards against a run that never ends; the time limit is what the test checks.
  const int frameCap = static_cast<int>((LEVEL_TIME_LIMIT + 30.0f) * 60.0f);
  for (int frame = 0; frame < frameCap && !bot->Finished(); ++frame)
    app.host().StepFrame();
  result.outcome = bot->outcome;
  result.summary = bot->Summary();
  result.playSeconds = bot->playSeconds;
  result.levelBuilt = bot->levelNumber;
  return result;
}

class BotWinsLevel : public testing::TestWithParam<int> {};

TEST_P(BotWinsLevel, WithinTheTimeLimit) {
  const int level = GetParam();
  Playthrough run = PlayLevel(level, 1);
  EXPECT_EQ(run.levelBuilt, level);
  ASSERT_EQ(run.outcome, AutoplayBot::Outcome::WON) << "level " << level << ": " << run.summary;
  EXPECT_LT(run.playSeconds, LEVEL_TIME_LIMIT);
  std::printf("level %d won by the bot in %.1f s\n", level, run.playSeconds);
}

INSTANTIATE_TEST_SUITE_P(FirstLevels, BotWinsLevel, testing::Values(1, 2, 3, 4, 5));

TEST(Playthrough, TheSameSeedPlaysTheSameRace) {
  Playthrough first = PlayLevel(1, 3);
  Playthrough second = PlayLevel(1, 3);
  ASSERT_EQ(first.outcome, AutoplayBot::Outcome::WON) << first.summary;
  EXPECT_EQ(first.outcome, second.outcome);
  EXPECT_FLOAT_EQ(first.playSeconds, second.playSeconds);
}

// The bot on each bonus level: it gathers gem blocks until the countdown wins the level, and every block it
// picked up is one gem more in the total.
class BotGathersGems : public testing::TestWithParam<int> {};

TEST_P(BotGathersGems, UntilTheCountdownWinsTheLevel) {
  sky::app::AppOptions options;
  options.autoplay = true;
  options.seed = 1;
  options.commands = {"progression.bonus " + std::to_string(GetParam())};
  sky::test::TestApp app(options);
  ASSERT_TRUE(app.Boot());
  AutoplayBot* bot = app.host().autoplayBot();
  ASSERT_NE(bot, nullptr);
  int gemsAtStart = -1, blocksAtWin = -1, gemsAtWin = -1;
  float timeAtWin = -1;
  EventManager::Listen<Events::Progression::Start>(bot, [&] {
    if (GemManager* gems = GemManager::instance.Get()) gemsAtStart = gems->GetGemCount();
  });
  // Read as the win is raised, before the stack bursts.
  EventManager::Listen<Events::Progression::Win>(bot, [&] {
    // Every gem block picked up, whether still carried or spent on a bridge, has paid its gem.
    const RaceState* race = RaceState::Current();
    if (race != nullptr && race->level) {
      blocksAtWin = 0;
      for (const GemController* gem : race->level->GetComponentsInChildren<GemController>(true))
        blocksAtWin += gem->destroyed ? 1 : 0;
    }
    if (LevelTimeController* clock = LevelTimeController::instance.Get()) timeAtWin = clock->timePassed;
  });
  for (int frame = 0; frame < 60 * 60 && !bot->Finished(); ++frame)
    app.host().StepFrame();
  ASSERT_EQ(bot->outcome, AutoplayBot::Outcome::WON) << bot->Summary();
  EXPECT_EQ(bot->levelTemplate, "Maps/Bonus" + std::to_string(GetParam()));
  EXPECT_GE(timeAtWin, LevelTimeController::LEVEL_TIME) << "won by the countdown, not by the podium";
  EXPECT_LT(timeAtWin, LevelTimeController::LEVEL_TIME + 0.05f);
  if (GemManager* gems = GemManager::instance.Get()) gemsAtWin = gems->GetGemCount();
  ASSERT_GE(gemsAtStart, 0);
  EXPECT_GT(blocksAtWin, 20) << "a person gathers far more than this in 20 s";
  EXPECT_EQ(gemsAtWin - gemsAtStart, blocksAtWin) << "one gem for every block picked up";
  std::printf("bonus level %d: the bot gathered %d gems\n", GetParam(), blocksAtWin);
}

INSTANTIATE_TEST_SUITE_P(BonusLevels, BotGathersGems, testing::Values(1, 2, 3));

}  // namespace

}  // namespace sky::test
