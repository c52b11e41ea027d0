// Level props with the real player: the elevator's ride, the ladder's toggle, single-use slides and
// trampolines, rotating blocks and water splashes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/SplineFollower.h"
#include "game/Bridges/Ladder.h"
#include "game/Props/Elevator.h"
#include "game/Props/RotatingBlock.h"
#include "game/Props/Slide.h"
#include "game/Props/Trampoline.h"
#include "game/Props/Water.h"
#include "tests/game/Props/PropScene.h"
#include "tests/support/PlayerArranger.h"

namespace sky::test {

namespace props_test {
namespace {

constexpr float ELEVATOR_RISE = 10;  // the template's shaft
constexpr int MAX_WAIT_FRAMES = 1000;

class ElevatorTest : public PropScene {
 protected:
  // Frames until the elevator leaves `state` (capped).
  int FramesWhile(const Elevator& elevator, Elevator::State state) {
    int frames = 0;
    while (elevator.currentState == state && frames < MAX_WAIT_FRAMES) {
      engine.Step();
      ++frames;
    }
    return frames;
  }
};

class ElevatorRideTest : public ElevatorTest, public testing::WithParamInterface<float> {};

// The platform travels its rise at SPEED wherever the elevator stands: 10 m take 2 s up and 2 s down, for
// a top at y = 10 as for one at y = 15.
TEST_P(ElevatorRideTest, RidesUpAndDownInTheRiseOverItsSpeed) {
  const float baseY = GetParam();
  const sky::Vector3 at{0, baseY, 10};
  MakeStage("Stage1", {at.x, baseY + ELEVATOR_RISE, 40}, 1, {});
  auto* elevator = MakeProp<Elevator>("Props/Elevator", at);
  ASSERT_NE(elevator, nullptr);
  EXPECT_FLOAT_EQ(elevator->RideDuration(), 2);
  PlayerCharacter* player = SpawnPlayer(at + sky::Vector3{0, 0, -4});
  const int stageBefore = player->CurrentStageIndex();

  Put(*player, at, 0);
  EXPECT_LT(FramesWhile(*elevator, Elevator::State::DOWN), 4);
  ASSERT_EQ(elevator->currentState, Elevator::State::MOVING_UP);
  EXPECT_TRUE(player->IsOnElevator());
  const int up = FramesWhile(*elevator, Elevator::State::MOVING_UP);
  EXPECT_NEAR(static_cast<float>(up) * STEP, 2.0f, 2.5f * STEP);
  ASSERT_EQ(elevator->currentState, Elevator::State::UP);

  // Arrived: on the next stage already, standing on the platform, out of the ride, the way out open.
  EXPECT_EQ(player->CurrentStageIndex(), stageBefore + 1);
  EXPECT_FALSE(player->IsOnElevator());
  EXPECT_EQ(player->transform().parent(), nullptr);
  EXPECT_NEAR(player->transform().position().y, baseY + ELEVATOR_RISE, 1e-3f);
  EXPECT_NEAR(elevator->basePart->transform().position().y, baseY + ELEVATOR_RISE, 1e-4f);
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(elevator->startDoor->transform().localScale().x, 1);
  EXPECT_FLOAT_EQ(elevator->endDoor->transform().localScale().x, 0);
  EXPECT_FALSE(elevator->blocker->enabled());

  // Out through the end door: the empty platform goes back down.
  Put(*player, at + sky::Vector3{0, ELEVATOR_RISE, 2.2f}, 0);
  EXPECT_LT(FramesWhile(*elevator, Elevator::State::UP), 4);
  ASSERT_EQ(elevator->currentState, Elevator::State::MOVING_DOWN);
  EXPECT_TRUE(elevator->blocker->enabled());
  EXPECT_EQ(elevator->player.Get(), nullptr);
  const int down = FramesWhile(*elevator, Elevator::State::MOVING_DOWN);
  EXPECT_NEAR(static_cast<float>(down) * STEP, 2.0f, 2.5f * STEP);
  EXPECT_EQ(elevator->currentState, Elevator::State::DOWN);
  EXPECT_NEAR(elevator->basePart->transform().localPosition().y, 0, 1e-4f);
  EXPECT_EQ(player->CurrentStageIndex(), stageBefore + 1);
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(elevator->startDoor->transform().localScale().x, 0);
  EXPECT_FLOAT_EQ(elevator->endDoor->transform().localScale().x, 1);
  EXPECT_EQ(log.Count(sky::LogLevel::Error), 0) << log.Dump();
}

INSTANTIATE_TEST_SUITE_P(BaseHeights, ElevatorRideTest, testing::Values(0.0f, 5.0f));

// Stepping in from the side starts the ride only with the feet near the cabin floor: on the roof's level
// (more than 1 above) nothing happens.
TEST_F(ElevatorTest, StartsOnlyForFeetWithinOneOfTheFloor) {
  struct Case {
    float height;
    bool starts;
  };
  const Case cases[] = {{0.0f, true}, {0.9f, true}, {1.2f, false}, {1.8f, false}};
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    const sky::Vector3 at{x, 0, 10};
    x += 8;
    auto* elevator = MakeProp<Elevator>("Props/Elevator", at);
    ASSERT_NE(elevator, nullptr);
    PlayerCharacter* player = SpawnPlayer(at + sky::Vector3{-3, c.height, 0});
    Put(*player, at + sky::Vector3{0, c.height, 0}, 3);
    EXPECT_EQ(elevator->currentState, c.starts ? Elevator::State::MOVING_UP : Elevator::State::DOWN);
    EXPECT_EQ(player->IsOnElevator(), c.starts);
    generator->Race().player = nullptr;
    sky::Engine::Current().Destroy(&player->gameObject());
    Frames(1);
  }
}

// ---- ladders ------------------------------------------------------------------------------------------

class LadderTest : public PropScene {
 protected:
  const sky::Vector3 foot{0, 0, 5};
  const sky::Vector3 away{0, 0, 0};
  const sky::Vector3 inside = foot + sky::Vector3{0, 0, -0.5f};
};

TEST_F(LadderTest, WithoutBlocksThePlayerWalksInAndOutWithoutClimbing) {
  auto* ladder = MakeProp<Ladder>("Props/Ladder", foot);
  ASSERT_NE(ladder, nullptr);
  PlayerCharacter* player = SpawnPlayer(away);
  Put(*player, inside);
  EXPECT_FALSE(player->IsClimbingLadder());
  EXPECT_EQ(ladder->player.Get(), nullptr);
  EXPECT_FALSE(ladder->flag);

  // Back with blocks: the next entry climbs.
  Put(*player, away);
  GiveBlocks(*player, 3);
  Put(*player, inside);
  EXPECT_TRUE(player->IsClimbingLadder());
  EXPECT_EQ(ladder->player.Get(), player);
  EXPECT_TRUE(player->GetAnimator()->GetBool("isClimbing"));
}

// Entering climbs, leaving upwards keeps climbing, coming back down into the foot steps off; after walking
// away the ladder can be climbed again.
TEST_F(LadderTest, EntriesToggleTheClimbAndTheLadderStaysUsable) {
  auto* ladder = MakeProp<Ladder>("Props/Ladder", foot);
  ASSERT_NE(ladder, nullptr);
  PlayerCharacter* player = SpawnPlayer(away);
  GiveBlocks(*player, 3);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Put(*player, inside, 5);
    ASSERT_TRUE(player->IsClimbingLadder());
    EXPECT_TRUE(ladder->flag);
    EXPECT_NEAR(player->transform().position().z, foot.z - 0.68f, 1e-3f);

    Put(*player, foot + sky::Vector3{0, 3, -0.68f});  // up the ladder, out of the trigger
    EXPECT_TRUE(player->IsClimbingLadder());
    EXPECT_FALSE(ladder->flag);

    Put(*player, foot + sky::Vector3{0, 0.5f, -0.68f});  // back down at the foot
    EXPECT_FALSE(player->IsClimbingLadder());
    EXPECT_EQ(ladder->player.Get(), nullptr);
    Seconds(0.4f);  // stepped off, out of the trigger
    EXPECT_NEAR(player->transform().position().z, foot.z - 2, 1e-3f);
    EXPECT_FALSE(ladder->flag);
    EXPECT_TRUE(player->IsControllable());
  }
}

// A climber with one block builds the lowest rung and can go no higher, so it never leaves the foot's trigger
// and no second entry could end its climb: climbing down at the foot steps it off, and the ladder is ready
// again once it has walked out.
TEST_F(LadderTest, AClimberStuckAtTheFootStepsOffByClimbingDown) {
  auto* ladder = MakeProp<Ladder>("Props/Ladder", foot);
  ASSERT_NE(ladder, nullptr);
  PlayerCharacter* player = SpawnPlayer(away);
  GiveBlocks(*player, 1);
  Put(*player, inside, 5);
  ASSERT_TRUE(player->IsClimbingLadder());
  sky::test::PlayerArranger::SetLadderBlockY(*player, foot.y);  // its block went into the lowest rung

  sky::test::PlayerArranger::SetSmoothMovement(*player, {0, 0, -PlayerCharacter::MOVEMENT});
  Frames(3);
  EXPECT_FALSE(player->IsClimbingLadder());
  EXPECT_EQ(ladder->player.Get(), nullptr);
  sky::test::PlayerArranger::SetSmoothMovement(*player, sky::Vector3::Zero());
  Seconds(0.4f);
  EXPECT_NEAR(player->transform().position().z, foot.z - 2, 1e-3f);
  EXPECT_FALSE(ladder->flag) << "the ladder did not re-arm";

  Put(*player, inside, 5);
  EXPECT_TRUE(player->IsClimbingLadder()) << "the ladder could not be climbed again";
}

// Steering sideways while climbing keeps the climber between the rails; off them it would pass beside the
// gate at the top and climb on forever.
TEST_F(LadderTest, AClimberSteeringSidewaysStaysBetweenTheRails) {
  auto* ladder = MakeProp<Ladder>("Props/Ladder", foot);
  ASSERT_NE(ladder, nullptr);
  PlayerCharacter* player = SpawnPlayer(away);
  GiveBlocks(*player, 3);
  Put(*player, inside, 5);
  ASSERT_TRUE(player->IsClimbingLadder());
  for (float sideways : {1.0f, -1.0f}) {
    sky::test::PlayerArranger::SetSmoothMovement(
        *player, {sideways * PlayerCharacter::MOVEMENT, 0, PlayerCharacter::MOVEMENT});
    Frames(60);
    EXPECT_LE(std::abs(player->transform().position().x - foot.x), 0.6f + 1e-3f) << sideways;
    EXPECT_TRUE(player->IsClimbingLadder());
  }
}

TEST_F(LadderTest, ActiveBlockClosesTheTop) {
  auto* ladder = MakeProp<Ladder>("Props/Ladder", foot);
  ASSERT_NE(ladder, nullptr);
  ASSERT_NE(ladder->finalBlock.Get(), nullptr);
  EXPECT_FALSE(ladder->finalBlock->enabled());
  ladder->ActiveBlock();
  EXPECT_TRUE(ladder->finalBlock->enabled());
  EXPECT_TRUE(ladder->blocked());
}

// ---- slides and trampolines ---------------------------------------------------------------------------

TEST_F(PropScene, SlideCarriesThePlayerAlongItsPathOnce) {
  const sky::Vector3 at{0, 5, 0};
  auto* slide = MakeProp<Slide>("Props/Slide", at);
  ASSERT_NE(slide, nullptr);
  sky::SplineFollower* follower = slide->follower.Get();
  ASSERT_NE(follower, nullptr);
  PlayerCharacter* player = SpawnPlayer(at + sky::Vector3{0, 0, -4});
  const sky::Vector3 entry = at + sky::Vector3{0, 0, 0.6f};

  Put(*player, entry, 1);
  ASSERT_TRUE(slide->follow);
  EXPECT_TRUE(slide->used);
  EXPECT_FALSE(player->IsControllable());
  EXPECT_EQ(player->transform().parent(), &follower->transform());
  const float ride = follower->length() / follower->speed;
  ASSERT_GT(ride, 0.5f);

  Seconds(ride / 2);
  EXPECT_NEAR(sky::Vector3::Distance(player->transform().position(), follower->transform().position()), 0,
              1e-4f);
  EXPECT_NEAR(follower->distance(), follower->length() / 2, follower->speed * 2 * STEP);

  Seconds(ride / 2 + 0.1f);
  EXPECT_FALSE(slide->follow);
  EXPECT_TRUE(player->IsControllable());
  EXPECT_EQ(player->transform().parent(), nullptr);
  const sky::Vector3 end = at + follower->points.back();
  EXPECT_NEAR(sky::Vector3::Distance(player->transform().position(), end), 0, 1e-3f);

  // A second contact in the same level does nothing.
  Put(*player, entry, 5);
  EXPECT_FALSE(slide->follow);
  EXPECT_EQ(player->transform().parent(), nullptr);
  EXPECT_TRUE(player->IsControllable());
  EXPECT_NEAR(sky::Vector3::Distance(player->transform().position(), entry), 0, 1e-3f);
}

TEST_F(PropScene, TrampolineThrowsThePlayerToItsLandPointOnTheNextStageOnce) {
  const sky::Vector3 at{0, 0, 8};
  MakeStage("Stage1", {0, 5, 40}, 1, {});
  auto* trampoline = MakeProp<Trampoline>("Props/Trampoline", at);
  ASSERT_NE(trampoline, nullptr);
  const sky::Transform* land = trampoline->transform().Find(Trampoline::LAND_POINT);
  ASSERT_NE(land, nullptr);
  PlayerCharacter* player = SpawnPlayer(at + sky::Vector3{0, 0, -4});

  Put(*player, at, 2);
  EXPECT_TRUE(trampoline->used);
  EXPECT_EQ(player->CurrentStageIndex(), 1);
  EXPECT_FALSE(player->IsControllable());
  EXPECT_TRUE(player->GetAnimator()->GetBool("isJumping"));
  auto* animator = trampoline->gameObject().GetComponent<sky::Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->GetCurrentStateName(), "Bounce");

  Seconds(1.1f);
  EXPECT_NEAR(sky::Vector3::Distance(player->transform().position(), land->position()), 0, 1e-3f);
  EXPECT_TRUE(player->IsControllable());
  EXPECT_FALSE(player->GetAnimator()->GetBool("isJumping"));

  // Back on the trampoline: it is spent.
  Put(*player, at, 2);
  Seconds(1.1f);
  EXPECT_EQ(player->CurrentStageIndex(), 1);
  EXPECT_NEAR(sky::Vector3::Distance(player->transform().position(), at), 0, 1e-3f);
  EXPECT_TRUE(player->IsControllable());
}

// ---- rotating blocks and water ------------------------------------------------------------------------

TEST_F(PropScene, RotatingBlockTurnsByItsEndValueEveryPeriodAndRestarts) {
  struct Case {
    float period;
    sky::Vector3 endValue;
    float seconds;
    sky::Vector3 expected;
  };
  const Case cases[] = {
      {4, {0, 360, 0}, 1, {0, 90, 0}},
      {4, {0, 360, 0}, 3, {0, 270, 0}},
      {2, {0, 0, 90}, 1, {0, 0, 45}},
      {2, {0, 0, 90}, 2.5f, {0, 0, 22.5f}},  // the second turn starts over from the placed pose
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    sky::GameObject* object = sky::GameObject::Create("Rotating");
    object->transform().SetRotation(sky::Quaternion::Euler(0, 30, 0));
    auto* block = object->AddComponent<RotatingBlock>();
    block->Init(c.period, c.endValue);
    Seconds(c.seconds);
    const sky::Quaternion expected = sky::Quaternion::Euler(c.expected) * sky::Quaternion::Euler(0, 30, 0);
    EXPECT_LT(sky::Quaternion::Angle(object->transform().rotation(), expected), 2.5f);
    sky::Engine::Current().Destroy(object);
  }
}

TEST_F(PropScene, WaterSplashesWhereSomethingFallsInUnderItsParent) {
  sky::GameObject* level = sky::GameObject::Create("Level");
  auto* water = MakeProp<Water>("Props/Water", {0, -3, 0}, &level->transform());
  ASSERT_NE(water, nullptr);
  EXPECT_NE(water->seaMaterial, nullptr);
  const int before = level->transform().childCount();

  sky::GameObject* block = sky::GameObject::Create("Dropped");
  block->SetLayer(sky::PhysicsLayers::NameToLayer("Collectible"));
  block->transform().SetPositionAndRotation({2, 10, 3}, sky::Quaternion::Euler(20, 40, 0));
  block->AddComponent<sky::Rigidbody>()->SetIsKinematic(true);
  block->AddComponent<sky::BoxCollider>()->SetSize({0.8f, 0.3f, 0.5f});
  Frames(2);
  EXPECT_EQ(level->transform().childCount(), before);

  block->transform().SetPosition({2, -4, 3});
  Frames(2);
  ASSERT_EQ(level->transform().childCount(), before + 1);
  sky::Transform* splash = level->transform().GetChild(before);
  EXPECT_NE(splash->gameObject().GetComponent<sky::ParticleSystem>(), nullptr);
  EXPECT_NEAR(sky::Vector3::Distance(splash->position(), {2, -4, 3}), 0, 1e-4f);
  EXPECT_LT(sky::Quaternion::Angle(splash->rotation(), sky::Quaternion::Identity()), 1e-3f);

  Seconds(water->splashLifetime + 0.1f);
  EXPECT_EQ(level->transform().childCount(), before);
  EXPECT_EQ(log.Count(sky::LogLevel::Error), 0) << log.Dump();
}

// Every prop template builds cleanly, with its references found.
TEST_F(PropScene, PropTemplatesBuildWithoutComplaint) {
  const char* const templates[] = {"Props/Elevator",   "Props/Ladder",        "Props/Slide",
                                   "Props/Trampoline", "Props/RotatingBlock", "Props/Water",
                                   "Props/WaterSplash"};
  for (const char* path : templates) {
    SCOPED_TRACE(path);
    EXPECT_NE(sky::Resources::Instantiate(sky::TemplateRef(path)), nullptr);
  }
  Frames(1);
  EXPECT_EQ(log.Count(sky::LogLevel::Error), 0) << log.Dump();
  EXPECT_EQ(log.Count(sky::LogLevel::Warning), 0) << log.Dump();
}

}  // namespace
}  // namespace props_test

}  // namespace sky::test
