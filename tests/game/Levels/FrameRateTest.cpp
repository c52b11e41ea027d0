// The same seed plays out the same at any frame rate: the host runs the game in frames of its own fixed
// length (several for one shown frame when the display is slow), so the bot, the opponents' decisions and
// their random draws see the same frames whatever --fps says.
#include <gtest/gtest.h>

#include <cmath>

#include "app/AppHost.h"
#include "engine/core/Time.h"
#include "tests/support/RaceRun.h"

namespace sky::test {
namespace {

using sky::app::AppHost;
using sky::test::RacePlan;

TEST(FrameRateTest, EachShownFrameRunsTheGameFramesItsTimeHolds) {
  struct Case {
    int fps;
    int shownFrames;
    int gameFrames;
  };
  // 7 frames a second do not divide 60: the whole-number count never drifts, 8 or 9 frames at a time.
  const Case cases[] = {{60, 30, 30}, {30, 30, 60}, {20, 30, 90}, {10, 30, 180}, {7, 7, 60}, {120, 30, 15}};
  for (const Case& c : cases) {
    sky::app::AppOptions options;
    options.fps = c.fps;
    sky::test::TestApp app(options);
    ASSERT_TRUE(app.Boot());
    const int64_t before = sky::Time::frameCount();
    for (int i = 0; i < c.shownFrames; ++i)
      app.host().StepFrame();
    EXPECT_EQ(sky::Time::frameCount() - before, c.gameFrames) << c.fps << " fps";
  }
}

TEST(FrameRateTest, ASlowFrameCatchesUpAtMostAThirdOfASecond) {
  sky::app::AppOptions options;
  options.fps = 1;
  sky::test::TestApp app(options);
  ASSERT_TRUE(app.Boot());
  const int64_t before = sky::Time::frameCount();
  app.host().StepFrame();
  EXPECT_EQ(sky::Time::frameCount() - before, AppHost::MAX_CATCH_UP_FRAMES);
}

// One level with opponents, one seed, four frame rates: the same winner in the same time (the race is
// watched once a shown frame, so its end is known to two shown frames).
TEST(FrameRateTest, TheSameSeedGivesTheSameRaceAtEveryFrameRate) {
  constexpr int LEVEL = 5;
  constexpr int SEED = 2;
  const sky::test::RaceOutcome atSixty =
      sky::test::RunRace({.level = LEVEL, .seed = SEED, .plan = RacePlan::BOT, .fps = 60});
  ASSERT_TRUE(atSixty.Decided()) << atSixty.Describe();
  for (int fps : {10, 20, 30}) {
    const sky::test::RaceOutcome race =
        sky::test::RunRace({.level = LEVEL, .seed = SEED, .plan = RacePlan::BOT, .fps = fps});
    EXPECT_EQ(race.result, atSixty.result) << fps << " fps: " << race.Describe();
    EXPECT_NEAR(race.seconds, atSixty.seconds, 2.0f / static_cast<float>(fps) + 1e-3f) << fps << " fps";
  }
}

}  // namespace
}  // namespace sky::test
