// The opponent's decisions and movement on small walkable worlds: when it starts, what it gathers, when it
// builds, which bridge it takes, walking and climbing up and back down, passing gates, and how a race ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Mathf.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Physics.h"
#include "engine/render/TextMesh.h"
#include "game/Events/GameEvents.h"
#include "tests/game/Opponents/OpponentScene.h"
#include "tests/support/CharacterArranger.h"
#include "tests/support/GameArranger.h"

namespace sky::test {

namespace opponents_test {
namespace {

using State = Character::State;

class OpponentTest : public OpponentScene {};

// Both vectors are taken by value, so clearing their heights leaves the caller's positions as they
// were. Only ground distance counts.
float FlatDistance(sky::Vector3 a, sky::Vector3 b) {
  a.y = b.y = 0;
  return sky::Vector3::Distance(a, b);
}

// ---- starting -----------------------------------------------------------------------------------------

TEST_F(OpponentTest, OpponentsStartWithinHalfASecondOfPlayEachAtItsOwnDelay) {
  MakeStage({0, 0, 0}, 6, 10, -10, 10);
  Bake();
  // The state is set before the opponents are spawned, so the second simulated below passes
  // entirely before play and must not add to their play time.
  sky::test::GameArranger::SetState(*game, GameManager::State::READY_TO_PLAY);
  const sky::Color colors[] = {BLUE, GREEN, YELLOW, PURPLE, RED};
  std::vector<NonPlayerCharacter*> opponents;
  for (int i = 0; i < 5; ++i)
    opponents.push_back(SpawnOpponent({-4.0f + 2.0f * static_cast<float>(i), 0, -5}, colors[i]));
  Seconds(1);
  for (const NonPlayerCharacter* opponent : opponents) {
    EXPECT_FALSE(opponent->started) << "nobody runs before play starts";
    EXPECT_FALSE(opponent->agent->enabled());
    EXPECT_EQ(opponent->playTime, 0);
  }

  sky::test::GameArranger::SetState(*game, GameManager::State::PLAYING);
  // -1 marks an opponent that has not been seen running. The loop writes each slot once, so later
  // frames cannot overwrite the first start time, and a slot still at -1 fails the assertion
  // below.
  std::vector<float> startedAt(opponents.size(), -1);
  float elapsed = 0;
  for (int frame = 0; frame < 40; ++frame) {
    engine.Step();
    elapsed += STEP;
    for (size_t i = 0; i < opponents.size(); ++i)
      if (opponents[i]->started && startedAt[i] < 0) startedAt[i] = elapsed;
  }
  std::set<float> delays;
  for (size_t i = 0; i < opponents.size(); ++i) {
    const NonPlayerCharacter& opponent = *opponents[i];
    // The range is half open: a delay may equal the minimum but never the maximum.
    EXPECT_GE(opponent.startDelay, NonPlayerCharacter::MIN_START_DELAY);
    EXPECT_LT(opponent.startDelay, NonPlayerCharacter::MAX_START_DELAY);
    delays.insert(opponent.startDelay);
    ASSERT_GT(startedAt[i], 0) << "opponent " << i << " never started";
    // It starts in the first frame whose play time reaches its delay.
    EXPECT_GE(startedAt[i] + 1e-4f, opponent.startDelay) << i;
    // Play time advances a whole STEP at a time, so a start can come up to one frame after the
    // delay. The 1e-4 absorbs rounding from summing the steps.
    EXPECT_LT(startedAt[i], opponent.startDelay + STEP + 1e-4f) << i;
    EXPECT_TRUE(opponent.agent->enabled()) << i;
  }
  // Equal delays would collapse into one entry of the set, so the full count proves that all five
  // differ.
  EXPECT_EQ(delays.size(), opponents.size()) << "each opponent draws its own delay";
}

TEST_F(OpponentTest, AnOpponentIsNamedWithTheLabelAboveItsHead) {
  MakeStage({0, 0, 0}, 2, 10, -10, 10);
  Bake();
  NonPlayerCharacter* opponent = SpawnOpponent({0, 0, 0}, BLUE);
  EXPECT_FALSE(opponent->GetName().empty());
  // The label is looked up by the child's name, so renaming "Text" under the name transform breaks
  // this lookup.
  sky::Transform* text = opponent->nameTransform->transform().Find("Text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->gameObject().GetComponent<sky::TextMesh>()->text, opponent->GetName());
  const sky::Transform* head = opponent->GetAnimator()->GetBoneTransform(sky::HumanBone::HEAD);
  ASSERT_NE(head, nullptr);
  // Only the heights are compared. The label may sit off to the side of the head bone without
  // failing here.
  EXPECT_GT(opponent->nameTransform->transform().position().y, head->position().y);
}

// ---- gathering ----------------------------------------------------------------------------------------

TEST_F(OpponentTest, WithNoBlockOfItsColourItIdlesAndDecidesAgainUntilOneAppears) {
  LevelStage* stage = MakeStage({0, 0, 0}, 2, 10, -10, 10);
  Bake();
  LayOutBlock(*stage, {4, 0.15f, 4}, GREEN);  // another colour's: not for it
  NonPlayerCharacter* opponent = SpawnOpponent({0, 0, 0}, BLUE);
  StartNow(*opponent);
  Seconds(1);
  EXPECT_EQ(opponent->GetState(), State::IDLE);
  EXPECT_LT(FlatDistance(opponent->transform().position(), {0, 0, 0}), 0.05f);
  EXPECT_EQ(opponent->bridgeDestination.Get(), nullptr);

  // This block is laid after a whole second of idling, so the run that follows must come from a
  // repeated decision and not from the one made at the start.
  Collectible* block = LayOutBlock(*stage, {-5, 0.15f, 3}, BLUE);
  Frames(2);
  EXPECT_EQ(opponent->GetState(), State::RUNNING);
  EXPECT_LT(sky::Vector3::Distance(opponent->destination, block->transform().position()), 1e-3f);
  ASSERT_TRUE(RunUntil([&] { return opponent->GetCollectiblesCount() == 1; }, 3)) << "it fetches the block";
  EXPECT_TRUE(block->collected);
}

TEST_F(OpponentTest, AnEmptyHandedOpponentPicksAnyBlockAndThenTheNearestOne) {
  LevelStage* stage = MakeStage({0, 0, 0}, 2, 12, -12, 12);
  Bake();
  std::vector<Collectible*> blocks;
  for (int i = 0; i < 6; ++i)
    blocks.push_back(LayOutBlock(*stage, {-10.0f + 4.0f * static_cast<float>(i), 0.15f, 8}, BLUE));
  // The blocks stand at x = -10, -6, -2, 2, 6 and 10, all at z = 8. From x = 10, z = -8 the last
  // is nearest at 16 units, and the one beside it is about 16.5 away.
  NonPlayerCharacter* opponent = SpawnOpponent({10, 0, -8}, BLUE);
  StartNow(*opponent);
  // Empty-handed: a uniform draw, so over a few decisions more than one block is chosen.
  std::set<float> chosenX;
  // Twelve uniform draws among six blocks would all agree only once in 6^11 runs, about 1 in 360
  // million, so the check needs no fixed seed.
  for (int draw = 0; draw < 12; ++draw) {
    // The highest threshold keeps the carried count, zero here and one further down, below it, so
    // each call is a decision to gather.
    opponent->ChooseDestination(NonPlayerCharacter::MAX_GATHER_THRESHOLD);
    chosenX.insert(opponent->destination.x);
  }
  EXPECT_GT(chosenX.size(), 1u);
  // Carrying one: the nearest, the first of equals.
  GiveBlocks(*opponent, 1);
  opponent->ChooseDestination(NonPlayerCharacter::MAX_GATHER_THRESHOLD);
  EXPECT_LT(sky::Vector3::Distance(opponent->destination, blocks[5]->transform().position()), 1e-3f);
}

// ---- the threshold: gather or build -------------------------------------------------------------------

TEST_F(OpponentTest, CarryingSevenItBuildsWhenTheThresholdIsAtMostSevenElseItGathers) {
  LevelStage* stage = MakeStage({0, 0, 0}, 2, 10, -10, 10);
  CraftableBridge* bridge = MakeBridge(*stage, {0, 0, 9}, 4);
  Bake();
  Collectible* block = LayOutBlock(*stage, {-6, 0.15f, -6}, BLUE);
  NonPlayerCharacter* opponent = SpawnOpponent({0, 0, -8}, BLUE);
  // Seven lies inside the range of thresholds tried below, so the same load gives both answers.
  GiveBlocks(*opponent, 7);
  StartNow(*opponent);
  struct Case {
    int threshold;
    bool builds;
  };
  // One opponent goes through all the cases in order. The step from 7 to 8 therefore also shows
  // that a decision to gather clears the bridge chosen by the decision before it.
  for (const Case& c : {Case{5, true}, Case{6, true}, Case{7, true}, Case{8, false}, Case{9, false}}) {
    opponent->ChooseDestination(c.threshold);
    EXPECT_EQ(opponent->bridgeDestination.Get(), c.builds ? bridge : nullptr) << c.threshold;
    const sky::Vector3 goal = c.builds ? bridge->transform().position() : block->transform().position();
    EXPECT_LT(sky::Vector3::Distance(opponent->destination, goal), 1e-3f) << c.threshold;
  }
}

TEST_F(OpponentTest, TheThresholdIsDrawnFromFiveToNineAtEveryDecision) {
  // The fixed seed makes the 500 draws repeatable. Comparing with the exact set checks both that
  // nothing falls outside 5 to 9 and that each value turns up.
  Utils::CRandom::Seed(5);
  std::set<int> seen;
  for (int draw = 0; draw < 500; ++draw)
    seen.insert(NonPlayerCharacter::DrawGatherThreshold());
  EXPECT_EQ(seen, (std::set<int>{5, 6, 7, 8, 9}));
}

// ---- choosing and changing bridges --------------------------------------------------------------------

struct CourseCase {
  const char* name;
  bool byPlayer;        // the player's colour takes it, else another opponent's
  bool takesItsBridge;  // the bridge it is heading for, else the other one
};

class CourseChangeTest : public OpponentScene, public testing::WithParamInterface<CourseCase> {};

TEST_P(CourseChangeTest, ItChangesCourseOnlyWhenAnotherColourTakesItsBridge) {
  const CourseCase c = GetParam();
  LevelStage* stage = MakeStage({0, 0, 0}, 3, 12, -12, 12);
  CraftableBridge* left = MakeBridge(*stage, {-5, 0, 10}, 4);
  CraftableBridge* right = MakeBridge(*stage, {5, 0, 10}, 4);
  Bake();
  SpawnPlayer({-8, 0, -10}, RED);
  NonPlayerCharacter* opponent = SpawnOpponent({0, 0, -10}, BLUE);
  GiveBlocks(*opponent, 7);
  StartNow(*opponent);
  // Seven blocks meet the lowest threshold of five, so this call settles on a bridge. The two
  // stand equally far to either side, so the test reads which one was picked and works out the
  // other from it.
  opponent->ChooseDestination(NonPlayerCharacter::MIN_GATHER_THRESHOLD);
  CraftableBridge* chosen = opponent->bridgeDestination.Get();
  ASSERT_TRUE(chosen == left || chosen == right);
  CraftableBridge* other = chosen == left ? right : left;
  // A short walk first, so that the takeover happens while the opponent is already on its way.
  Seconds(0.3f);

  CraftableBridge* taken = c.takesItsBridge ? chosen : other;
  // Lighting the first piece in a colour is enough to take the bridge. It is done directly on the
  // piece, so no second builder has to walk there and the moment of the takeover is exact.
  taken->pieces.front()->SetActive(c.byPlayer ? RED : GREEN);
  // One frame is all the opponent gets to notice the takeover and set its new course.
  Frames(1);
  CraftableBridge* expected = c.takesItsBridge ? other : chosen;
  EXPECT_EQ(opponent->bridgeDestination.Get(), expected) << c.name;
  EXPECT_LT(sky::Vector3::Distance(opponent->destination, expected->transform().position()), 1e-3f) << c.name;
  // It goes on to build there.
  ASSERT_TRUE(RunUntil([&] { return expected->GetColorCraftPiecesCount(BLUE) > 0; }, 6)) << c.name;
  // Checked after the first blue piece appears elsewhere, so in the takeover cases it shows that
  // nothing was built on the lost bridge along the way.
  EXPECT_EQ(taken->GetColorCraftPiecesCount(BLUE), 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Takeovers, CourseChangeTest,
                         testing::Values(CourseCase{"the player takes its bridge", true, true},
                                         CourseCase{"another opponent takes its bridge", false, true},
                                         CourseCase{"another opponent takes the other bridge", false, false}),
                         [](const testing::TestParamInfo<CourseCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // suffixes, so the readable case name with its spaces cannot be used.
                           // The two flags are joined instead: false and true give
                           // "OpponentTakesItsBridge".
                           return std::string(info.param.byPlayer ? "Player" : "Opponent") +
                                  (info.param.takesItsBridge ? "TakesItsBridge" : "TakesTheOther");
                         });

// ---- up and down a staircase --------------------------------------------------------------------------

TEST_F(OpponentTest, OutOfBlocksHalfwayUpItWalksBackDownAndGathersAgain) {
  constexpr int PIECES = 8;
  // Three blocks against eight pieces, so the supply runs out well before the gate.
  constexpr int CARRIED = 3;
  const sky::Vector3 foot{0, 0, 8};
  LevelStage* stage = MakeStage({0, 0, 0}, 2, 10, -10, 8.5f);
  CraftableBridge* bridge = MakeBridge(*stage, foot, PIECES);
  MakeStageAbove(foot, PIECES, 1, 10, 10);
  Bake();
  Collectible* block = LayOutBlock(*stage, {-6, 0.15f, -6}, BLUE);
  NonPlayerCharacter* opponent = SpawnOpponent({0, 0, -6}, BLUE);
  GiveBlocks(*opponent, CARRIED);
  StartNow(*opponent);
  // The threshold equals the load, which is just enough to build, so the opponent heads for the
  // bridge without a random draw deciding it.
  opponent->ChooseDestination(CARRIED);
  ASSERT_EQ(opponent->bridgeDestination.Get(), bridge);

  float highest = 0;
  bool climbed = false;
  bool returned = false;
  // The frame limit turns an opponent that gets stuck into a failed assertion instead of an
  // endless loop.
  for (int frame = 0; frame < 400 && !returned; ++frame) {
    engine.Step();
    highest = std::max(highest, opponent->transform().position().y);
    climbed = climbed || opponent->isOnBridge;
    // Having climbed is part of the condition because both flags are also false before the
    // opponent reaches the bridge; without it the loop would end on the first frame.
    returned = climbed && !opponent->isOnBridge && !opponent->isReturningBridge;
  }
  ASSERT_TRUE(returned) << "it never came back down";
  EXPECT_EQ(bridge->GetColorCraftPiecesCount(BLUE), CARRIED);
  for (int j = 0; j < CARRIED; ++j)
    EXPECT_EQ(bridge->pieces[static_cast<size_t>(j)]->color, BLUE) << "piece " << j;
  // No higher than the first unbuilt step, which it only touched.
  EXPECT_LT(highest, RISE * static_cast<float>(CARRIED + 1) + 0.1f);
  // With three blocks the peak must lie above two rises, and by the check before this one below
  // four rises plus 0.1.
  EXPECT_GT(highest, RISE * static_cast<float>(CARRIED - 1));
  EXPECT_LT(sky::Vector3::Distance(opponent->transform().position(), foot),
            NonPlayerCharacter::ARRIVAL_DISTANCE);
  EXPECT_EQ(opponent->CurrentStageIndex(), 0);
  EXPECT_FALSE(opponent->GetAnimator()->GetBool("isClimbing"));
  // The old bridge has to be forgotten on the way down, or the opponent would head back to it with
  // nothing to build with.
  EXPECT_EQ(opponent->bridgeDestination.Get(), nullptr);
  EXPECT_LT(sky::Vector3::Distance(opponent->destination, block->transform().position()), 1e-3f)
      << "empty-handed again, it gathers";
}

TEST_F(OpponentTest, WithEnoughBlocksItBuildsTheWholeBridgeAndGoesThroughTheGate) {
  constexpr int PIECES = 6;
  const sky::Vector3 foot{0, 0, 8};
  LevelStage* stage = MakeStage({0, 0, 0}, 2, 10, -10, 8.5f);
  CraftableBridge* bridge = MakeBridge(*stage, foot, PIECES);
  LevelStage* above = MakeStageAbove(foot, PIECES, 1, 10, 10);
  // The upper stage has a bridge of its own, so gathering there is a choice: the one block left
  // over is below the lowest threshold of five.
  MakeBridge(*above, above->transform().position() + sky::Vector3{0, 0, 8}, 4);
  Bake();
  Collectible* waiting = LayOutBlock(*above, above->transform().position() + sky::Vector3{4, 0.15f, 4}, BLUE);
  NonPlayerCharacter* opponent = SpawnOpponent({0, 0, -6}, BLUE);
  // One block more than the bridge needs. Six are spent and one remains, which also makes the next
  // pick the nearest block and not a random one.
  GiveBlocks(*opponent, PIECES + 1);
  StartNow(*opponent);
  opponent->ChooseDestination(PIECES);
  // Its feet follow the steps: the mesh under the agent lies on the ground and the pieces.
  const sky::LayerMask floor = sky::LayerMask::GetMask({"Ground", "BridgePiece"});
  float worstFooting = 0;
  float highestOnBridge = 0;
  ASSERT_TRUE(RunUntil(
      [&] {
        // Runs after each step and measures how far the feet are from the floor, keeping the
        // largest gap. The ray starts 1 above the feet and reaches 2 down, so it finds a floor up
        // to 1 higher or lower. A frame where it hits nothing adds no measurement.
        const sky::Vector3 feet = opponent->transform().position();
        sky::RaycastHit hit;
        if (opponent->IsControllable() &&
            sky::Physics::Raycast(feet + sky::Vector3{0, 1, 0}, sky::Vector3::Down(), hit, 2, floor,
                                  sky::QueryTriggerInteraction::Ignore))
          worstFooting = std::max(worstFooting, std::fabs(feet.y - hit.point.y));
        // Recorded only while on the bridge, so the height of the upper stage cannot stand in for
        // having walked up the steps.
        if (opponent->isOnBridge) highestOnBridge = std::max(highestOnBridge, feet.y);
        return opponent->CurrentStageIndex() == 1;
      },
      8))
      << "it never passed the gate";
  EXPECT_LT(worstFooting, 0.2f) << "neither floating over the steps nor sunk into them";
  // For six pieces the opponent must have been more than four rises up while still on the bridge.
  EXPECT_GT(highestOnBridge, RISE * (PIECES - 2)) << "it walked up the steps to the gate";
  EXPECT_EQ(bridge->GetColorCraftPiecesCount(BLUE), PIECES);
  EXPECT_EQ(bridge->completedColor, BLUE);
  EXPECT_EQ(opponent->GetCollectiblesCount(), 1);
  EXPECT_FALSE(opponent->isOnBridge);
  EXPECT_EQ(opponent->bridgeDestination.Get(), nullptr);
  Seconds(0.3f);
  EXPECT_NEAR(opponent->transform().position().y, above->transform().position().y, 0.1f)
      << "it stands on the upper stage";
  // On the new stage it decides afresh: carrying one, it gathers the nearest block there.
  EXPECT_LT(sky::Vector3::Distance(opponent->destination, waiting->transform().position()), 1e-3f);
}

// Someone stands in the way up (as another character coming down a bridge too narrow to pass does): the
// opponent steps back down to let them by, keeps the blocks it has not spent, and builds on once the way is
// clear.
TEST_F(OpponentTest, HeldUpOnABridgeItStepsBackDownAndBuildsOnOnceTheWayIsClear) {
  constexpr int PIECES = 10;
  // Twelve blocks for ten pieces: running out cannot be what turns the opponent round, and enough
  // are left to finish the bridge later.
  constexpr int CARRIED = 12;
  constexpr float BLOCKED_AT = 7.5f;  // pieces up the bridge, where someone stands
  const sky::Vector3 foot{0, 0, 8};
  LevelStage* stage = MakeStage({0, 0, 0}, 2, 10, -10, 8.5f);
  CraftableBridge* bridge = MakeBridge(*stage, foot, PIECES);
  MakeStageAbove(foot, PIECES, 1, 10, 10);
  Bake();
  sky::GameObject* blocker = sky::GameObject::Create("SomeoneInTheWay");
  // Each piece adds one RISE in height and one RUN forward, so this point lies on the slope,
  // halfway between two pieces.
  blocker->transform().SetPosition(foot + sky::Vector3{0, RISE * BLOCKED_AT, RUN * BLOCKED_AT});
  blocker->AddComponent<sky::NavMeshObstacle>()->radius = 0.5f;
  NonPlayerCharacter* opponent = SpawnOpponent({0, 0, -6}, BLUE);
  GiveBlocks(*opponent, CARRIED);
  StartNow(*opponent);
  opponent->ChooseDestination(CARRIED);
  ASSERT_EQ(opponent->bridgeDestination.Get(), bridge);

  // It stops getting higher when it meets the one in the way, and turns once it has got no higher for a
  // while.
  float highest = 0, highestAt = 0, elapsed = 0;
  ASSERT_TRUE(RunUntil(
      [&] {
        elapsed += STEP;
        // While the opponent is off the bridge the mark moves along with the clock, so the walk to
        // the foot does not count as time held up.
        if (!opponent->isOnBridge) highestAt = elapsed;
        // A gain of 0.01 or less is treated as standing still, so tiny shifts against the obstacle
        // do not restart the measurement.
        if (opponent->transform().position().y > highest + 0.01f) {
          highest = opponent->transform().position().y;
          highestAt = elapsed;
        }
        return opponent->isReturningBridge;
      },
      10))
      << "it waited on the bridge for ever";
  // The time between the last gain in height and the turn may exceed the waiting limit by no more
  // than 0.1 seconds.
  EXPECT_LT(elapsed - highestAt, NonPlayerCharacter::HELD_UP_SECONDS + 0.1f);
  EXPECT_GT(highest, RISE * 2) << "it climbed a little first";
  EXPECT_LT(highest, RISE * BLOCKED_AT);
  const int kept = opponent->GetCollectiblesCount();
  // Each piece built costs one block, so what is kept and what is built add up to twelve: five
  // pieces would leave seven blocks.
  EXPECT_EQ(kept, CARRIED - bridge->GetColorCraftPiecesCount(BLUE));
  EXPECT_GT(kept, 0);
  ASSERT_TRUE(RunUntil([&] { return !opponent->isOnBridge; }, 10)) << "it never got off the bridge";
  EXPECT_EQ(opponent->GetCollectiblesCount(), kept) << "stepping back costs nothing";

  // Only the obstacle is removed. No new destination is given from here on, so the opponent has to
  // return to the bridge by its own decision.
  sky::Engine::Current().Destroy(blocker);
  ASSERT_TRUE(RunUntil([&] { return opponent->CurrentStageIndex() == 1; }, 20)) << "it never built on";
  EXPECT_EQ(bridge->completedColor, BLUE);
}

// ---- ladders ------------------------------------------------------------------------------------------

struct LadderCase {
  int carried;
  bool reachesTheTop;
};

class LadderTest : public OpponentScene, public testing::WithParamInterface<LadderCase> {};

TEST_P(LadderTest, ItClimbsItsLinksWhileItsBlocksLastAndClimbsBackDownWithout) {
  constexpr int RUNGS = 6;
  constexpr float HEIGHT = 4;
  const LadderCase c = GetParam();
  const sky::Vector3 foot{0, 0, 8};
  // The ground stops at the ladder's wall, and the upper stage below begins at that same depth,
  // HEIGHT above.
  LevelStage* stage = MakeStage({0, 0, 0}, 2, 10, -10, foot.z + LADDER_WALL_Z);
  CraftableBridge* ladder = MakeLadderBridge(*stage, foot, HEIGHT, RUNGS);
  MakeStage(foot + sky::Vector3{0, HEIGHT, LADDER_WALL_Z}, 1, 10, 0, 10);
  Bake();
  engine.Step();  // the world is baked and linked at the next physics step
  // Both ends of the ladder have to be joined to walkable ground before anyone sets off. Failing
  // here, with the log printed, separates a badly built world from an opponent that climbs
  // wrongly.
  ASSERT_TRUE(ladder->StartLink()->isConnected()) << log.Dump();
  ASSERT_TRUE(ladder->EndLink()->isConnected()) << log.Dump();
  LayOutBlock(*stage, {-6, 0.15f, -6}, BLUE);
  NonPlayerCharacter* opponent = SpawnOpponent({0, 0, -2}, BLUE);
  GiveBlocks(*opponent, c.carried);
  StartNow(*opponent);
  // As the threshold equals the load, three blocks are enough to choose the ladder even though it
  // has six rungs.
  opponent->ChooseDestination(c.carried);
  ASSERT_EQ(opponent->bridgeDestination.Get(), ladder);

  bool climbing = false;
  bool upright = true;
  float highest = 0;
  auto watch = [&] {
    // Frames near the foot are left out, since the pose and facing are only required once the
    // opponent is more than 0.3 up.
    if (opponent->isBridgeLadder && opponent->isOnBridge && opponent->transform().position().y > 0.3f) {
      // One frame with the climbing pose at speed 1 is enough to set this for good.
      climbing = climbing || (opponent->GetAnimator()->GetBool("isClimbing") &&
                              opponent->GetAnimator()->GetFloat("climbSpeed") == 1.0f);
      // A single turned frame clears this for good. It starts true and would stay so if no frame
      // were watched; the check on climbing at the end rules that out.
      upright = upright &&
                sky::Quaternion::Angle(opponent->transform().rotation(), sky::Quaternion::Identity()) < 1;
    }
    highest = std::max(highest, opponent->transform().position().y);
  };
  if (c.reachesTheTop) {
    ASSERT_TRUE(RunUntil(
        [&] {
          watch();
          return opponent->CurrentStageIndex() == 1;
        },
        8))
        << "it never got over the ladder";
    EXPECT_EQ(ladder->GetColorCraftPiecesCount(BLUE), RUNGS);
    EXPECT_FALSE(opponent->isBridgeLadder) << "off the ladder it turns freely again";
    EXPECT_FALSE(opponent->GetAnimator()->GetBool("isClimbing"));
  } else {
    // Before the descent nothing is being climbed down either, so the end condition needs proof
    // that the descent has begun. It then waits until both the climb and the return are over.
    bool wentDown = false;
    ASSERT_TRUE(RunUntil(
        [&] {
          watch();
          wentDown = wentDown || opponent->IsClimbingDown();
          return wentDown && !opponent->IsClimbingDown() && !opponent->isReturningBridge;
        },
        8))
        << "it never came back down the ladder";
    // With three blocks carried, exactly three rungs are paid for, and coming down removes none of
    // them.
    EXPECT_EQ(ladder->GetColorCraftPiecesCount(BLUE), c.carried);
    EXPECT_EQ(opponent->CurrentStageIndex(), 0);
    // The next rung is touched a step's climb after the last one it paid for.
    EXPECT_LT(highest, RUNG_GAP * static_cast<float>(c.carried) + 0.2f);
    EXPECT_LT(opponent->transform().position().y, 0.1f);
    EXPECT_TRUE(opponent->agent->enabled()) << "at the foot the agent walks again";
    EXPECT_FALSE(opponent->GetAnimator()->GetBool("isClimbing"));
  }
  EXPECT_TRUE(climbing) << "climbing up the ladder shows";
  EXPECT_TRUE(upright) << "on the ladder it faces the wall";
}

// Eight blocks outlast the six rungs and three do not, so one case takes each branch. The suffix
// comes from the load, so two cases with the same load would clash.
INSTANTIATE_TEST_SUITE_P(Blocks, LadderTest, testing::Values(LadderCase{8, true}, LadderCase{3, false}),
                         [](const testing::TestParamInfo<LadderCase>& info) {
                           return "Carrying" + std::to_string(info.param.carried);
                         });

// ---- colours, speed, getting up -----------------------------------------------------------------------

TEST_F(OpponentTest, OnlyTheOpponentWearingThePlayersNewColourTakesTheOldOne) {
  MakeStage({0, 0, 0}, 3, 10, -10, 10);
  Bake();
  NonPlayerCharacter* wearing = SpawnOpponent({2, 0, 0}, GREEN);
  NonPlayerCharacter* other = SpawnOpponent({-2, 0, 0}, BLUE);
  // The first colour is the one the player gives up and the second the one it takes. The opponent
  // in green must therefore end up in red, while the blue one is not involved.
  EventManager::Raise(sky::Events::Game::PlayerColorChange(RED, GREEN));
  EXPECT_EQ(wearing->GetColor(), RED);
  EXPECT_EQ(other->GetColor(), BLUE);
}

TEST_F(OpponentTest, SpeedPowerUpsMultiplyTheAgentsSpeedAndARestoreGoesBackToTheTemplates) {
  MakeStage({0, 0, 0}, 2, 10, -10, 10);
  Bake();
  NonPlayerCharacter* opponent = SpawnOpponent({0, 0, 0}, BLUE);
  const float initial = opponent->initialSpeed;
  // The later checks divide by this speed, so zero must stop the test here.
  ASSERT_GT(initial, 0);
  struct Case {
    float factor;
    float speed;
  };
  // The cases build on one another. Doubling and then 1.5 gives three times the initial speed, and
  // -1 resets it. The last 0.5 gives half the initial speed; had the reset kept the old product it
  // would be 1.5 times.
  for (const Case& c :
       {Case{2, 2 * initial}, Case{1.5f, 3 * initial}, Case{-1, initial}, Case{0.5f, 0.5f * initial}}) {
    opponent->MultiplySpeed(c.factor);
    EXPECT_FLOAT_EQ(opponent->agent->speed, c.speed) << c.factor;
    // The animation keeps pace with the legs: its speed is the agent's speed over the initial one,
    // so 3 in the second case.
    EXPECT_FLOAT_EQ(opponent->GetAnimatorSpeed(), c.speed / initial) << c.factor;
  }
}

TEST_F(OpponentTest, GettingUpItDecidesAfreshUnlessItIsOutOfTheRace) {
  LevelStage* stage = MakeStage({0, 0, 0}, 2, 10, -10, 10);
  MakeBridge(*stage, {0, 0, 9}, 4);
  Bake();
  Collectible* block = LayOutBlock(*stage, {6, 0.15f, -6}, BLUE);
  NonPlayerCharacter* opponent = SpawnOpponent({0, 0, -6}, BLUE);
  GiveBlocks(*opponent, 2);
  StartNow(*opponent);
  // A threshold of two makes two blocks enough, which puts a bridge in place for the later
  // decision to drop.
  opponent->ChooseDestination(2);
  ASSERT_NE(opponent->bridgeDestination.Get(), nullptr);
  opponent->SetMovementComponentActive(false);
  EXPECT_FALSE(opponent->agent->enabled());
  opponent->SetMovementComponentActive(true);
  EXPECT_TRUE(opponent->agent->enabled());
  // A fresh draw from five: with two blocks it gathers again.
  EXPECT_EQ(opponent->bridgeDestination.Get(), nullptr);
  EXPECT_LT(sky::Vector3::Distance(opponent->destination, block->transform().position()), 1e-3f);

  opponent->SetMovementComponentActive(false);
  // The failure is set while movement is off, so the next call to switch it on is the one that has
  // to refuse.
  sky::test::CharacterArranger::SetFailed(*opponent, true);
  opponent->SetMovementComponentActive(true);
  EXPECT_FALSE(opponent->agent->enabled()) << "a fallen opponent stays down";
}

// ---- the end of the race ------------------------------------------------------------------------------

TEST_F(OpponentTest, OnceTheLevelIsWonOpponentsStop) {
  LevelStage* stage = MakeStage({0, 0, 0}, 2, 12, -12, 12);
  Bake();
  // The block lies in the opposite corner, about 28 units away, so that the opponent is still on
  // its way when the level is won.
  LayOutBlock(*stage, {10, 0.15f, 10}, BLUE);
  NonPlayerCharacter* opponent = SpawnOpponent({-10, 0, -10}, BLUE);
  StartNow(*opponent);
  Seconds(0.5f);
  ASSERT_EQ(opponent->GetState(), State::RUNNING);
  EventManager::Raise(Events::Progression::Win(100, false, 0));
  sky::test::GameArranger::SetState(*game, GameManager::State::WON);
  // No frame is stepped between the win and this check, so the agent must be switched off by the
  // event or the state change itself.
  EXPECT_FALSE(opponent->agent->enabled());
  const sky::Vector3 stoppedAt = opponent->transform().position();
  Seconds(1);
  EXPECT_LT(sky::Vector3::Distance(opponent->transform().position(), stoppedAt), 1e-3f);
  EXPECT_EQ(opponent->GetState(), State::IDLE);
}

// The second of two stages, whose one bridge leads to the podium; the race is on it.
class PodiumRace : public OpponentScene {
 protected:
  static constexpr int PIECES = 6;
  void Build() {
    // This stage only takes index 0, so that the race is on the second of two. It lies far off at
    // z = -60, clear of the course.
    MakeStage({0, 0, -60}, 2, 5, -5, 5);
    stage = MakeStage({0, 0, 0}, 2, 10, -10, 8.5f);
    bridge = MakeBridge(*stage, foot, PIECES);
    const sky::Vector3 top = foot + sky::Vector3{0, RISE * PIECES, RUN * PIECES};
    sky::GameObject* podiumGround = sky::GameObject::Create("PodiumGround", &map->transform());
    podiumGround->SetLayer(sky::PhysicsLayers::NameToLayer("Ground"));
    // The box is 1 thick and 10 deep. Centred half a unit down and 5 forward, its upper face is
    // level with the top of the bridge and its near edge meets it.
    podiumGround->transform().SetPosition(top + sky::Vector3{0, -0.5f, 5});
    podiumGround->AddComponent<sky::BoxCollider>()->SetSize({12, 1, 10});
    podium = MakePodium(top + sky::Vector3{0, 0, 5});
    Bake();
    player = SpawnPlayer({-6, 0, -6}, RED);
    opponent = SpawnOpponent({0, 0, -6}, BLUE);
    // Nobody passes a gate to get here, so the stage index is set by hand. It counts from zero and
    // has to be in place before the opponent picks a bridge below.
    sky::test::CharacterArranger::SetStage(*player, 1);
    sky::test::CharacterArranger::SetStage(*opponent, 1);
    // Exactly one block for each piece, so the opponent can finish without gathering.
    GiveBlocks(*opponent, PIECES);
    StartNow(*opponent);
    opponent->ChooseDestination(PIECES);
  }
  [[nodiscard]] bool OnPlace(const Character& character, int rank) const {
    return sky::Vector3::Distance(character.transform().position(), podium->GetRankPosition(rank)) < 1e-3f;
  }

  const sky::Vector3 foot{0, 0, 8};
  LevelStage* stage = nullptr;
  CraftableBridge* bridge = nullptr;
  Podium* podium = nullptr;
  PlayerCharacter* player = nullptr;
  NonPlayerCharacter* opponent = nullptr;
};

TEST_F(PodiumRace, AnOpponentFirstOnThePodiumFailsThePlayingPlayerAndTheFrontRunnersAreRanked) {
  Build();
  ASSERT_TRUE(RunUntil([&] { return opponent->HasWon(); }, 8)) << "it never reached the podium";
  ASSERT_EQ(raised.fails.size(), 1u);
  // The player is on the second of two stages, so one of two is behind it.
  EXPECT_EQ(raised.fails[0].progressPercent, 50) << "the player got half way";
  EXPECT_FALSE(raised.fails[0].canRevive);
  EXPECT_FALSE(podium->confettiParticles[0]->gameObject().activeSelf());
  // The two waits bracket the one-second delay: nobody is placed after 0.8 seconds, and both are
  // after 1.2.
  Seconds(0.8f);
  EXPECT_FALSE(OnPlace(*opponent, 1)) << "ranked only a second after the end";
  Seconds(0.4f);
  EXPECT_TRUE(OnPlace(*opponent, 1));
  EXPECT_TRUE(OnPlace(*player, 2)) << "the player stood furthest back";
  // DeltaAngle gives the shortest turn, so a yaw just under or over 180 passes alike, as does
  // -180.
  EXPECT_NEAR(std::fabs(sky::Mathf::DeltaAngle(player->transform().eulerAngles().y, 180)), 0, 1);
  // The trigger may still be waiting, already be used up by a transition under way, or have led
  // into the state. Any of the three counts, so the check does not depend on the exact frame.
  EXPECT_TRUE(player->GetAnimator()->IsTriggerSet("cry") ||
              player->GetAnimator()->GetCurrentStateName() == "Cry" ||
              player->GetAnimator()->GetNextStateName() == "Cry");
}

TEST_F(PodiumRace, AfterThePlayerFellTheOpponentRacesOnToConfettiAndNobodyIsRanked) {
  Build();
  // The fall is staged through the arrangers, which raise no failure event in this scene, so the
  // empty list checked below covers the whole race.
  sky::test::CharacterArranger::SetFailed(*player, true);
  sky::test::CharacterArranger::SetCanRevive(*player, true);
  sky::test::GameArranger::SetState(*game, GameManager::State::FAILED);
  ASSERT_TRUE(RunUntil([&] { return opponent->HasWon(); }, 8)) << "it stopped racing when the player fell";
  EXPECT_TRUE(raised.fails.empty());
  sky::ParticleSystem* confetti = podium->confettiParticles[0].Get();
  EXPECT_TRUE(confetti->gameObject().activeSelf());
  EXPECT_TRUE(confetti->isPlaying());
  // Longer than the 1.2 seconds after which the race with a playing player shows its ranking, so
  // finding nobody placed is not just a matter of looking too early.
  Seconds(1.5f);
  EXPECT_FALSE(OnPlace(*opponent, 1));
  EXPECT_FALSE(OnPlace(*player, 2));
}

TEST_F(OpponentTest, WhenTheLastPlaceAboveIsTakenTheOthersStopAndThePlayerFails) {
  LevelStage* stage = MakeStage({0, 0, 0}, 3, 10, -10, 8.5f);
  const sky::Vector3 foot{-4, 0, 8};
  MakeBridge(*stage, foot, 4);
  MakeBridge(*stage, {4, 0, 8}, 4);
  MakeStageAbove({0, 0, 8}, 4, 1, 10, 10);
  Bake();
  // Gives the green opponent a reason to run, so that standing still at the end means it was
  // stopped and not that it had nothing to fetch.
  LayOutBlock(*stage, {8, 0.15f, -8}, GREEN);
  PlayerCharacter* player = SpawnPlayer({-8, 0, -8}, RED);
  NonPlayerCharacter* racer = SpawnOpponent({-4, 0, 0}, BLUE);
  NonPlayerCharacter* left = SpawnOpponent({-6, 0, -8}, GREEN);
  // Five blocks cover the four pieces of the bridge straight ahead, so the racer reaches the gate
  // without gathering.
  GiveBlocks(*racer, 5);
  StartNow(*racer);
  StartNow(*left);
  racer->ChooseDestination(4);
  ASSERT_TRUE(RunUntil([&] { return racer->CurrentStageIndex() == 1; }, 6));
  // Two frames are allowed for the arrival to be noticed and the race to be closed for those left
  // below.
  Frames(2);
  ASSERT_EQ(raised.fails.size(), 1u);
  // The player is still on the first stage, so no stage counts as passed, unlike the 50 percent in
  // the podium race.
  EXPECT_EQ(raised.fails[0].progressPercent, 0);
  EXPECT_FALSE(raised.fails[0].canRevive);
  EXPECT_TRUE(player->HasFailed());
  EXPECT_FALSE(left->agent->enabled());
  EXPECT_EQ(left->GetState(), State::IDLE);
  // The position is taken after the stop and compared a second later, which would show an opponent
  // that still drifts although its state says it idles.
  const sky::Vector3 stoppedAt = left->transform().position();
  Seconds(1);
  EXPECT_LT(sky::Vector3::Distance(left->transform().position(), stoppedAt), 1e-3f);
}

}  // namespace
}  // namespace opponents_test

}  // namespace sky::test
