// Whole levels played by the autoplay bot through the touch screen, on the real scenes.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Time.h"
#include "game/Bot/AutoplayBot.h"
#include "game/Level/LevelGenerator.h"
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

}  // namespace

}  // namespace sky::test
