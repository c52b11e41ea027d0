/*
 * Drives a character controller through small box-built worlds and checks where its feet end up
 * and which sides report contact. Most tests attach a Walker, which calls Move once per fixed
 * step, then run a number of steps and compare the position with one worked out from the step
 * length and the obstacle's face. The walker's next vertical speed depends on whether the last
 * Move left the controller grounded, so motion and ground state feed each other from step to step.
 * Tests that loop over ledges or slopes build an engine for each case.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/physics/PhysicsScene.h"

namespace sky::test {
namespace {

// Moves its controller every physics step the way the player does: a fixed horizontal step, gravity of
// -0.5 per step on a vertical speed, and a -5 speed while grounded so it keeps contact with the floor.
class Walker final : public Component {
 public:
  // The grounded state read here is the one left by the previous Move. On the floor the speed is
  // set to -5 and gravity makes it -5.5, so each step presses down by 5.5 * 0.02 = 0.11. The test
  // for a negative speed leaves an upward one alone. The 0.02 has to match the length of a physics
  // step.
  void FixedUpdate() override {
    auto* controller = gameObject().GetComponent<CharacterController>();
    if (controller->isGrounded() && velocityY < 0) velocityY = -5;
    velocityY += -0.5f;
    lastFlags = controller->Move(direction * stepLength + Vector3{0, velocityY * 0.02f, 0});
  }
  Vector3 direction{};
  float stepLength = 0.25f;
  float velocityY = 0;
  CollisionFlags lastFlags = CollisionFlags::None;
};

class CharacterControllerTest : public PhysicsScene {
 protected:
  // The direction is normalized so that a diagonal walker covers stepLength per step, no more.
  // Tests pass a zero direction for a walker that only falls.
  Walker* Walk(CharacterController* controller, Vector3 direction) {
    auto* walker = controller->gameObject().AddComponent<Walker>();
    walker->direction = direction.Normalized();
    return walker;
  }
  // The object's position is the bottom of the capsule, so y is directly the height of the ground
  // it stands on.
  static Vector3 Feet(CharacterController* controller) { return controller->transform().position(); }
};

TEST_F(CharacterControllerTest, WalksAcrossAFloorAtFullSpeedAndStaysGrounded) {
  Floor();
  CharacterController* controller = Controller({0, 0, 0});
  Walk(controller, {0, 0, 1});
  Steps(41);  // the first frame only starts the walker
  // 40 moves of 0.25 make 10.
  EXPECT_NEAR(Feet(controller).z, 10.0f, 0.01f);
  EXPECT_NEAR(Feet(controller).x, 0.0f, 1e-4f);
  // A small gap above the floor is allowed, sinking into it is not.
  EXPECT_GE(Feet(controller).y, 0.0f);
  EXPECT_LE(Feet(controller).y, 0.06f);
  EXPECT_TRUE(controller->isGrounded());
}

TEST_F(CharacterControllerTest, ClimbsAStaircaseOfStepsAsHighAsItsStepOffset) {
  Floor();
  constexpr int STEPS = 8;
  // Step i is a solid block from the floor up to 0.3 * (i + 1), half a unit deep: the first covers
  // z 2 to 2.5, the last reaches 2.4 high at z 5.5 to 6.
  for (int i = 0; i < STEPS; ++i) {
    float top = 0.3f * static_cast<float>(i + 1);
    Box("Step" + std::to_string(i), {0, top * 0.5f, 2.0f + 0.5f * static_cast<float>(i) + 0.25f},
        {4, top, 0.5f}, "Ground");
  }
  // Its top is level with the last step at 2.4 and it begins at z = 6, where the stairs end.
  Box("Landing", {0, 1.2f, 2.0f + 0.5f * STEPS + 10.0f}, {4, 2.4f, 20}, "Ground");
  CharacterController* controller = Controller({0, 0, 0});
  Walk(controller, {0, 0, 1});
  Steps(50);
  // 49 unhindered moves would reach z 12.25, so asking for more than 7 leaves room for the speed
  // lost in climbing.
  EXPECT_GT(Feet(controller).z, 2.0f + 0.5f * STEPS + 1.0f);
  EXPECT_NEAR(Feet(controller).y, 2.4f, 0.07f);
  EXPECT_TRUE(controller->isGrounded());
}

TEST_F(CharacterControllerTest, LedgesUpToTheStepOffsetAreClimbedHigherOnesStop) {
  struct Case {
    float ledge;
    bool climbs;
  };
  // The heights lie on both sides of the 0.3 climbed in the staircase test, with 0.29 just below
  // it.
  for (Case c : {Case{0.2f, true}, Case{0.29f, true}, Case{0.45f, false}, Case{1.0f, false}}) {
    SCOPED_TRACE("ledge " + std::to_string(c.ledge));
    // A world of its own for each case keeps the last ledge and controller out of the next one. It
    // has to be stepped through local.
    Engine local;
    local.UseVirtualClock(0.02f);
    local.AddModule<PhysicsModule>();
    auto* floor = GameObject::Create("Floor")->AddComponent<BoxCollider>();
    floor->SetSize({20, 1, 20});
    floor->transform().SetPosition({0, -0.5f, 0});
    auto* ledge = GameObject::Create("Ledge")->AddComponent<BoxCollider>();
    ledge->SetSize({20, c.ledge, 10});
    // Half the height puts its underside on the floor, and a depth of 10 about z = 7 puts its
    // front face at z = 2.
    ledge->transform().SetPosition({0, c.ledge * 0.5f, 7});
    CharacterController* controller = Controller({0, 0, 0});
    Walk(controller, {0, 0, 1});
    for (int i = 0; i < 30; ++i)
      local.Step(0.02f);
    if (c.climbs) {
      EXPECT_GT(Feet(controller).z, 5.0f);
      EXPECT_NEAR(Feet(controller).y, c.ledge, 0.07f);
    } else {
      // The face at z = 2 less the capsule's radius of 0.4, with 0.01 of tolerance.
      EXPECT_LT(Feet(controller).z, 2.0f - 0.4f + 0.01f);
      EXPECT_LT(Feet(controller).y, 0.1f);
    }
  }
}

TEST_F(CharacterControllerTest, SlidesAlongAWallWithoutSticking) {
  Floor();
  Box("Wall", {1.5f, 1, 10}, {1, 2, 40}, "Ground");  // face at x = 1
  CharacterController* controller = Controller({0, 0, 0});
  Walker* walker = Walk(controller, {1, 0, 1});
  Steps(41);
  // Against the wall only the part of each step along it remains: 0.25 * cos 45 per step.
  EXPECT_NEAR(Feet(controller).z, 40 * 0.25f * std::sqrt(0.5f), 0.05f);
  // The wall's face at 1 less the radius of 0.4 is the closest it may come; up to 0.06 of gap is
  // accepted.
  EXPECT_LE(Feet(controller).x, 1.0f - 0.4f);
  EXPECT_GE(Feet(controller).x, 1.0f - 0.4f - 0.06f);
  // One Move presses into the wall and onto the floor, so both flags are set together and are
  // tested singly.
  EXPECT_TRUE(HasFlag(walker->lastFlags, CollisionFlags::Sides));
  EXPECT_TRUE(HasFlag(walker->lastFlags, CollisionFlags::Below));
}

TEST_F(CharacterControllerTest, SlidesAlongTheCreaseOfACornerAndStopsInIt) {
  Floor();
  Box("WallX", {1.5f, 1, 0}, {1, 2, 20}, "Ground");  // face at x = 1
  Box("WallZ", {0, 1, 3.5f}, {20, 2, 1}, "Ground");  // face at z = 3
  CharacterController* controller = Controller({0, 0, 0});
  Walk(controller, {1, 0, 0.3f});
  // Sliding along x = 0.6, it gains about 0.072 in z per step and needs some 37 steps to reach the
  // second wall, so 60 are enough to see it stay in the corner.
  Steps(60);
  EXPECT_NEAR(Feet(controller).x, 0.6f, 0.06f);
  EXPECT_NEAR(Feet(controller).z, 2.6f, 0.06f);
}

TEST_F(CharacterControllerTest, AThinBlockerStopsItButOnlyOnLayersThatMeetIt) {
  Floor();
  // The wall is 0.02 thick and a step is 0.25 long, so a check of end positions alone could miss
  // it.
  BoxCollider* blocker = Box("Blocker", {0, 1, 3}, {4, 2, 0.02f}, "Blocker");
  CharacterController* controller = Controller({0, 0, 0});
  Walk(controller, {0, 0, 1});
  Steps(41);
  EXPECT_LT(Feet(controller).z, 3.0f - 0.4f);
  EXPECT_GT(Feet(controller).z, 3.0f - 0.4f - 0.1f);

  // Moved to a layer characters do not meet, the same wall lets it through.
  blocker->gameObject().SetLayer(Layer("Collectible"));
  // 20 more moves add 5 units to the 2.6 or so it had reached, well past the wall.
  Steps(20);
  EXPECT_GT(Feet(controller).z, 5.0f);
}

TEST_F(CharacterControllerTest, NeverFallsThroughAThinFloorPieceHoweverFast) {
  Box("Piece", {0, -0.1f, 0}, {2, 0.2f, 2}, "BridgePiece");
  // Three moves bring it from 30 to about 5.9, and the fourth, a little over 8 long, would end
  // below the piece unless the path itself is tested.
  CharacterController* controller = Controller({0, 30, 0});
  Walker* walker = Walk(controller, {0, 0, 0});
  walker->velocityY = -400;  // 8 world units per step, forty times the piece's thickness
  Steps(30);
  EXPECT_NEAR(Feet(controller).y, 0.0f, 0.06f);
  EXPECT_GE(Feet(controller).y, 0.0f);
  EXPECT_TRUE(controller->isGrounded());
}

TEST_F(CharacterControllerTest, SlopesUpToTheLimitAreWalkedSteeperOnesAreWalls) {
  struct Case {
    float degrees;
    bool climbs;
  };
  for (Case c : {Case{20, true}, Case{40, true}, Case{55, false}, Case{70, false}}) {
    SCOPED_TRACE("slope " + std::to_string(c.degrees));
    Engine local;
    local.UseVirtualClock(0.02f);
    local.AddModule<PhysicsModule>();
    auto* floor = GameObject::Create("Floor")->AddComponent<BoxCollider>();
    floor->SetSize({20, 1, 40});
    floor->transform().SetPosition({0, -0.5f, 0});
    // A long ramp rising along +z from z = 2, as a box tilted about x.
    auto* ramp = GameObject::Create("Ramp")->AddComponent<BoxCollider>();
    ramp->SetSize({10, 0.5f, 30});
    float a = c.degrees * Mathf::DEG_TO_RAD;
    ramp->transform().SetRotation(Quaternion::Euler(-c.degrees, 0, 0));
    // Put the bottom edge of the top face at (y 0, z 2).
    Vector3 topFront = ramp->transform().rotation() * Vector3{0, 0.25f, -15};
    // topFront leads from the ramp's centre to the lower edge of its tilted top face (half of 0.5
    // up, half of 30 back), so the rotation has to be set before it is worked out.
    ramp->transform().SetPosition(Vector3{0, 0, 2} - topFront);
    CharacterController* controller = Controller({0, 0, 0});
    // The limit lies between the tested 40 and 55 degrees.
    controller->SetSlopeLimit(45);
    Walk(controller, {0, 0, 1});
    for (int i = 0; i < 40; ++i)
      local.Step(0.02f);
    if (c.climbs) {
      // The ramp's surface at z is (z - 2) * tan(a) high: at 20 degrees and z = 8 about 2.18. A
      // walker stopped at the foot would pass this check with a negative bound, hence the next
      // one.
      EXPECT_GT(Feet(controller).y, (Feet(controller).z - 2.0f) * std::tan(a) - 0.2f);
      EXPECT_GT(Feet(controller).y, 1.0f);
    } else {
      EXPECT_LT(Feet(controller).y, 0.35f);
      EXPECT_LT(Feet(controller).z, 2.0f);
    }
  }
}

TEST_F(CharacterControllerTest, ReportsWhereItTouched) {
  Floor();
  Box("Ceiling", {0, 2.5f, 0}, {4, 1, 4}, "Ground");  // underside at y = 2
  Box("Wall", {0, 1, 1.5f}, {4, 2, 1}, "Ground");     // face at z = 1
  CharacterController* controller = Controller({0, 0.01f, 0});
  struct Case {
    Vector3 motion;
    CollisionFlags expected;
  };
  // The capsule is 1.8 high with a radius of 0.4 and starts 0.05 above the floor. Going up 0.5
  // meets the ceiling after 0.15, and going forward 1 meets the wall after 0.6, while 0.2 falls
  // short of it. Without downward motion the floor is not reported.
  for (Case c : {Case{{0, -0.1f, 0}, CollisionFlags::Below}, Case{{0, 0.5f, 0}, CollisionFlags::Above},
                 Case{{0, 0, 1}, CollisionFlags::Sides}, Case{{0, 0, 0.2f}, CollisionFlags::None}}) {
    controller->transform().SetPosition({0, 0.05f, 0});
    // The position was set between steps, so it is handed to the physics world before Move starts
    // from it.
    Physics::SyncTransforms();
    CollisionFlags flags = controller->Move(c.motion);
    EXPECT_EQ(flags, c.expected) << c.motion.x << " " << c.motion.y << " " << c.motion.z;
  }
}

TEST_F(CharacterControllerTest, DisabledItNeitherMovesNorCollides) {
  Floor();
  CharacterController* controller = Controller({0, 0, 0});
  Steps(1);
  const LayerMask characters = LayerMask::GetMask({"Character"});
  // The sphere lies inside the capsule, and the mask keeps other layers from answering for it.
  EXPECT_TRUE(Physics::CheckSphere({0, 1, 0}, 0.1f, characters));
  controller->SetEnabled(false);
  EXPECT_EQ(controller->Move({0, 0, 1}), CollisionFlags::None);
  EXPECT_EQ(Feet(controller), (Vector3{0, 0, 0}));
  EXPECT_FALSE(Physics::CheckSphere({0, 1, 0}, 0.1f, characters));

  // Nor does an inactive object's controller.
  controller->SetEnabled(true);
  // The controller was enabled again first, so only the inactive object can be the cause now.
  controller->gameObject().SetActive(false);
  EXPECT_EQ(controller->Move({0, 0, 1}), CollisionFlags::None);
  EXPECT_FALSE(Physics::CheckSphere({0, 1, 0}, 0.1f, characters));
  controller->gameObject().SetActive(true);
  EXPECT_TRUE(Physics::CheckSphere({0, 1, 0}, 0.1f, characters));
}

TEST_F(CharacterControllerTest, SettingTheTransformTeleportsIt) {
  Floor();
  Box("Platform", {20, 4.5f, 0}, {4, 1, 4}, "Ground");  // top at y = 5
  CharacterController* controller = Controller({0, 0, 0});
  Walk(controller, {0, 0, 0});
  Steps(3);
  // Placed 0.2 above the platform, so it also has to fall and land there.
  controller->transform().SetPosition({20, 5.2f, 0});
  Steps(10);
  EXPECT_NEAR(Feet(controller).x, 20.0f, 1e-4f);
  EXPECT_NEAR(Feet(controller).y, 5.0f, 0.06f);
  // The world sees it where it now stands.
  EXPECT_TRUE(Physics::CheckSphere({20, 6, 0}, 0.1f, LayerMask::GetMask({"Character"})));
  EXPECT_FALSE(Physics::CheckSphere({0, 1, 0}, 0.1f, LayerMask::GetMask({"Character"})));
}

TEST_F(CharacterControllerTest, IsPushedOutOfAPlatformMovedIntoIt) {
  Floor();
  CharacterController* controller = Controller({0, 0, 0});
  Walk(controller, {0, 0, 0});
  Steps(2);
  // Created with its top at -1.5, clear of the character, then moved into it in one go with no
  // steps between, so the controller is overlapped and never swept against.
  BoxCollider* platform = Box("Platform", {0, -2, 0}, {4, 1, 4}, "Ground");
  platform->transform().SetPosition({0, 0.3f, 0});  // top at 0.8, into the capsule
  Steps(3);
  EXPECT_NEAR(Feet(controller).y, 0.8f, 0.07f);
  EXPECT_TRUE(controller->isGrounded());
}

}  // namespace
}  // namespace sky::test
