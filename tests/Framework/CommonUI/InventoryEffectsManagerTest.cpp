// The flying gems and keys: pooling of the bursts, their arrival at the real counter's place, and clearing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Framework/ChestRoom/ChestRoomEvents.h"
#include "Framework/Core/CRandom.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "tests/Framework/CommonUI/InventoryFixture.h"

namespace sky::test {

namespace {

// The centre of the bottom-left quarter, as far from the counter as a reward button would be.
constexpr sky::Vector3 BUTTON{144, 320, 0};

// Counts what leaves the effects manager and what arrives. Comparing the arrivals with the sizes
// of the bursts shows that no gem is lost or reported twice.
class InventoryEffectsManagerTest : public InventoryFixture {
 protected:
  // The fixed seed makes the random flights the same in each run. The listeners belong to the
  // canvas, which the fixture has already built by the time this constructor runs.
  InventoryEffectsManagerTest() {
    Utils::CRandom::Seed(11);
    EventManager::Listen<Events::UI::GemParticleAbsorbed>(canvas, [this] { ++absorbed; });
    EventManager::Listen<Events::ChestRoom::KeyCountChanged>(
        canvas,
        [this](const Events::ChestRoom::KeyCountChanged& e) { arrivedKeyCounts.push_back(e.keyCount); });
  }
  // Adds up the gems of all pairs, busy or free, so a gem left behind in a pair already given back
  // would still be counted.
  [[nodiscard]] int LiveGems() const {
    int live = 0;
    for (const GemParticleEffect& effect : effects->gemEffects())
      live += int(effect.particles.size());
    return live;
  }
  // Compared with the present number of pairs and not with the pool's starting size, because the
  // pool may have grown.
  [[nodiscard]] bool AllFree() const {
    return effects->availableGemEffectCount() == effects->gemEffects().size();
  }

  int absorbed = 0;
  std::vector<int> arrivedKeyCounts;
};

// Follows a reward through both halves: the total changes first, the burst flies, its first
// arrival releases the counter, and the number goes from 5 to 55.
TEST_F(InventoryEffectsManagerTest, ARewardBurstReachesTheCounterAndTheCounterReachesTheTotal) {
  ASSERT_NE(effects, nullptr);
  gemManager->gemCount = 5;
  StartCounters();
  EventManager::Raise(Events::Progression::AddGems(50));
  EventManager::Raise(Events::UI::AddGemParticlesWorld(BUTTON, 50));
  EXPECT_EQ(LiveGems(), 2) << "two gems leave at once, the rest two at a time";
  engine.Step();
  EXPECT_EQ(GemText(), "5");
  ASSERT_TRUE(StepUntil([this] { return absorbed > 0; }, 2));
  ASSERT_TRUE(StepUntil([this] { return AllFree(); }, 10));
  EXPECT_EQ(absorbed, 50) << "every gem of the burst reached the counter";
  EXPECT_EQ(LiveGems(), 0);
  // Covers the 0.75 s count, should it still be running when the last pair is freed.
  StepSeconds(1);
  EXPECT_EQ(GemText(), "55");
}

// Three bursts empty the pool, so the fourth has to add a pair instead of dropping its gems or
// taking over a busy one. All 4 * 20 = 80 gems must arrive, and a second round of four bursts must
// not make the pool grow again.
TEST_F(InventoryEffectsManagerTest, AFourthSimultaneousBurstMakesANewPairThatStaysInThePool) {
  ASSERT_NE(effects, nullptr);
  StartCounters();
  ASSERT_EQ(effects->gemEffects().size(), size_t(InventoryEffectsManager::GEM_PARTICLE_SYSTEMS_POOL_SIZE));
  for (int burst = 0; burst < 3; ++burst)
    effects->AddGems(BUTTON, 20);
  EXPECT_EQ(effects->availableGemEffectCount(), 0u);
  effects->AddGems(BUTTON, 20);
  EXPECT_EQ(effects->gemEffects().size(), 4u);
  EXPECT_TRUE(effects->gemEffects().back().active);

  // A pair is busy for at least 2.5 s, and free once its gems are gone.
  StepSeconds(2.4f);
  EXPECT_FALSE(AllFree());
  ASSERT_TRUE(StepUntil([this] { return AllFree(); }, 10));
  EXPECT_EQ(absorbed, 80);
  for (int burst = 0; burst < 4; ++burst)
    effects->AddGems(BUTTON, 5);
  EXPECT_EQ(effects->gemEffects().size(), 4u) << "the extra pair is reused";
}

// A pair may be given back only when it has finished emitting and holds no gems. Testing for an
// empty effect alone would free it too early, and a second burst could then take it over.
TEST_F(InventoryEffectsManagerTest, ABurstStillEmittingKeepsItsPairEvenWhenNoGemIsInFlight) {
  ASSERT_NE(effects, nullptr);
  StartCounters();
  // From level with the counter every gem arrives at once, so the effect is often empty while it still
  // emits: 300 gems take 4.5 s.
  const sky::Vector2 counter = effects->GemTarget();
  effects->AddGems({counter.x, counter.y, 0}, 300);
  bool emptyWhileEmitting = false;
  // 180 frames are 3 s: past the 2.5 s for which any pair stays busy, but short of the 4.5 s of
  // emission, so only the emission can still hold the pair.
  for (int frame = 0; frame < 180; ++frame) {
    engine.Step();
    emptyWhileEmitting = emptyWhileEmitting || LiveGems() == 0;
  }
  ASSERT_TRUE(emptyWhileEmitting);
  EXPECT_EQ(effects->availableGemEffectCount(), 2u) << "the emitting pair is not handed out again";
  effects->AddGems(BUTTON, 10);
  EXPECT_EQ(effects->availableGemEffectCount(), 1u);
  ASSERT_TRUE(StepUntil([this] { return AllFree(); }, 10));
  // 300 from the long burst and 10 from the short one: sharing a pair would have lost some of
  // them.
  EXPECT_EQ(absorbed, 310);
  EXPECT_EQ(effects->gemEffects().size(), 3u);
  EXPECT_EQ(effects->availableGemEffectCount(), 3u) << "each pair is in the free list once";
}

// Clearing has to stop the emission as well as remove the gems in flight. After 0.1 s most of the
// 90 gems have not left yet, and the 3 s that follow would show any that still did.
TEST_F(InventoryEffectsManagerTest, EndClearsEveryGemAndKeyInFlight) {
  ASSERT_NE(effects, nullptr);
  StartCounters();
  effects->AddGems(BUTTON, 90);
  effects->AddKey({0, 0, 0});
  StepSeconds(0.1f);
  ASSERT_GT(LiveGems(), 0);
  ASSERT_TRUE(effects->keyEffect().HasLiveParticles());
  EventManager::Raise<Events::Core::End>();
  EXPECT_EQ(LiveGems(), 0);
  EXPECT_FALSE(effects->keyEffect().HasLiveParticles());
  EXPECT_TRUE(AllFree());
  StepSeconds(3);
  EXPECT_EQ(absorbed, 0) << "a cleared burst emits no more gems";
  EXPECT_TRUE(arrivedKeyCounts.empty());
}

TEST_F(InventoryEffectsManagerTest, AKeyFliesToTheNewestSlotAndReportsTheChestRoomsCountOnArrival) {
  ASSERT_NE(effects, nullptr);
  int held = 1;
  // The answer reads held by reference, so changing the variable later changes what the chest room
  // appears to hold.
  MessageManager::Answer("KeyCount", [&held] { return held; });
  StartCounters();
  ASSERT_EQ(keys->keyCount(), 1);
  held = 2;  // the chest room counts the key before it flies
  effects->AddKey({0, 0, 0});
  // The object name counts from one and IsSlotActive from zero, so Key2 and slot 1 are the same
  // place.
  const Transform* slot = keys->transform().Find("Key2");
  ASSERT_NE(slot, nullptr);
  ASSERT_TRUE(StepUntil([this] { return !arrivedKeyCounts.empty(); }, 3));
  EXPECT_EQ(arrivedKeyCounts, std::vector<int>{2});
  EXPECT_TRUE(keys->IsSlotActive(1));
  EXPECT_FALSE(effects->keyEffect().HasLiveParticles());
}

// A count of zero or less, or a position that is not finite, must be refused before a pair is
// taken. A gem starting at NaN or infinity could never reach the counter, and its pair would stay
// busy.
TEST_F(InventoryEffectsManagerTest, BurstsOfNothingOrFromNowhereTakeNoPair) {
  ASSERT_NE(effects, nullptr);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const auto& [position, count] : std::vector<std::pair<sky::Vector3, int>>{
           {BUTTON, 0}, {BUTTON, -5}, {{nan, 10, 0}, 10}, {{10, INFINITY, 0}, 10}}) {
    effects->AddGems(position, count);
    EXPECT_TRUE(AllFree());
    EXPECT_EQ(LiveGems(), 0);
  }
}

// Gems must draw their randomness from CRandom alone. The seed is set again before each flight,
// and Clear removes the first flight so that none of its gems appear in the second list.
TEST_F(InventoryEffectsManagerTest, TheSameSeedFliesTheSameWay) {
  ASSERT_NE(effects, nullptr);
  auto flight = [this] {
    Utils::CRandom::Seed(5);
    effects->AddGems(BUTTON, 30);
    StepSeconds(0.5f);
    std::vector<float> xs;
    for (const GemParticleEffect& effect : effects->gemEffects())
      for (const GemParticle& p : effect.particles)
        xs.push_back(p.position.x);
    effects->Clear();
    return xs;
  };
  const std::vector<float> first = flight();
  // Two empty lists would compare equal, so the comparison means something only if gems were in
  // the air.
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(flight(), first);
}

}  // namespace

}  // namespace sky::test
