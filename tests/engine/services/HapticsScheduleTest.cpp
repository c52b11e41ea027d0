/*
 * Steps a HapticsSchedule through made-up times in milliseconds and checks which vibration step it
 * hands out at each. Start takes an effect and the current time and returns the first step;
 * Advance takes a later time and returns a step only when the output has to change. The tests pass
 * the clock in as a number, so nothing waits. Silence is reported as a step with amplitude 0.
 */
#include "engine/services/HapticsSchedule.h"

#include <gtest/gtest.h>

namespace sky::test {

namespace {

using sky::HapticEffect;
using sky::HapticsSchedule;

// Timings and amplitudes are parallel lists, one pair per step. A repeat of -1 plays the pattern
// once, and 0 goes back to the first step after the last.
HapticEffect Pattern(std::vector<int> timings, std::vector<int> amplitudes, int repeat = -1) {
  HapticEffect effect;
  effect.kind = HapticEffect::Kind::Pattern;
  effect.timingsMs = std::move(timings);
  effect.amplitudes = std::move(amplitudes);
  effect.repeat = repeat;
  return effect;
}

TEST(HapticsScheduleTest, APatternPlaysItsStepsInTurnThenFallsSilent) {
  HapticsSchedule schedule;
  // Started at 1000, the steps cover 1000 to 1000, 1000 to 1040, 1040 to 1450 and 1450 to 1490.
  // That is why 1460 lands in the last pulse with 30 ms left.
  auto first = schedule.Start(Pattern({0, 40, 410, 40}, {0, 255, 0, 255}), 1000);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->durationMs, 0);
  auto pulse = schedule.Advance(1000);  // a zero-length pause moves on at once
  ASSERT_TRUE(pulse);
  EXPECT_EQ(pulse->amplitude, 255);
  EXPECT_EQ(pulse->durationMs, 40);
  EXPECT_FALSE(schedule.Advance(1039)) << "the pulse still runs";
  auto pause = schedule.Advance(1040);
  ASSERT_TRUE(pause);
  EXPECT_EQ(pause->amplitude, 0);
  EXPECT_EQ(pause->durationMs, 410);
  // A late frame skips what already ended and keeps the remaining time of the step it lands in.
  auto last = schedule.Advance(1460);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->amplitude, 255);
  EXPECT_EQ(last->durationMs, 30);
  auto end = schedule.Advance(1490);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->amplitude, 0);
  EXPECT_FALSE(schedule.playing());
  EXPECT_FALSE(schedule.Advance(5000));
}

TEST(HapticsScheduleTest, RepeatingPatternsLoopUntilCancelledAndZeroLoopsEnd) {
  HapticsSchedule schedule;
  ASSERT_TRUE(schedule.Start(Pattern({10, 20}, {100, 200}, 0), 0));
  auto step = schedule.Advance(35);  // 10 + 20 done, back to the first step, 5 ms into it
  ASSERT_TRUE(step);
  EXPECT_EQ(step->amplitude, 100);
  EXPECT_EQ(step->durationMs, 5);
  EXPECT_TRUE(schedule.playing());
  schedule.Cancel();
  EXPECT_FALSE(schedule.Advance(1000));

  // Both steps take no time, so looping would never move the clock on; the schedule ends with a
  // silent step instead.
  ASSERT_TRUE(schedule.Start(Pattern({0, 0}, {255, 255}, 0), 0));
  auto stop = schedule.Advance(0);
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->amplitude, 0);
  EXPECT_FALSE(schedule.playing()) << "a loop of zero-length steps cannot spin";
}

TEST(HapticsScheduleTest, AOneShotIsOneStepAndAnEmptyEffectNothing) {
  HapticsSchedule schedule;
  // The kind is left at its default, unlike in Pattern.
  HapticEffect shot;
  shot.timingsMs = {30};
  shot.amplitudes = {63};
  auto step = schedule.Start(shot, 0);
  ASSERT_TRUE(step);
  EXPECT_EQ(step->amplitude, 63);
  EXPECT_EQ(step->durationMs, 30);
  // The 30 ms shot was still running, so starting an empty effect also ends what was playing.
  EXPECT_FALSE(schedule.Start(HapticEffect{}, 0));
  EXPECT_FALSE(schedule.playing());
}

}  // namespace

}  // namespace sky::test
