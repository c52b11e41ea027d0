// Races on every common level template, headless on the real scenes: the opponents alone reach the podium
// in good time, and the autoplay bot can beat racing opponents on one of a few seeds.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/RaceRun.h"

namespace sky::test {

namespace {

using sky::test::RacePlan;
using sky::test::RaceResult;

constexpr int COMMON_LEVEL_COUNT = 30;
constexpr int OPPONENTS_ALONE_SEED = 1;
// Tried in order; the bot needs to win on one of them.
constexpr int BOT_SEEDS[] = {1, 2, 3, 4};
// Simulated seconds a bot race is watched; a race nobody wins by then counts as lost.
constexpr float BOT_RACE_TIME_LIMIT = 240.0f;

// Simulated seconds the opponents alone may take to the podium, by tens of levels as the templates grow
// longer: one and a half to two times the slowest race measured in each ten (75, 165 and 235 s).
float OpponentsAloneTimeLimit(int level) {
  if (level <= 10) return 150;
  if (level <= 20) return 250;
  return 360;
}

std::string LevelName(const testing::TestParamInfo<int>& info) {
  return "Map" + std::to_string(info.param);
}

class EveryTemplate : public testing::TestWithParam<int> {};

TEST_P(EveryTemplate, OpponentsAloneReachThePodium) {
  const int level = GetParam();
  const float limit = OpponentsAloneTimeLimit(level);
  const sky::test::RaceOutcome race = sky::test::RunRace(
      {.level = level, .seed = OPPONENTS_ALONE_SEED, .plan = RacePlan::PLAYER_OUT, .timeLimit = limit});
  ASSERT_EQ(race.result, RaceResult::OPPONENT_WON)
      << "level " << level << ": " << race.Describe() << " (limit " << limit << " s)";
  EXPECT_TRUE(race.playerFell) << "the player was not out of the race";
  std::printf("level %d: the opponents alone reached the podium in %.1f s (limit %.0f s)\n", level,
              race.seconds, limit);
}

TEST_P(EveryTemplate, BotBeatsTheOpponentsOnSomeSeed) {
  const int level = GetParam();
  std::string outcomes;
  for (int seed : BOT_SEEDS) {
    const sky::test::RaceOutcome race = sky::test::RunRace({.level = level,
                                                            .seed = seed,
                                                            .plan = RacePlan::BOT,
                                                            .timeLimit = BOT_RACE_TIME_LIMIT,
                                                            .stopWhenBotFalls = true});
    outcomes += "\n  seed " + std::to_string(seed) + ": " + race.Describe();
    ASSERT_NE(race.result, RaceResult::NO_PLAY) << "level " << level << outcomes;
    if (race.result == RaceResult::BOT_WON) {
      std::printf("level %d: the bot won on seed %d in %.1f s%s\n", level, seed, race.seconds,
                  outcomes.c_str());
      return;
    }
  }
  FAIL() << "level " << level << ": the bot lost on every seed" << outcomes;
}

INSTANTIATE_TEST_SUITE_P(CommonLevels, EveryTemplate, testing::Range(1, COMMON_LEVEL_COUNT + 1), LevelName);

}  // namespace

}  // namespace sky::test
