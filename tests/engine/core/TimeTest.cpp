/*
 * Runs the engine on a virtual clock with a fixed frame length and checks the time values and the
 * number of physics steps that follow. The frame time is first limited to the maximum delta and
 * then multiplied by the time scale; physics steps of 0.02 s are drawn from the result.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace sky::test {
namespace {

struct StepCounter : Component {
  int fixedSteps = 0;
  float fixedDelta = 0;
  void FixedUpdate() override {
    ++fixedSteps;
    // Read inside a physics step, deltaTime gives the step length, not the frame delta that the
    // test reads after the frame.
    fixedDelta = Time::deltaTime();
  }
};

struct FrameCase {
  const char* name;
  float frameSeconds;
  float timeScale;
  float maximumDelta;
  float expectedDelta;
  int expectedStepsOverTenFrames;
};

class FrameTimeTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameTimeTest, DeltaIsClampedThenScaledAndPhysicsStepsFollowGameTime) {
  const FrameCase& c = GetParam();
  Engine engine;
  engine.UseVirtualClock(c.frameSeconds);
  Time::SetMaximumDeltaTime(c.maximumDelta);
  Time::SetTimeScale(c.timeScale);
  auto* counter = GameObject::Create("Counter")->AddComponent<StepCounter>();
  engine.Step();  // Start happens after the first frame's physics steps
  counter->fixedSteps = 0;
  engine.StepFrames(10);
  EXPECT_NEAR(Time::deltaTime(), c.expectedDelta, 1e-6f);
  // Neither limited nor scaled: in the Hitch case this stays 1.0 s while deltaTime is 1/15 s.
  EXPECT_NEAR(Time::unscaledDeltaTime(), c.frameSeconds, 1e-6f);
  EXPECT_EQ(counter->fixedSteps, c.expectedStepsOverTenFrames);
  if (counter->fixedSteps > 0) {
    EXPECT_FLOAT_EQ(counter->fixedDelta, 0.02f);
  }
}

// Time from the warm-up frame carries over. In Sixty, eleven frames of 1/60 s make 0.183 s, which
// holds 9 steps, where ten frames would hold 8.
INSTANTIATE_TEST_SUITE_P(Frames, FrameTimeTest,
                         ::testing::Values(FrameCase{"Sixty", 1 / 60.f, 1, 1 / 3.f, 1 / 60.f, 9},
                                           FrameCase{"Fifty", 0.02f, 1, 1 / 3.f, 0.02f, 10},
                                           FrameCase{"Slow", 0.1f, 1, 1 / 3.f, 0.1f, 50},
                                           FrameCase{"Hitch", 1.0f, 1, 1 / 15.f, 1 / 15.f, 33},
                                           FrameCase{"Double", 0.02f, 2, 1 / 3.f, 0.04f, 20},
                                           FrameCase{"Paused", 0.02f, 0, 1 / 3.f, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimeTest, FrameCountAndClocks) {
  Engine engine;
  engine.UseVirtualClock(0.25f);
  Time::SetTimeScale(0.5f);
  engine.StepFrames(4);
  EXPECT_EQ(Time::frameCount(), 4);
  EXPECT_NEAR(Time::unscaledTime(), 1.0f, 1e-6f);
  EXPECT_NEAR(Time::time(), 0.5f, 1e-6f);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0f, 1e-6f);
  engine.StepSeconds(0.5f);
  // StepSeconds counts unscaled time: 0.5 s at 0.25 s per frame is two frames, 4 + 2 = 6. Game
  // time at half speed would have needed four.
  EXPECT_EQ(Time::frameCount(), 6);
}

}  // namespace
}  // namespace sky::test
