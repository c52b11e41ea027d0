/*
 * Takes single blocks through their life and checks the state after each change: laid out hidden,
 * grown by Show, taken by SetCollected, loosened by SetFallen, then brought home or used up by
 * Restore. Owner colour, flags, colliders and scale have to change together, so the tests read
 * several of them after one call. Growing, shrinking and trails take time, so those tests run the
 * engine for the named duration plus a step or two. A check made with no step in between shows
 * what the call must do at once.
 */
#include <gtest/gtest.h>

#include "Framework/Core/Events.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TrailRenderer.h"
#include "game/Events/GameEvents.h"
#include "game/Looks/CharacterColorManager.h"
#include "tests/game/Blocks/BlockScene.h"

namespace sky::test {

namespace blocks_test {
namespace {

using CollectibleTest = BlockScene;

TEST_F(CollectibleTest, LaidOutBlocksWaitHiddenAndGrowToFullSizeWhenShown) {
  LevelStage* stage = MakeStage("Stage0", {0, 0, 0});
  Collectible* block = LayOut(*stage, {2, 0.15f, 3});
  EXPECT_TRUE(block->initialized);
  EXPECT_EQ(block->transform().localScale(), sky::Vector3::Zero());
  // At rest the trigger alone is on: the block can be noticed for picking up but doesn't stand in
  // a character's way.
  EXPECT_FALSE(block->block->physicsCollider->enabled()) << "no solid collider while resting";
  EXPECT_TRUE(block->block->trigger->enabled());

  block->Show(RED);
  Seconds(Collectible::SHOW_DURATION / 2);
  float halfway = block->transform().localScale().y;
  EXPECT_GT(halfway, 0.1f);
  EXPECT_LT(halfway, 1.0f);
  // The two extra steps cover a duration that isn't a whole number of steps, so that the exact
  // comparison with full size holds.
  Seconds(Collectible::SHOW_DURATION / 2 + 2 * STEP);
  EXPECT_EQ(block->transform().localScale(), sky::Vector3::One());
  EXPECT_EQ(block->ownerColor, RED);
  EXPECT_EQ(DrawnColor(*block), RED);
  EXPECT_EQ(block->initialColor, RED) << "the first colour shown is the home colour";
}

// One row of block state and the colour asking for it. The block's colour and the asker are
// separate, so a row can show whether a flag overrides the colour match.
struct CollectCase {
  const char* name;
  bool fallen;
  bool collected;
  bool dontCheckColor;
  sky::Color blockColor;
  sky::Color asker;
  bool expected;
};

TEST_F(CollectibleTest, WhoMayCollectABlock) {
  const sky::Color GRAY = CharacterColorManager::GRAY;
  const CollectCase cases[] = {
      {"grey dropped block, any colour", true, false, false, GRAY, BLUE, true},
      {"grey dropped block, another colour", true, false, false, GRAY, GREEN, true},
      {"own colour", false, false, false, RED, RED, true},
      {"another team's block stays", false, false, false, RED, BLUE, false},
      {"dropped but already in a stack", true, true, false, RED, BLUE, false},
      {"anyone's block", false, false, true, RED, BLUE, true},
  };
  LevelStage* stage = MakeStage("Stage0", {0, 0, 0});
  Collectible* block = LayOut(*stage, {0, 0.15f, 0});
  // One block serves every row. Each pass writes all four fields that the rows vary, so nothing
  // carries over from the row before.
  for (const CollectCase& c : cases) {
    SCOPED_TRACE(c.name);
    block->fallen = c.fallen;
    block->collected = c.collected;
    block->dontCheckColor = c.dontCheckColor;
    block->ownerColor = c.blockColor;
    EXPECT_EQ(block->CanBeCollected(c.asker), c.expected);
  }
}

TEST_F(CollectibleTest, ADroppedBlockIsGreyLooseAndTakesTheColourOfWhoeverPicksItUp) {
  LevelStage* stage = MakeStage("Stage0", {0, 0, 0});
  Collectible* block = Shown(*stage, {0, 0.15f, 0}, RED);
  // Plays a knock-down: the block is in a stack, gets its physics back, then is marked as fallen.
  // The checks below read the state left by all three calls.
  block->SetCollected(RED);
  block->SetPhysicsFree(true);
  block->SetFallen();
  EXPECT_EQ(block->ownerColor, CharacterColorManager::GRAY);
  EXPECT_EQ(DrawnColor(*block), CharacterColorManager::GRAY);
  EXPECT_TRUE(block->fallen);
  EXPECT_FALSE(block->collected);
  EXPECT_TRUE(block->block->physicsCollider->enabled());
  EXPECT_TRUE(block->block->trigger->enabled());
  EXPECT_FALSE(block->rb->isKinematic());

  ASSERT_TRUE(block->CanBeCollected(BLUE));
  block->SetCollected(BLUE);
  EXPECT_EQ(block->ownerColor, BLUE);
  EXPECT_EQ(DrawnColor(*block), BLUE);
  EXPECT_TRUE(block->collected);
  EXPECT_FALSE(block->fallen);
  EXPECT_FALSE(block->block->trigger->enabled()) << "a carried block is not picked up again";
  EXPECT_FALSE(block->block->physicsCollider->enabled());
  EXPECT_TRUE(block->rb->isKinematic());
  // Picking it up cleared the fallen flag and gave it an owner, so green no longer gets it the way
  // any colour could while it was grey.
  EXPECT_FALSE(block->CanBeCollected(GREEN)) << "now it belongs to blue";
}

TEST_F(CollectibleTest, ABlockPickedUpWhileGrowingIsAtFullSizeAtOnce) {
  LevelStage* stage = MakeStage("Stage0", {0, 0, 0});
  Collectible* block = LayOut(*stage, {0, 0.15f, 0});
  block->Show(RED);
  // One step leaves the block partly grown. No step follows SetCollected, so the call itself has
  // to set the full size and not leave that to the growth.
  engine.Step();
  block->SetCollected(RED);
  EXPECT_EQ(block->transform().localScale(), sky::Vector3::One());
}

TEST_F(CollectibleTest, SpentOnItsHomeStageItComesBackHomeAndGrowsInItsHomeColour) {
  LevelStage* stage = MakeStage("Stage0", {0, 0, 0});
  const sky::Vector3 home{3, 0.15f, 4};
  Collectible* block = Shown(*stage, home, RED);
  block->SetCollected(RED);
  sky::GameObject* backup = sky::GameObject::Create("CollectiblesBackup");
  backup->transform().SetPosition({-5, 1, 9});
  // With false the block keeps its local position and so moves along with the backup, away from
  // home. Together with the 40 degree turn this makes the later position and rotation checks prove
  // that both are put back.
  block->transform().SetParent(&backup->transform(), false);
  block->transform().SetLocalEulerAngles({0, 40, 0});

  block->Restore(stage->gameObject());
  // Restore works in two phases. After one step the block is still under the backup and shrinking;
  // it moves to the stage's collectibles parent once the shrink is over.
  engine.Step();
  EXPECT_NE(block->transform().localScale(), sky::Vector3::One()) << "shrinking where it was spent";
  EXPECT_EQ(block->transform().parent(), &backup->transform());

  Seconds(Collectible::RESTORE_SHRINK_DURATION + STEP);
  EXPECT_EQ(block->transform().parent(), &stage->collectiblesParent->transform());
  EXPECT_TRUE(block->gameObject().activeSelf());
  EXPECT_NEAR(sky::Vector3::Distance(block->transform().position(), home), 0, 1e-5f);
  EXPECT_NEAR(sky::Quaternion::Angle(block->transform().rotation(), sky::Quaternion::Identity()), 0, 1e-3f);
  // The bound is above zero because the block may already have grown for a step or so by the time
  // the shrink wait ends.
  EXPECT_LT(block->transform().localScale().y, 0.3f) << "it grows back from nothing";
  EXPECT_FALSE(block->collected);
  EXPECT_TRUE(block->block->trigger->enabled());
  EXPECT_EQ(block->ownerColor, RED);
  EXPECT_TRUE(block->CanBeCollected(RED));

  Seconds(Collectible::SHOW_DURATION / 2);
  EXPECT_GT(block->transform().localScale().y, 0.3f);
  EXPECT_LT(block->transform().localScale().y, 1.0f) << "growing over a quarter of a second";
  Seconds(Collectible::SHOW_DURATION / 2 + STEP);
  EXPECT_EQ(block->transform().localScale(), sky::Vector3::One());
}

TEST_F(CollectibleTest, ADroppedBlockSpentOnItsHomeStageReturnsInItsHomeColour) {
  LevelStage* stage = MakeStage("Stage0", {0, 0, 0});
  Collectible* block = Shown(*stage, {1, 0.15f, 1}, RED);
  block->SetCollected(RED);
  block->SetFallen();
  block->SetCollected(BLUE);  // an opponent took the grey block
  block->Restore(stage->gameObject());
  Seconds(Collectible::RESTORE_SHRINK_DURATION + 2 * STEP);
  // The first Show fixed RED as the home colour. Neither the grey of the drop nor the blue of the
  // second owner replaced it, so Restore brings the block back red.
  EXPECT_EQ(block->ownerColor, RED);
  EXPECT_EQ(DrawnColor(*block), RED);
  EXPECT_FALSE(block->fallen);
  EXPECT_FALSE(block->block->physicsCollider->enabled());
}

// One way of spending a block for good. A block comes home if it is spent on its own stage and is
// not an extra one; each row breaks at least one of these conditions.
struct UsedUpCase {
  const char* name;
  bool extraBlock;
  bool spentAtHome;
};

TEST_F(CollectibleTest, BlocksSpentAwayFromHomeAndExtraBlocksAreUsedUp) {
  const UsedUpCase cases[] = {
      {"carried to the next stage", false, false},
      {"extra block on its own stage", true, true},
      {"extra block on another stage", true, false},
  };
  LevelStage* first = MakeStage("Stage0", {0, 0, 0});
  LevelStage* second = MakeStage("Stage1", {0, 2, 20});
  for (const UsedUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs a new block, since the one before it ends up switched off under the stage it
    // was spent on.
    Collectible* block = Shown(*first, {0, 0.15f, 0}, RED);
    block->canNotRestore = c.extraBlock;
    block->SetCollected(RED);
    LevelStage& spentOn = c.spentAtHome ? *first : *second;
    block->Restore(spentOn.gameObject());
    Seconds(Collectible::RESTORE_SHRINK_DURATION + 2 * STEP);
    EXPECT_FALSE(block->gameObject().activeSelf());
    // A used-up block stays under the stage it was spent on, not under that stage's collectibles
    // parent, where a returning block goes.
    EXPECT_EQ(block->transform().parent(), &spentOn.transform());
    // Waits well past the shrink, so that a block switched on again late would be caught.
    Seconds(1);
    EXPECT_FALSE(block->gameObject().activeSelf()) << "it never comes back";
  }
}

TEST_F(CollectibleTest, WhenThePlayerTakesAnOpponentsColourTheirBlocksSwap) {
  LevelStage* stage = MakeStage("Stage0", {0, 0, 0});
  Collectible* red = Shown(*stage, {0, 0.15f, 0}, RED);
  Collectible* blue = Shown(*stage, {2, 0.15f, 0}, BLUE);
  Collectible* green = Shown(*stage, {4, 0.15f, 0}, GREEN);

  // The event swaps the two colours in both directions: RED blocks turn BLUE and BLUE ones turn
  // RED, while GREEN matches neither and stays.
  EventManager::Raise(sky::Events::Game::PlayerColorChange(RED, BLUE));
  EXPECT_EQ(red->ownerColor, BLUE);
  EXPECT_EQ(DrawnColor(*red), BLUE);
  EXPECT_EQ(blue->ownerColor, RED);
  EXPECT_EQ(DrawnColor(*blue), RED);
  EXPECT_EQ(green->ownerColor, GREEN);

  // The home colour swaps too: a block spent afterwards comes home in its team's new colour.
  red->SetCollected(BLUE);
  red->Restore(stage->gameObject());
  Seconds(Collectible::RESTORE_SHRINK_DURATION + 2 * STEP);
  EXPECT_EQ(red->ownerColor, BLUE);
}

TEST_F(CollectibleTest, BlocksNotYetLaidOutIgnoreColourChanges) {
  LevelStage* stage = MakeStage("Stage0", {0, 0, 0});
  // The block is made straight from the prefab without being laid out. SetColor works on it all
  // the same, but the colour event must pass it by.
  sky::GameObject* object =
      sky::Resources::Instantiate("Blocks/CollectibleBrick", &stage->collectiblesParent->transform());
  auto* block = object->GetComponent<Collectible>();
  block->SetColor(RED);
  EventManager::Raise(sky::Events::Game::PlayerColorChange(RED, BLUE));
  EXPECT_EQ(block->ownerColor, RED);
}

TEST_F(CollectibleTest, ATrailShowsAtFullOpacityThenFadesOutAndSwitchesOff) {
  LevelStage* stage = MakeStage("Stage0", {0, 0, 0});
  Collectible* block = Shown(*stage, {0, 0.15f, 0}, RED);
  // Stops the test here if the prefab has no trail, since the next line takes the first element.
  ASSERT_EQ(block->trailRenderers.size(), 1u);
  sky::TrailRenderer& trail = *block->trailRenderers[0];
  EXPECT_FALSE(trail.enabled()) << "off until shown";

  block->SetCollected(BLUE);
  EXPECT_EQ(trail.startColor(), BLUE);
  // The checks that follow run with no step in between, so the routine has to switch the trail on
  // as soon as it starts.
  block->StartRoutine(block->ShowTrail(0.4f));
  EXPECT_TRUE(trail.enabled());
  EXPECT_EQ(trail.startColor().a, 1);
  // After 0.4 s at full opacity, half the fade should leave alpha near 0.5. The bounds of 0.2 and
  // 0.8 leave room for step timing.
  Seconds(0.4f + Collectible::TRAIL_FADE_DURATION / 2);
  EXPECT_TRUE(trail.enabled());
  EXPECT_GT(trail.startColor().a, 0.2f);
  EXPECT_LT(trail.startColor().a, 0.8f);
  EXPECT_EQ(trail.endColor().a, trail.startColor().a);
  Seconds(Collectible::TRAIL_FADE_DURATION / 2 + 2 * STEP);
  EXPECT_FALSE(trail.enabled());
}

TEST_F(CollectibleTest, SpendingABlockEndsItsTrailAtOnce) {
  LevelStage* stage = MakeStage("Stage0", {0, 0, 0});
  Collectible* block = Shown(*stage, {0, 0.15f, 0}, RED);
  block->SetCollected(RED);
  // With no time at full opacity, two steps put the trail into its fade. Restore then has to
  // switch it off itself, as no step runs before the check.
  block->StartRoutine(block->ShowTrail(0));
  Seconds(2 * STEP);
  block->Restore(stage->gameObject());
  EXPECT_FALSE(block->trailRenderers[0]->enabled());
}

TEST_F(CollectibleTest, ABlockFallingOutOfTheWorldIsSwitchedOff) {
  LevelStage* stage = MakeStage("Stage0", {0, 0, 0});
  Collectible* block = Shown(*stage, {0, 0.15f, 0}, RED);
  // The two heights lie on either side of a limit near -12, and one step is enough for the block
  // to notice that it is below it.
  block->transform().SetPosition({0, -11.9f, 0});
  engine.Step();
  EXPECT_TRUE(block->gameObject().activeSelf());
  block->transform().SetPosition({0, -12.1f, 0});
  engine.Step();
  EXPECT_FALSE(block->gameObject().activeSelf());
}

}  // namespace
}  // namespace blocks_test

}  // namespace sky::test
