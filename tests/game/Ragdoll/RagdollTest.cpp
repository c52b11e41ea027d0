#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "game/Blocks/Collectible.h"
#include "game/Level/Dummy.h"
#include "game/Looks/CharacterColorManager.h"
#include "tests/game/Ragdoll/RagdollScene.h"
#include "tests/support/GameArranger.h"

namespace sky::test {

namespace ragdoll_test {
namespace {

using sky::Vector3;

constexpr float KNOCK_SIDEWAYS = 6.5f;
constexpr float KNOCK_UP = 13.0f;
constexpr float PLAYER_KNOCK_SCALE = 0.75f;
// This and RESUME_DELAY hold for an animator at speed 1. A slower animator stretches both, so the
// tests divide them by the speed.
constexpr float BLEND_TIME = 0.2f;
constexpr float RESUME_DELAY = 0.45f;
constexpr int FRAMES_PER_SECOND = 50;  // one physics step of 0.02 s per frame

// Rounds instead of truncating, because a product such as 0.6f * 50 need not come out as a whole
// number, and cutting it off could lose a frame. 0.2 s gives 10 steps.
int StepsIn(float seconds) {
  return static_cast<int>(std::lround(seconds * FRAMES_PER_SECOND));
}

bool Finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Drops the height, for comparing places on the ground and for directions that must not tilt up or
// down.
Vector3 Flat(Vector3 v) {
  return {v.x, 0, v.z};
}

// ---- the figure's physics -----------------------------------------------------------------------------

using RagdollTest = RagdollScene;

TEST_F(RagdollTest, TheFigureCarriesElevenKinematicBoneBodiesThatAKnockSetsFreeAndTheGetUpTakesBack) {
  NonPlayerCharacter* opponent = SpawnOpponent({0, 0, 0});
  RagdollController& ragdoll = RagdollOf(*opponent);
  const int boneLayer = sky::PhysicsLayers::NameToLayer("Bone");
  ASSERT_EQ(ragdoll.Bodies().size(), 11u);
  EXPECT_EQ(ragdoll.Bodies().front()->gameObject().name(), "Hips");
  int joints = 0;
  for (const sky::Ref<sky::Rigidbody>& body : ragdoll.Bodies()) {
    EXPECT_TRUE(body->isKinematic()) << body->gameObject().name();
    EXPECT_GT(body->mass(), 0.5f);
    EXPECT_EQ(body->gameObject().layer(), boneLayer);
    for (const sky::Collider* collider : body->gameObject().GetComponents<sky::Collider>())
      EXPECT_FALSE(collider->isTrigger());
    if (auto* joint = body->gameObject().GetComponent<sky::ConeTwistJoint>()) {
      ++joints;
      EXPECT_NE(joint->connectedBody(), nullptr);
    }
  }
  EXPECT_EQ(joints, 10) << "every body but the hips hangs from another";
  // Hats are attachments, not body parts.
  const sky::Transform* headgear = Bone(*opponent, sky::HumanBone::HEAD).Find("Headgear");
  ASSERT_NE(headgear, nullptr);
  EXPECT_NE(headgear->gameObject().GetComponent<NotBodyPart>(), nullptr);
  for (const RagdollController::BodyPart& part : ragdoll.bodyParts)
    EXPECT_NE(part.transform.Get(), &headgear->gameObject());

  opponent->SetKnockDown(opponent->transform().position() + Vector3{0, 0, -1});
  for (const sky::Ref<sky::Rigidbody>& body : ragdoll.Bodies())
    EXPECT_FALSE(body->isKinematic());
  EXPECT_FALSE(opponent->GetAnimator()->enabled());
  ASSERT_GE(StepUntilState(*opponent, State::BLEND_TO_ANIM), 0);
  for (const sky::Ref<sky::Rigidbody>& body : ragdoll.Bodies())
    EXPECT_TRUE(body->isKinematic());
  EXPECT_TRUE(opponent->GetAnimator()->enabled());
}

TEST_F(RagdollTest, AttachmentsMarkedNotBodyPartAreNeitherSimulatedNorBlended) {
  sky::GameObject* object = sky::Resources::Instantiate(sky::TemplateRef("Characters/NonPlayer"), Vector3{},
                                                        sky::Quaternion::Identity());
  ASSERT_NE(object, nullptr) << log.Dump();
  auto* opponent = object->GetComponent<NonPlayerCharacter>();
  // A badge with a body of its own pinned to the chest, before the controller gathers the skeleton.
  sky::GameObject* badge = sky::GameObject::Create("Badge", &Bone(*opponent, sky::HumanBone::CHEST));
  badge->AddComponent<NotBodyPart>();
  auto* badgeBody = badge->AddComponent<sky::Rigidbody>();
  badgeBody->SetIsKinematic(true);
  badge->transform().SetLocalPosition({0, 0.1f, 0.1f});
  generator->Race().nonPlayers.emplace_back(opponent);
  engine.Step();
  RagdollController& ragdoll = RagdollOf(*opponent);
  for (const RagdollController::BodyPart& part : ragdoll.bodyParts)
    EXPECT_NE(part.transform.Get(), badge);
  for (const sky::Ref<sky::Rigidbody>& body : ragdoll.Bodies())
    EXPECT_NE(body.Get(), badgeBody);

  opponent->SetKnockDown({0, 0, -1});
  EXPECT_TRUE(badgeBody->isKinematic()) << "an attachment rides along, it does not fall off";
  ASSERT_GE(StepUntilState(*opponent, State::BLEND_TO_ANIM), 0);
  engine.Step();
  EXPECT_LT(Vector3::Distance(badge->transform().localPosition(), {0, 0.1f, 0.1f}), 1e-5f);
}

TEST_F(RagdollTest, TheRootFollowsTheFlyingBodyEveryPhysicsStepAndStaysWhereItLay) {
  NonPlayerCharacter* opponent = SpawnOpponent({0, 0, 0});
  RagdollController& ragdoll = RagdollOf(*opponent);
  sky::Transform& hips = Bone(*opponent, sky::HumanBone::HIPS);
  sky::Transform& stack = opponent->collectiblesParent->transform();
  // Taken while the figure still stands, as the reference for the whole flight: the stack has to
  // keep this distance from the root even though the bones tumble freely.
  const Vector3 stackOffset = stack.position() - opponent->transform().position();
  opponent->SetKnockDown({0, 0, -1});  // thrown along +z
  float highest = 0;
  for (int frame = 0; frame < StepsIn(0.6f); ++frame) {
    // The movement reported by the controller must equal the way the root went in this very step,
    // so the position is read on both sides of the step. The 0.25 allowed between root and hips is
    // one step of 0.02 s at 12.5 units per second.
    const Vector3 before = opponent->transform().position();
    engine.Step();
    const Vector3 root = opponent->transform().position();
    EXPECT_LT(Vector3::Distance(ragdoll.movement, root - before), 1e-4f) << "frame " << frame;
    // The root is put on the hips before each step, and the step moves the hips on by one step's flight.
    EXPECT_LT(Vector3::Distance(root, hips.position()), 0.25f) << "frame " << frame;
    EXPECT_LT(Vector3::Distance(stack.position() - root, stackOffset), 1e-4f)
        << "what hangs on the root comes";
    highest = std::max(highest, root.y);
  }
  EXPECT_GT(highest, 1.0f) << "thrown up";
  EXPECT_GT(opponent->transform().position().z, 0.5f) << "and away from the centre";
  ASSERT_GE(StepUntilState(*opponent, State::BLEND_TO_ANIM), 0);
  // Read at the start of the blend, when it holds the place where the hips came to rest. The
  // figure's final place is compared with it further down.
  const Vector3 lay = ragdoll.ragdolledHipPosition;
  ASSERT_GE(StepUntilState(*opponent, State::ANIMATED), 0);
  engine.Step();
  // Compared without height, since the hips lie above the ground and the root ends on it. The 0.6
  // leaves room for the distance between hips and feet.
  EXPECT_LT(Vector3::Distance(Flat(opponent->transform().position()), Flat(lay)), 0.6f)
      << "it gets up where it lay, not where it was knocked";
  EXPECT_NEAR(opponent->transform().position().y, 0, 0.01f) << "standing on the ground";
}

// ---- when it gets up --------------------------------------------------------------------------------

TEST_F(RagdollTest, ABodyThatStopsAtOnceStillStaysDownATenthOfASecondAndThenLosesItsConstraints) {
  NonPlayerCharacter* opponent = SpawnOpponent({0, 0, 0});
  RagdollController& ragdoll = RagdollOf(*opponent);
  sky::Rigidbody& hips = *ragdoll.Bodies().front();
  hips.SetConstraints(sky::RigidbodyConstraints::FreezePosition);  // the hips cannot move at all
  // With the hips frozen the body counts as still from the first step, so the minimum knockout
  // time is all that keeps it down.
  GoLimp(*opponent);
  const int frames = StepUntilState(*opponent, State::BLEND_TO_ANIM);
  // A tenth of a second is 5 steps, so the get-up has to begin in frame 5 or 6.
  EXPECT_GE(frames, StepsIn(RagdollController::MIN_KNOCKOUT_TIME)) << "not before a tenth of a second";
  EXPECT_LE(frames, StepsIn(RagdollController::MIN_KNOCKOUT_TIME) + 1);
  // The constraint set above must be gone by the get-up, so that a frozen axis does not carry over
  // into a later knock.
  EXPECT_EQ(hips.constraints(), sky::RigidbodyConstraints::None);
}

TEST_F(RagdollTest, ABodyThatKeepsSlidingGetsUpAfterFiveSeconds) {
  sky::Physics::SetGravity(Vector3::Zero());
  NonPlayerCharacter* opponent = SpawnOpponent({0, 3, 0});  // floating clear of the ground
  RagdollController& ragdoll = RagdollOf(*opponent);
  GoLimp(*opponent);
  for (const sky::Ref<sky::Rigidbody>& body : ragdoll.Bodies())
    body->SetVelocity({1.5f, 0, 0});
  const int frames = StepUntilState(*opponent, State::BLEND_TO_ANIM, StepsIn(6));
  EXPECT_NEAR(frames, StepsIn(RagdollController::MAX_KNOCKOUT_TIME), 2);
  EXPECT_FALSE(opponent->HasFailed());
}

TEST_F(RagdollTest, ACharacterFallingOffTheWorldWhileLimpNeverGetsUp) {
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  player->SetKnockDown({0, 0, -1});
  engine.Step();
  // Out over the void: the whole body goes with the root.
  player->transform().SetPosition({100, 0, 0});
  Frames(StepsIn(6.0f));
  EXPECT_TRUE(player->HasFailed());
  ASSERT_EQ(raised.fails.size(), 1u);
  EXPECT_TRUE(raised.fails[0].canRevive);
  EXPECT_EQ(RagdollOf(*player).ragdollState, State::RAGDOLLED);
  EXPECT_LT(player->transform().position().y, -20) << "still falling, limp";
}

TEST_F(RagdollTest, ReviveEndsTheRagdollAtTheSpawnPlaceAndTheControllerComesBack) {
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  player->SetKnockDown({0, 0, -1});
  engine.Step();
  player->transform().SetPosition({100, -30, 0});
  Frames(StepsIn(1.0f));
  ASSERT_TRUE(player->HasFailed());
  EventManager::Raise<Events::Progression::Revive>();
  ASSERT_EQ(RagdollOf(*player).ragdollState, State::BLEND_TO_ANIM);
  const Vector3 place = player->transform().position();
  ASSERT_LT(Vector3::Distance(place, {-2, 0.15f, -4}) * Vector3::Distance(place, {2, 0.15f, -4}), 1e-6f);
  engine.Step();
  EXPECT_LT(Vector3::Distance(player->transform().position(), place), 1e-4f)
      << "the blend does not pull it back to where the body fell";
  EXPECT_LT(Vector3::Distance(Bone(*player, sky::HumanBone::HIPS).position(), place), 1.0f)
      << "the body blends from a pose carried to the spawn place";
  ASSERT_GE(StepUntilState(*player, State::ANIMATED), 0);
  EXPECT_FALSE(player->GetCharacterController()->enabled());
  Frames(StepsIn(RESUME_DELAY) + 1);
  EXPECT_TRUE(player->GetCharacterController()->enabled());
  Frames(StepsIn(1.0f));
  EXPECT_FALSE(player->HasFailed());
  EXPECT_LT(Vector3::Distance(Flat(player->transform().position()), Flat(place)), 0.05f);
  EXPECT_NEAR(player->transform().position().y, 0, 0.1f);
}

TEST_F(RagdollTest, ARankedCharacterStaysOnItsPlaceAndNeverWalksOff) {
  NonPlayerCharacter* opponent = SpawnOpponent({0, 0, 0});
  opponent->SetKnockDown({0, 0, -1});
  Frames(StepsIn(0.8f));
  ASSERT_EQ(RagdollOf(*opponent).ragdollState, State::RAGDOLLED);
  const Vector3 place{5, 1.5f, 20};
  sky::test::GameArranger::SetState(*game, GameManager::State::WON);
  opponent->Rank(2, place);
  Frames(StepsIn(2.0f));
  EXPECT_EQ(RagdollOf(*opponent).ragdollState, State::ANIMATED);
  EXPECT_LT(Vector3::Distance(opponent->transform().position(), place), 1e-4f);
  EXPECT_FALSE(opponent->agent->enabled()) << "the podium is the end of the race";
}

// One resting pose and the animator trigger it must set. An x angle of -90 turns the hips' forward
// axis to the sky, 90 turns it to the ground, and the turn about y must not matter.
struct GetUpCase {
  const char* name;
  Vector3 hipsEuler;  // how the hips lie when the body comes to rest
  const char* trigger;
};

TEST_F(RagdollTest, FaceUpItGetsUpFromTheBackFaceDownFromTheBelly) {
  const std::vector<GetUpCase> cases = {
      {"on the back", {-90, 0, 0}, "getUpFromBack"},
      {"on the back, head to the side", {-80, 90, 0}, "getUpFromBack"},
      {"on the belly", {90, 0, 0}, "getUpFromBelly"},
      {"on the belly, twisted", {70, -120, 0}, "getUpFromBelly"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const GetUpCase& c = cases[i];
    NonPlayerCharacter* opponent = SpawnOpponent({4.0f * static_cast<float>(i), 0, 0});
    GoLimp(*opponent);
    Bone(*opponent, sky::HumanBone::HIPS).SetRotation(sky::Quaternion::Euler(c.hipsEuler));
    RagdollOf(*opponent).SetRagdolled(false);
    EXPECT_TRUE(opponent->GetAnimator()->IsTriggerSet(c.trigger)) << c.name;
  }
}

TEST_F(RagdollTest, AThrownFigureLandsAndPlaysTheGetUpOfTheWayItLies) {
  for (int i = 0; i < 4; ++i) {
    NonPlayerCharacter* opponent = SpawnOpponent({6.0f * static_cast<float>(i) - 9, 0, 0});
    // From all four sides: some land on the back, some on the belly.
    const float angle = 90.0f * static_cast<float>(i) * sky::Mathf::DEG_TO_RAD;
    // The centre goes round the figure in quarter turns: 0 degrees puts it at +z and throws the
    // figure towards -z, 90 degrees puts it at +x and throws it towards -x.
    opponent->SetKnockDown(opponent->transform().position() + Vector3{std::sin(angle), 0, std::cos(angle)});
    ASSERT_GE(StepUntilState(*opponent, State::BLEND_TO_ANIM), 0);
    const RagdollController::BodyPart& hips = RagdollOf(*opponent).bodyParts.front();
    // Judged by the stored rotation, the pose the body lay in, because the live bone moves towards
    // the animation as the blend goes on. Hips whose forward axis points above the horizon lie on
    // their back.
    const bool faceUp = (hips.storedRotation * Vector3::Forward()).y > 0;
    engine.Step();
    EXPECT_TRUE(Plays(*opponent, faceUp ? "GetUpFromBack" : "GetUpFromBelly")) << "knocked from side " << i;
  }
}

// ---- the blend ----------------------------------------------------------------------------------------

TEST_F(RagdollTest, TheBlendStartsOnTheRagdollPoseAndEndsOnTheAnimation) {
  NonPlayerCharacter* opponent = SpawnOpponent({0, 0, 0});
  RagdollController& ragdoll = RagdollOf(*opponent);
  opponent->SetKnockDown({0, 0, -1});
  ASSERT_GE(StepUntilState(*opponent, State::BLEND_TO_ANIM), 0);
  // The frame the get-up starts in shows the body as it lay.
  for (const RagdollController::BodyPart& part : ragdoll.bodyParts) {
    const sky::Transform& t = part.transform->transform();
    EXPECT_LT(sky::Quaternion::Angle(t.rotation(), part.storedRotation), 0.05f) << t.gameObject().name();
  }
  EXPECT_LT(Vector3::Distance(Bone(*opponent, sky::HumanBone::HIPS).position(), ragdoll.ragdolledHipPosition),
            1e-4f);
  int frames = 0;
  // Capped at 100 frames so that a blend that does not end fails the check below instead of
  // hanging the run. At normal speed about 10 frames are expected.
  while (ragdoll.ragdollState == State::BLEND_TO_ANIM && frames < 100) {
    engine.Step();
    ++frames;
  }
  EXPECT_NEAR(frames, StepsIn(BLEND_TIME), 1);
  Frames(StepsIn(1.5f));  // the get-up clip has played
  EXPECT_GT(Bone(*opponent, sky::HumanBone::HEAD).position().y, 1.1f) << "standing again";
  EXPECT_NEAR(opponent->transform().position().y, 0, 0.01f);
}

// Who is knocked and how fast its animator runs. At half speed the blend should take 20 steps
// instead of 10, and the resume delay 45.
struct TimingCase {
  const char* name;
  bool player;
  float animatorSpeed;
};

TEST_F(RagdollTest, TheBlendAndTheResumeOfMovementScaleWithTheAnimatorSpeed) {
  const std::vector<TimingCase> cases = {
      {"the player", true, 1},
      {"an opponent at its own speed", false, 1},
      {"an opponent slowed to half", false, 0.5f},
  };
  sky::test::GameArranger::SetState(*game,
                                    GameManager::State::READY_TO_PLAY);  // opponents wait at their places
  for (size_t i = 0; i < cases.size(); ++i) {
    const TimingCase& c = cases[i];
    const Vector3 at{8.0f * static_cast<float>(i) - 8, 0, 0};
    Character* character = nullptr;
    std::function<bool()> moving;
    if (c.player) {
      PlayerCharacter* player = SpawnPlayer(at);
      character = player;
      moving = [player] { return player->GetCharacterController()->enabled(); };
    } else {
      NonPlayerCharacter* opponent = SpawnOpponent(at);
      opponent->agent->speed = opponent->initialSpeed * c.animatorSpeed;
      character = opponent;
      moving = [opponent] { return opponent->agent->enabled(); };
    }
    character->SetKnockDown(at + Vector3{0, 0, -1});
    EXPECT_FALSE(moving()) << c.name;
    ASSERT_GE(StepUntilState(*character, State::BLEND_TO_ANIM), 0) << c.name;
    const int blend = StepUntilState(*character, State::ANIMATED);
    EXPECT_NEAR(blend, StepsIn(BLEND_TIME / c.animatorSpeed), 1) << c.name;
    const int resume = StepUntil(moving);
    EXPECT_NEAR(resume, StepsIn(RESUME_DELAY / c.animatorSpeed), 1) << c.name;
  }
}

struct FloorCase {
  const char* name;
  const char* layer;  // of a raised floor under the figure; null: the stage's ground
  float top;
};

TEST_F(RagdollTest, TheGetUpPutsTheRootOnTheFloorTheBodyLiesOn) {
  const std::vector<FloorCase> cases = {
      {"the island", nullptr, 0},
      {"a raised island", "Ground", 0.6f},
      {"a staircase step", "BridgePiece", 0.6f},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const FloorCase& c = cases[i];
    const Vector3 at{9.0f * static_cast<float>(i) - 9, c.top, 0};
    if (c.layer != nullptr) {
      sky::GameObject* floor = sky::GameObject::Create(std::string("Floor") + c.layer);
      floor->SetLayer(sky::PhysicsLayers::NameToLayer(c.layer));
      // The box is 1 high and placed by its centre, so half a unit comes off: a top of 0.6 needs
      // the centre at 0.1. At 7 wide and 9 apart, neighbouring cases do not share a floor.
      floor->transform().SetPosition({at.x, c.top - 0.5f, at.z});
      floor->AddComponent<sky::BoxCollider>()->SetSize({7, 1, 7});
    }
    NonPlayerCharacter* opponent = SpawnOpponent(at);
    // The centre is the figure's own place, which leaves no sideways direction, so only the upward
    // part of the knock remains.
    opponent->SetKnockDown(at);  // straight up: it comes down where it stood
    ASSERT_GE(StepUntilState(*opponent, State::ANIMATED, 800), 0) << c.name;
    Frames(StepsIn(0.5f));
    EXPECT_NEAR(opponent->transform().position().y, c.top, 0.01f) << c.name;
  }
}

// ---- knocks -------------------------------------------------------------------------------------------

struct ImpulseCase {
  const char* name;
  bool player;
  float scale;
};

TEST_F(RagdollTest, EveryBoneBodyIsThrownAwayFromTheCentreAndUpThePlayerLess) {
  const std::vector<ImpulseCase> cases = {{"the player", true, PLAYER_KNOCK_SCALE},
                                          {"an opponent", false, 1}};
  for (size_t i = 0; i < cases.size(); ++i) {
    const ImpulseCase& c = cases[i];
    const Vector3 at{6.0f * static_cast<float>(i), 0, 0};
    // The cast gives both branches a common type, since pointers to two different derived classes
    // do not convert to each other.
    Character* character = c.player ? static_cast<Character*>(SpawnPlayer(at)) : SpawnOpponent(at);
    const Vector3 center = at + Vector3{-3, 0.7f, 4};  // its height does not count
    character->SetKnockDown(center);
    // The centre is at (-3, 0.7, 4) from the figure, so away is (3, 0, -4) / 5 = (0.6, 0, -0.8).
    // At 6.5 sideways, an opponent's body of mass 1 gets (3.9, 13, -5.2), and the player's gets
    // three quarters of that.
    const Vector3 away = Flat(at - center).Normalized();
    // Checked right after the knock and before any step, while gravity and the joints have not yet
    // changed the velocities.
    for (const sky::Ref<sky::Rigidbody>& body : RagdollOf(*character).Bodies()) {
      const Vector3 expected = (away * KNOCK_SIDEWAYS + Vector3{0, KNOCK_UP, 0}) * (c.scale / body->mass());
      EXPECT_LT(Vector3::Distance(body->velocity(), expected), 1e-3f)
          << c.name << " " << body->gameObject().name();
    }
  }
}

TEST_F(RagdollTest, KnocksInARowThrowTheBodyOnceAndItGetsUpOnce) {
  NonPlayerCharacter* once = SpawnOpponent({-5, 0, 0});
  NonPlayerCharacter* repeatedly = SpawnOpponent({5, 0, 0});
  const Vector3 fromBehind{0, 0, -0.5f};
  once->SetKnockDown(once->transform().position() + fromBehind);
  repeatedly->SetKnockDown(repeatedly->transform().position() + fromBehind);
  // An obstacle knocks whatever is within its reach every frame.
  for (int frame = 0; frame < 3; ++frame) {
    engine.Step();
    repeatedly->SetKnockDown(repeatedly->transform().position() + fromBehind);
  }
  RagdollController& ragdoll = RagdollOf(*repeatedly);
  float highestOnce = 0;
  float highestRepeatedly = 0;
  int getUps = 0;
  State previous = ragdoll.ragdollState;
  for (int frame = 0; frame < StepsIn(8); ++frame) {
    engine.Step();
    highestOnce = std::max(highestOnce, once->transform().position().y);
    highestRepeatedly = std::max(highestRepeatedly, repeatedly->transform().position().y);
    if (ragdoll.ragdollState == State::BLEND_TO_ANIM && previous == State::RAGDOLLED) ++getUps;
    previous = ragdoll.ragdollState;
  }
  EXPECT_LT(highestRepeatedly, highestOnce + 0.05f) << "not shot into the sky";
  EXPECT_EQ(getUps, 1);
  EXPECT_EQ(ragdoll.ragdollState, State::ANIMATED);
  EXPECT_TRUE(repeatedly->CanBeKnocked());
}

TEST_F(RagdollTest, AfterGettingUpOnlyADummyKnocksBeforeTheKnockDownIntervalIsOver) {
  struct Case {
    const char* name;
    bool player;
    float interval;
  };
  const std::vector<Case> cases = {{"the player", true, 2}, {"an opponent", false, 1}};
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const Vector3 at{10.0f * static_cast<float>(i) - 5, 0, 0};
    Character* victim = c.player ? static_cast<Character*>(SpawnPlayer(at)) : SpawnOpponent(at, GREEN);
    victim->SetKnockDown(at + Vector3{0, 0, -1});
    ASSERT_GE(StepUntilState(*victim, State::BLEND_TO_ANIM), 0) << c.name;
    EXPECT_FALSE(victim->CanBeKnocked()) << c.name;
    ASSERT_GE(StepUntilState(*victim, State::ANIMATED), 0) << c.name;
    const float since = BLEND_TIME;
    // A stronger opponent right beside it pushes, but cannot knock it yet.
    NonPlayerCharacter* bully = SpawnOpponent(victim->transform().position() + Vector3{0.6f, 0, 0}, BLUE);
    GiveBlocks(*bully, 3);
    Frames(StepsIn(c.interval - since - 0.1f) - 1);  // SpawnOpponent stepped once
    EXPECT_FALSE(victim->IsRagdolled()) << c.name;
    EXPECT_TRUE(bully->IsPushing()) << c.name;
    Frames(StepsIn(0.2f));
    EXPECT_TRUE(victim->IsRagdolled()) << c.name << ": knocked once the interval is over";
    EXPECT_EQ(victim->GetKnocker(), bully) << c.name;
  }
}

TEST_F(RagdollTest, ADummyKnocksAnImmuneCharacter) {
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  player->SetKnockDown({0, 0, -1});
  ASSERT_GE(StepUntilState(*player, State::ANIMATED), 0);
  ASSERT_FALSE(player->CanBeKnocked());
  sky::GameObject* dummy = sky::GameObject::Create("Dummy");
  dummy->transform().SetPosition(player->transform().position() + Vector3{0.8f, 0, 0});
  dummy->AddComponent<Dummy>();
  engine.Step();
  EXPECT_TRUE(player->IsRagdolled());
  EXPECT_FALSE(player->GetKnocker()) << "nobody to blame";
}

// A real block picked up by `carrier`.
Collectible* CarriedBlock(LevelStage& stage, Character& carrier) {
  sky::GameObject* object =
      sky::Resources::Instantiate("Blocks/CollectibleBrick", &stage.collectiblesParent->transform());
  EXPECT_NE(object, nullptr);
  object->transform().SetPosition(carrier.transform().position() + Vector3{0, 0.2f, 0});
  auto* block = object->GetComponent<Collectible>();
  block->Init(stage.gameObject(), stage.collectiblesParent.Get());
  block->Show(carrier.GetColor());
  carrier.Collect(*block);
  return block;
}

TEST_F(RagdollTest, AKnockedCharacterDropsItsStackGreyOnlyObstaclesThrowingItAbout) {
  struct Case {
    const char* name;
    bool byCharacter;
  };
  for (const Case& c : std::vector<Case>{{"pushed", true}, {"hit by an obstacle", false}}) {
    NonPlayerCharacter* victim = SpawnOpponent({c.byCharacter ? -6.0f : 6.0f, 0, 0}, GREEN);
    NonPlayerCharacter* knocker = SpawnOpponent({c.byCharacter ? -16.0f : 16.0f, 0, 0}, BLUE);
    std::vector<Collectible*> blocks = {CarriedBlock(*stage0, *victim), CarriedBlock(*stage0, *victim)};
    Frames(StepsIn(0.3f));
    ASSERT_EQ(victim->GetCollectiblesCount(), 2) << c.name;
    const Vector3 center = victim->transform().position() + Vector3{0, 0, -1};
    victim->SetKnockDown(c.byCharacter ? knocker : nullptr, center);
    EXPECT_EQ(victim->GetCollectiblesCount(), 0) << c.name;
    for (Collectible* block : blocks) {
      EXPECT_TRUE(block->fallen) << c.name;
      EXPECT_EQ(block->ownerColor, CharacterColorManager::GRAY) << c.name;
      EXPECT_EQ(block->transform().parent(), &stage0->collectiblesParent->transform()) << c.name;
      ASSERT_NE(block->rb.Get(), nullptr);
      EXPECT_FALSE(block->rb->isKinematic()) << c.name;
      const Vector3 expected =
          c.byCharacter ? Vector3::Zero()
                        : (Vector3{0, 0, KNOCK_SIDEWAYS} + Vector3{0, KNOCK_UP, 0}) / block->rb->mass();
      EXPECT_LT(Vector3::Distance(block->rb->velocity(), expected), 1e-3f) << c.name;
      EXPECT_TRUE(block->CanBeCollected(BLUE)) << c.name << ": anyone may take it";
    }
  }
}

// ---- pushing ------------------------------------------------------------------------------------------

using PushTest = RagdollScene;

// Block counts of two neighbours and the one who falls. The sign of knocked also names the pusher,
// who is the one on the other side.
struct StrengthCase {
  int leftBlocks;
  int rightBlocks;
  int knocked;  // -1 left, 1 right, 0 nobody
};

TEST_F(PushTest, OnlyTheStrictlyStrongerPushesTheWeakerOver) {
  const std::vector<StrengthCase> cases = {{3, 3, 0}, {3, 2, 1}, {2, 3, -1}, {1, 0, 1}, {0, 0, 0}};
  for (size_t i = 0; i < cases.size(); ++i) {
    const StrengthCase& c = cases[i];
    const float x = 8.0f * static_cast<float>(i) - 16;
    NonPlayerCharacter* left = SpawnOpponent({x, 0, 0}, BLUE);
    NonPlayerCharacter* right = SpawnOpponent({x + 0.6f, 0, 0}, GREEN);
    GiveBlocks(*left, c.leftBlocks);
    GiveBlocks(*right, c.rightBlocks);
    engine.Step();
    const std::string name = std::to_string(c.leftBlocks) + " against " + std::to_string(c.rightBlocks);
    EXPECT_EQ(left->IsRagdolled(), c.knocked < 0) << name;
    EXPECT_EQ(right->IsRagdolled(), c.knocked > 0) << name;
    if (c.knocked > 0) {
      EXPECT_EQ(right->GetKnocker(), left) << name;
    }
    if (c.knocked < 0) {
      EXPECT_EQ(left->GetKnocker(), right) << name;
    }
    EXPECT_EQ(left->IsPushing(), c.knocked > 0) << name;
    EXPECT_EQ(right->IsPushing(), c.knocked < 0) << name;
  }
}

// The offset is given in world axes and the pusher's yaw separately, to tell a side seen from the
// pusher from a side of the world.
struct SideCase {
  const char* name;
  Vector3 victimOffset;
  float pusherYaw;
  const char* pushState;
};

TEST_F(PushTest, ThePushGoesToTheSideTheVictimIsOnSeenFromThePusher) {
  const std::vector<SideCase> cases = {
      {"right of it", {0.6f, 0, 0}, 0, "PushRight"},
      {"left of it", {-0.6f, 0, 0}, 0, "PushLeft"},
      {"right in the world, left of a pusher facing back", {0.6f, 0, 0}, 180, "PushLeft"},
      {"ahead in the world, left of a pusher facing right", {0, 0, 0.6f}, 90, "PushLeft"},
      {"behind in the world, right of a pusher facing right", {0, 0, -0.6f}, 90, "PushRight"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const SideCase& c = cases[i];
    const Vector3 at{8.0f * static_cast<float>(i) - 16, 0, 0};
    NonPlayerCharacter* pusher = SpawnOpponent(at, BLUE);
    pusher->transform().SetRotation(sky::Quaternion::Euler({0, c.pusherYaw, 0}));
    NonPlayerCharacter* victim = SpawnOpponent(at + c.victimOffset, GREEN);
    GiveBlocks(*pusher, 1);
    engine.Step();
    EXPECT_TRUE(victim->IsRagdolled()) << c.name;
    EXPECT_TRUE(Plays(*pusher, c.pushState)) << c.name;
    EXPECT_TRUE(pusher->IsPushing()) << c.name;
    Frames(StepsIn(0.6f) - 1);
    EXPECT_TRUE(pusher->IsPushing()) << c.name;
    Frames(2);
    EXPECT_FALSE(pusher->IsPushing()) << c.name << ": free to push again after 0.6 s";
  }
}

TEST_F(PushTest, NobodyPushesOnOrRightNextToABridge) {
  struct Case {
    float bridgeDistance;
    bool pushes;
  };
  const std::vector<Case> cases = {{0.6f, false}, {0.8f, true}};
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const Vector3 at{10.0f * static_cast<float>(i) - 5, 0, 0};
    MakeBridge(*stage0, at + Vector3{0, 0, c.bridgeDistance}, 3);
    NonPlayerCharacter* pusher = SpawnOpponent(at, BLUE);
    NonPlayerCharacter* victim = SpawnOpponent(at + Vector3{0.6f, 0, 0}, GREEN);
    GiveBlocks(*pusher, 2);
    engine.Step();
    EXPECT_EQ(victim->IsRagdolled(), c.pushes) << "bridge " << c.bridgeDistance << " away";
    EXPECT_EQ(pusher->IsPushing(), c.pushes) << "bridge " << c.bridgeDistance << " away";
  }
}

TEST_F(PushTest, AnImmuneOrLimpCharacterIsNotKnockedButThePushStillPlays) {
  NonPlayerCharacter* pusher = SpawnOpponent({0, 0, 0}, BLUE);
  NonPlayerCharacter* immune = SpawnOpponent({0.6f, 0, 0}, GREEN);
  GiveBlocks(*pusher, 2);
  immune->SetCanBeKnocked(false);
  engine.Step();
  EXPECT_FALSE(immune->IsRagdolled());
  EXPECT_TRUE(pusher->IsPushing());
  EXPECT_EQ(immune->GetState(), Character::State::IDLE);

  // A limp one is passed over altogether.
  NonPlayerCharacter* strong = SpawnOpponent({-10, 0, 0}, BLUE);
  NonPlayerCharacter* limp = SpawnOpponent({-9.4f, 0, 0}, GREEN);
  GiveBlocks(*strong, 2);
  GoLimp(*limp);
  Frames(StepsIn(0.05f));
  EXPECT_FALSE(strong->IsPushing());
  EXPECT_FALSE(limp->GetKnocker());
}

TEST_F(PushTest, TheBangShowsAboveAndInFrontOfTheVictim) {
  NonPlayerCharacter* pusher = SpawnOpponent({0, 0, 0}, BLUE);
  NonPlayerCharacter* victim = SpawnOpponent({0.6f, 0, 0.2f}, GREEN);
  GiveBlocks(*pusher, 2);
  // Noted before the step, because the knock in that step sets the victim's root moving and the
  // bang is placed from where it stood.
  const Vector3 victimFeet = victim->transform().position();
  const int before = pusher->bang->particleCount();
  engine.Step();
  ASSERT_TRUE(victim->IsRagdolled());
  // Measured from the victim and not from the pusher. The victim's own offset of 0.6 and 0.2 makes
  // the two differ, so a bang placed from the wrong one would be noticed.
  EXPECT_LT(Vector3::Distance(pusher->bang->transform().position(), victimFeet + Vector3{0, 2, -2}), 1e-4f);
  EXPECT_EQ(pusher->bang->particleCount(), before + 1);
}

// ---- sounds and haptics -------------------------------------------------------------------------------

using PushFeedbackTest = RagdollFeedbackScene;

TEST_F(PushFeedbackTest, TheKnockSoundsWithALightTapWhenThePlayerPushesOrIsPushed) {
  struct Case {
    const char* name;
    bool playerPushes;
    bool playerIsPushed;
  };
  const std::vector<Case> cases = {{"the player pushes", true, false},
                                   {"the player is pushed", false, true},
                                   {"opponents only", false, false}};
  const std::vector<sky::HapticEffect> light = LightPattern();
  ASSERT_FALSE(light.empty());
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const Vector3 at{12.0f * static_cast<float>(i) - 12, 0, 0};
    Character* pusher = nullptr;
    Character* victim = nullptr;
    if (c.playerPushes) {
      pusher = SpawnPlayer(at);
      victim = SpawnOpponent(at + Vector3{0.6f, 0, 0}, GREEN);
    } else if (c.playerIsPushed) {
      pusher = SpawnOpponent(at, GREEN);
      victim = SpawnPlayer(at + Vector3{0.6f, 0, 0});
    } else {
      pusher = SpawnOpponent(at, GREEN);
      victim = SpawnOpponent(at + Vector3{0.6f, 0, 0}, BLUE);
    }
    Frames(StepsIn(0.3f));  // earlier sounds have ended
    ASSERT_EQ(Playing("Sounds/knock.wav"), 0) << c.name;
    sky::Haptics::ClearPlayed();
    GiveBlocks(*pusher, 2);
    engine.Step();
    ASSERT_TRUE(victim->IsRagdolled()) << c.name;
    const bool heard = c.playerPushes || c.playerIsPushed;
    EXPECT_EQ(Playing("Sounds/knock.wav"), heard ? 1 : 0) << c.name;
    EXPECT_EQ(sky::Haptics::Played().size(), heard ? light.size() : 0u) << c.name;
    Frames(StepsIn(6));  // everybody up again and far from each other's immunity
    generator->Race().player = nullptr;
  }
}

// ---- many at once -------------------------------------------------------------------------------------

TEST_F(RagdollTest, FiveRagdollsTumblingIntoEachOtherHoldTogether) {
  std::vector<NonPlayerCharacter*> opponents;
  for (int i = 0; i < 5; ++i) {
    const float angle = 72.0f * static_cast<float>(i) * sky::Mathf::DEG_TO_RAD;
    // Five figures on a circle of radius 0.9, 72 degrees apart, which puts neighbours only about
    // 1.06 from each other, so they are sure to collide.
    opponents.push_back(SpawnOpponent({0.9f * std::sin(angle), 0, 0.9f * std::cos(angle)}));
  }
  // Each bone's place under the bone it hangs from: a joint that gave way would stretch it.
  std::vector<std::pair<sky::Transform*, Vector3>> rest;
  // The hips are left out: they hang from no other body, so their local place changes freely as
  // the figure flies.
  for (NonPlayerCharacter* opponent : opponents)
    for (const sky::Ref<sky::Rigidbody>& body : RagdollOf(*opponent).Bodies())
      if (body.Get() != RagdollOf(*opponent).Bodies().front().Get())
        rest.emplace_back(&body->transform(), body->transform().localPosition());
  // Thrown towards each other.
  for (NonPlayerCharacter* opponent : opponents)
    opponent->SetKnockDown(opponent->transform().position() * 2);
  // A knock whose centre is twice the figure's own position lies further out on the same line, so
  // each figure is thrown back through the middle.
  float fastest = 0;
  float worstStretch = 0;
  for (int frame = 0; frame < StepsIn(3); ++frame) {
    engine.Step();
    for (NonPlayerCharacter* opponent : opponents)
      for (const sky::Ref<sky::Rigidbody>& body : RagdollOf(*opponent).Bodies()) {
        // Has to be checked on its own: std::max keeps its first value when the second is not a
        // number, so a broken simulation would slip past the maxima gathered here.
        ASSERT_TRUE(Finite(body->transform().position()));
        // Bodies that are kinematic again are led by the animation, so only freely moving ones
        // count towards the top speed.
        if (!body->isKinematic()) fastest = std::max(fastest, body->velocity().Magnitude());
      }
    for (const auto& [bone, local] : rest)
      worstStretch = std::max(worstStretch, Vector3::Distance(bone->localPosition(), local));
  }
  EXPECT_LT(fastest, 25.0f);
  EXPECT_LT(worstStretch, 0.05f);
  for (NonPlayerCharacter* opponent : opponents) {
    EXPECT_LT(Flat(opponent->transform().position()).Magnitude(), 5.0f);
    EXPECT_GT(opponent->transform().position().y, -0.05f) << "nothing sinks through the floor";
  }
  EXPECT_EQ(log.Count(sky::LogLevel::Error), 0) << log.Dump();
}

}  // namespace
}  // namespace ragdoll_test

}  // namespace sky::test
