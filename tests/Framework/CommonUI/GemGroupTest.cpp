// The gem counter: how rewards, spending and single gems change the number, and the tones of arriving gems.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "tests/Framework/CommonUI/InventoryFixture.h"

namespace sky::test {

namespace {

constexpr const char* GEM_CLIP = "Sounds/gem-pickup.wav";

// Drives the counter by events alone. Reward raises only the change of the total and no burst is
// launched, so a test decides with GemArrives when, or whether, a gem reaches the counter.
class GemGroupTest : public InventoryFixture {
 protected:
  // A counter standing at `total` gems.
  void StartAt(int total) {
    // The total must be in place before the counters start, since they are expected to show it at
    // once without counting up.
    gemManager->gemCount = total;
    StartCounters();
    ASSERT_EQ(GemText(), std::to_string(total));
  }
  void Reward(int count) {
    EventManager::Raise(Events::Progression::AddGems(count));
    engine.Step();
  }
  void GemArrives() { EventManager::Raise<Events::UI::GemParticleAbsorbed>(); }
};

// The count starts at the arrival and not at the reward: 0.375 s is half of the 0.75 s, and the
// further 0.4 s takes it past the end.
TEST_F(GemGroupTest, ARewardWaitsForItsFirstGemThenCountsUpOverThreeQuartersOfASecond) {
  StartAt(10);
  Reward(50);
  StepSeconds(1);
  EXPECT_EQ(GemText(), "10") << "the number stays while the burst is on its way";
  EXPECT_TRUE(gems->waitingForParticles());

  GemArrives();
  StepSeconds(0.375f);
  // Ease out-quad at half time is three quarters of the way: 10 + 0.75 * 50.
  EXPECT_NEAR(GemNumber(), 47, 2);
  StepSeconds(0.4f);
  EXPECT_EQ(GemText(), "60");
}

// The wait for a first gem is limited, so a lost burst cannot leave the old number standing. The
// 0.2 s passes the two second limit and the 0.8 s covers the 0.75 s count.
TEST_F(GemGroupTest, ARewardWhoseGemsNeverArriveCountsUpAfterTwoSeconds) {
  StartAt(10);
  Reward(50);
  StepSeconds(1.9f);
  EXPECT_EQ(GemText(), "10");
  StepSeconds(0.2f + 0.8f);
  EXPECT_EQ(GemText(), "60");
  EXPECT_FALSE(gems->waitingForParticles());
}

// Spending sends no gems, so there is nothing to wait for. Half way through the 0.4 s the ease has
// covered three quarters of the 30, about 22, so the number is near 78.
TEST_F(GemGroupTest, SpendingCountsDownAtOnceOverFourTenthsOfASecond) {
  StartAt(100);
  EventManager::Raise(Events::Progression::SpendGems(30));
  engine.Step();
  EXPECT_FALSE(gems->waitingForParticles());
  StepSeconds(0.2f);
  EXPECT_NEAR(GemNumber(), 100 - 22, 3);
  StepSeconds(0.25f);
  EXPECT_EQ(GemText(), "70");
}

// A single gem skips the wait and the count, so 8 shows after one frame with no arrival raised.
// The scale taken beforehand proves that the pop returns exactly to where it began.
TEST_F(GemGroupTest, OneGemShowsAtOnceAndPopsTheNumber) {
  StartAt(7);
  const Vector3 initial = gems->text()->transform().localScale();
  Reward(1);
  EXPECT_EQ(GemText(), "8");
  EXPECT_GT(gems->text()->transform().localScale().x, initial.x * 1.15f);
  EXPECT_TRUE(NewestVoicePlays(GEM_CLIP)) << "a gem picked up in the level sounds at once";
  StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(gems->text()->transform().localScale().x, initial.x);
}

// No gem arrives in this test, so the 60 after a single frame can only come from the forced
// finish.
TEST_F(GemGroupTest, ForceFinishShowsTheTotalEvenWhileGemsAreInFlight) {
  StartAt(10);
  Reward(50);
  gems->ForceFinishAnimations();
  engine.Step();
  EXPECT_EQ(GemText(), "60");
}

// Each tone is 0.02 higher than the one before. A pause of 0.6 s sends a common level back to 1.0,
// while a bonus level carries on from where it was.
TEST_F(GemGroupTest, TonesRiseWhileGemsKeepComingAndStartOverAfterAPauseExceptOnABonusLevel) {
  struct Case {
    const char* name;
    bool bonus;
    float pitchAfterPause;
  };
  const std::vector<Case> cases = {{"common level", false, 1.0f}, {"bonus level", true, 1.08f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    levels->bonusActivated = c.bonus;
    StartCounters();
    std::vector<float> pitches;
    for (int gem = 0; gem < 3; ++gem) {
      GemArrives();
      pitches.push_back(NewestVoicePitch());
      StepSeconds(0.05f);
    }
    EXPECT_NEAR(pitches[0], 1.0f, 1e-4f);
    EXPECT_NEAR(pitches[1], 1.02f, 1e-4f);
    EXPECT_NEAR(pitches[2], 1.04f, 1e-4f);
    // Two gems in the same frame give one tone.
    GemArrives();
    GemArrives();
    // The fourth tone plays at 1.06 and leaves 1.08 for the next one. If both gems of the frame
    // had counted, it would stand at 1.10.
    EXPECT_NEAR(gems->currentGemPitch(), 1.08f, 1e-4f);
    StepSeconds(0.6f);
    GemArrives();
    EXPECT_TRUE(NewestVoicePlays(GEM_CLIP));
    EXPECT_NEAR(NewestVoicePitch(), c.pitchAfterPause, 1e-4f);
    StepSeconds(1);
  }
}

}  // namespace

}  // namespace sky::test
