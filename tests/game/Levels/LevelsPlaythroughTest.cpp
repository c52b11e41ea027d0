// Every common level the sequence plays can be won: the autoplay bot plays each template through the touch
// screen, headless, from the first tap to the podium, while the opponents wait at their spawn points.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

#include "game/Bot/AutoplayBot.h"
#include "game/Characters/NonPlayerCharacter.h"
#include "game/Level/LevelGenerator.h"
#include "tests/support/TestApp.h"

namespace sky::test {

namespace {

constexpr int COMMON_LEVEL_COUNT = 30;
constexpr int SEED = 3;
// Simulated seconds a level may take from the first tap; the longest take about a minute with this seed.
constexpr float LEVEL_TIME_LIMIT = 150.0f;
// Frames of 1/60 s allowed for loading and for the whole run: only a guard against a run that never ends.
constexpr int FRAME_CAP = static_cast<int>((LEVEL_TIME_LIMIT + 30.0f) * 60.0f);

struct LevelRun {
  AutoplayBot::Outcome outcome = AutoplayBot::Outcome::NONE;
  std::string summary = "the game did not boot or has no autoplay bot";
  float playSeconds = 0;
  int levelPlayed = -1;
  std::string levelTemplate;
  bool opponentStarted = false;
};

// The run proves that the level can be won, not that the bot outruns anyone: every opponent's start delay
// is made endless, so they wait at their spawn points as they do before the race. Returns whether one
// started all the same.
bool HoldOpponents() {
  LevelGenerator* generator = LevelGenerator::instance.Get();
  if (generator == nullptr) return false;
  bool started = false;
  for (const sky::Ref<NonPlayerCharacter>& reference : generator->Race().nonPlayers) {
    NonPlayerCharacter* opponent = reference.Get();
    if (opponent == nullptr) continue;
    if (opponent->started) started = true;
    opponent->startDelay = std::numeric_limits<float>::infinity();
  }
  return started;
}

LevelRun PlayLevel(int level) {
  sky::app::AppOptions options;
  options.autoplay = true;
  options.level = level;
  options.seed = SEED;
  sky::test::TestApp app(options);
  LevelRun run;
  if (!app.Boot()) return run;
  AutoplayBot* bot = app.host().autoplayBot();
  if (bot == nullptr) return run;
  for (int frame = 0; frame < FRAME_CAP && !bot->Finished(); ++frame) {
    if (HoldOpponents()) run.opponentStarted = true;
    app.host().StepFrame();
  }
  run.outcome = bot->outcome;
  run.summary = bot->Summary();
  run.playSeconds = bot->playSeconds;
  run.levelPlayed = bot->levelNumber;
  run.levelTemplate = bot->levelTemplate;
  return run;
}

class EveryLevel : public testing::TestWithParam<int> {};

TEST_P(EveryLevel, IsWonByTheBot) {
  const int level = GetParam();
  LevelRun run = PlayLevel(level);
  EXPECT_EQ(run.levelPlayed, level);
  EXPECT_EQ(run.levelTemplate, "MapsNew/Map" + std::to_string(level));
  EXPECT_FALSE(run.opponentStarted) << "an opponent left its spawn point";
  ASSERT_EQ(run.outcome, AutoplayBot::Outcome::WON) << "level " << level << ": " << run.summary;
  EXPECT_LT(run.playSeconds, LEVEL_TIME_LIMIT);
  std::printf("level %d won in %.1f simulated seconds\n", level, run.playSeconds);
}

INSTANTIATE_TEST_SUITE_P(CommonLevels, EveryLevel, testing::Range(1, COMMON_LEVEL_COUNT + 1),
                         [](const testing::TestParamInfo<int>& info) {
                           return "Map" + std::to_string(info.param);
                         });

}  // namespace

}  // namespace sky::test
