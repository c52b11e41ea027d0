/*
 * Drives rigid bodies through launches, falls, pushes and joint chains, then checks where they end
 * up and whether they fall asleep. Most tests build their scene through the fixture and advance it
 * with Steps, where one step is 0.02 seconds. Tests that repeat a scenario create their own Engine
 * with a virtual clock for each run, so no body or contact carries over. Resting heights follow
 * from the shapes: half a box's height above a floor whose top is y = 0.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/physics/PhysicsScene.h"
#include "tests/engine/physics/RagdollBuilder.h"

namespace sky::test {
namespace {

class RigidbodyTest : public PhysicsScene {
 protected:
  // The size is the full edge, so a default block lying flat on y = 0 has its centre at 0.25.
  Rigidbody* Block(Vector3 position, float size = 0.5f, const char* layer = "Collectible") {
    BoxCollider* box = Box("Block", position, {size, size, size}, layer);
    return box->gameObject().AddComponent<Rigidbody>();
  }
  static bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
};

TEST_F(RigidbodyTest, ABlockKickedWithImpulseAndTorqueLandsOnAFaceAndSleeps) {
  Floor();
  Rigidbody* block = Block({0, 1, 0});
  Steps(1);
  block->AddForce({3, 5, 0}, ForceMode::Impulse);
  block->AddTorque({40, 90, -20}, ForceMode::Impulse);  // far past the spin limit
  Steps(2);
  EXPECT_LE(block->angularVelocity().Magnitude(), block->maxAngularVelocity() + 1e-3f);
  float highest = 0;
  // The loop ends once the block sleeps, or after 300 steps (6 seconds), so a block that never
  // settles fails the assertion below instead of hanging the test.
  for (int i = 0; i < 300 && !block->IsSleeping(); ++i) {
    Steps(1);
    highest = std::max(highest, block->transform().position().y);
  }
  ASSERT_TRUE(block->IsSleeping());
  EXPECT_GT(highest, 1.5f);  // it flew
  Vector3 at = block->transform().position();
  EXPECT_GT(at.x, 0.3f);
  EXPECT_NEAR(at.y, 0.25f, 0.01f);  // resting on a face of the 0.5 box
  Vector3 up = block->transform().rotation() * Vector3::Up();
  // The block may land on any face, so any component of its local up may be the large one. Flat on
  // a face gives about 1, balanced on an edge at 45 degrees about 0.71; 0.999 allows a tilt of
  // roughly 2.5 degrees.
  float aligned = std::max({std::fabs(up.x), std::fabs(up.y), std::fabs(up.z)});
  EXPECT_GT(aligned, 0.999f);
  EXPECT_LT(block->velocity().Magnitude(), 0.05f);
  // Asleep, it stays put and its transform stops changing.
  uint64_t changes = block->transform().ChangeCount();
  Steps(20);
  EXPECT_EQ(block->transform().ChangeCount(), changes);
}

TEST_F(RigidbodyTest, AFastBlockDoesNotTunnelThroughAThinFloorPiece) {
  Box("Piece", {0, -0.1f, 0}, {3, 0.2f, 3}, "BridgePiece");
  Rigidbody* block = Block({0, 3, 0}, 0.3f);
  block->SetVelocity({0, -40, 0});  // 0.8 per step: more than piece and block together
  Steps(60);
  EXPECT_NEAR(block->transform().position().y, 0.15f, 0.02f);
}

TEST_F(RigidbodyTest, TheSameSceneRunsTheSameEveryTime) {
  // Each call builds the whole world afresh and destroys it on return, so only the copied
  // positions leave the lambda. They go out in body order, hips first, which lets the two lists be
  // compared element by element.
  auto run = [](std::vector<Vector3>& out) {
    Engine local;
    local.UseVirtualClock(0.02f);
    local.AddModule<PhysicsModule>();
    auto* floor = GameObject::Create("Floor")->AddComponent<BoxCollider>();
    floor->SetSize({20, 1, 20});
    floor->transform().SetPosition({0, -0.5f, 0});
    Ragdoll ragdoll = BuildRagdoll({0, 0.3f, 0});
    local.Step(0.02f);
    for (Rigidbody* body : ragdoll.bodies)
      body->AddForce({3, 6, 1}, ForceMode::Impulse);
    for (int i = 0; i < 120; ++i)
      local.Step(0.02f);
    for (Rigidbody* body : ragdoll.bodies)
      out.push_back(body->transform().position());
  };
  std::vector<Vector3> first, second;
  run(first);
  run(second);
  EXPECT_EQ(first, second);
}

TEST_F(RigidbodyTest, TurningKinematicMidFlightStopsItAndTurningBackDropsIt) {
  Floor();
  Rigidbody* block = Block({0, 1, 0});
  Steps(1);
  // VelocityChange ignores mass: 6 per second over ten steps of 0.02 lifts the block 1.2 before
  // gravity takes its share, enough to pass 1.5 from a start at 1.
  block->AddForce({0, 6, 0}, ForceMode::VelocityChange);
  Steps(10);
  block->SetIsKinematic(true);
  EXPECT_EQ(block->velocity(), Vector3::Zero());
  Vector3 held = block->transform().position();
  ASSERT_GT(held.y, 1.5f);
  Steps(20);
  EXPECT_EQ(block->transform().position(), held);
  // A kinematic body follows its transform.
  block->transform().SetPosition({2, 3, 0});
  Steps(1);
  EXPECT_TRUE(Physics::CheckSphere({2, 3, 0}, 0.1f, LayerMask::GetMask({"Collectible"})));
  EXPECT_FALSE(Physics::CheckSphere(held, 0.1f, LayerMask::GetMask({"Collectible"})));
  block->SetIsKinematic(false);
  Steps(100);
  EXPECT_NEAR(block->transform().position().x, 2, 0.01f);
  EXPECT_NEAR(block->transform().position().y, 0.25f, 0.01f);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityByTheirOwnRules) {
  // Worked for a push of 1 on 2 kg with a 0.02 step: Force gives 1 / 2 × 0.02 = 0.01, Acceleration
  // skips the mass for 0.02, Impulse skips the time for 0.5, VelocityChange skips both for 1. Spin
  // uses the inertia 0.4 × 2 × 0.5² = 0.2 in place of the mass, so Force gives 0.1 and Impulse 5.
  struct Case {
    ForceMode mode;
    float expectedSpeed;  // after one step, for a push of 1 on a 2 kg body
    float expectedSpin;   // for a turn of 1 on a 2 kg ball of radius 0.5 (inertia 0.2)
  };
  for (Case c : {Case{ForceMode::Force, 0.01f, 0.1f}, Case{ForceMode::Acceleration, 0.02f, 0.02f},
                 Case{ForceMode::Impulse, 0.5f, 5.0f}, Case{ForceMode::VelocityChange, 1.0f, 1.0f}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Engine local;
    local.UseVirtualClock(0.02f);
    local.AddModule<PhysicsModule>();
    auto* ball = GameObject::Create("Ball")->AddComponent<SphereCollider>();
    ball->SetRadius(0.5f);
    auto* rb = ball->gameObject().AddComponent<Rigidbody>();
    rb->SetMass(2);
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    rb->AddForce({1, 0, 0}, c.mode);
    rb->AddTorque({0, 1, 0}, c.mode);
    local.Step(0.02f);
    EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, 0, 1e-6f);
    EXPECT_NEAR(rb->angularVelocity().y, c.expectedSpin, 1e-3f);
    // Forces act for one step only; velocities persist.
    local.Step(0.02f);
    EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-4f);
  }
}

TEST_F(RigidbodyTest, FrozenAxesDoNotMove) {
  Rigidbody* block = Block({0, 5, 0});
  block->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionY |
                        RigidbodyConstraints::FreezeRotation);
  block->AddForce({3, 3, 3}, ForceMode::VelocityChange);
  block->AddTorque({1, 2, 3}, ForceMode::VelocityChange);
  Steps(10);
  Vector3 at = block->transform().position();
  EXPECT_NEAR(at.x, 0, 1e-5f);
  EXPECT_NEAR(at.y, 5, 1e-5f);  // gravity too
  EXPECT_GT(at.z, 0.5f);
  EXPECT_LT(Quaternion::Angle(block->transform().rotation(), Quaternion::Identity()), 1e-3f);
}

TEST_F(RigidbodyTest, WithoutGravityItFloatsAndDragSlowsIt) {
  Rigidbody* block = Block({0, 5, 0});
  block->SetUseGravity(false);
  block->SetDrag(2);
  block->SetVelocity({4, 0, 0});
  Steps(50);  // one second: e^-2 of the speed is left
  EXPECT_NEAR(block->transform().position().y, 5, 1e-5f);
  // 4 × e^-2 is about 0.54. The tolerance leaves room for drag applied step by step: fifty
  // multiplications by 1 - 2 × 0.02 would give about 0.52.
  EXPECT_NEAR(block->velocity().x, 4 * std::exp(-2.0f), 0.05f);
}

TEST_F(RigidbodyTest, AKinematicBodyMovedByItsTransformPushesDynamicOnes) {
  Floor();
  Rigidbody* block = Block({0, 0.25f, 0});
  BoxCollider* pusher = Box("Pusher", {-2, 0.5f, 0}, {1, 1, 2}, "Collectible");
  pusher->gameObject().AddComponent<Rigidbody>()->SetIsKinematic(true);
  // The pusher travels 50 × 0.05 = 2.5, from x = -2 to 0.5, so its front face ends at 1.0. The
  // block's centre must be beyond that face; just touching it, the centre would be at 1.25.
  for (int i = 0; i < 50; ++i) {
    pusher->transform().Translate({0.05f, 0, 0});
    Steps(1);
  }
  EXPECT_GT(block->transform().position().x, 0.7f);
  EXPECT_GT(block->transform().position().x, pusher->transform().position().x + 0.5f);
}

TEST_F(RigidbodyTest, MovingAStaticPlatformAwayWakesWhatRestsOnIt) {
  BoxCollider* platform = Box("Platform", {0, -0.5f, 0}, {4, 1, 4}, "Ground");
  Rigidbody* block = Block({0, 0.25f, 0});
  for (int i = 0; i < 200 && !block->IsSleeping(); ++i)
    Steps(1);
  ASSERT_TRUE(block->IsSleeping());
  // Without a wake-up the block would hang in the air at 0.25. It has 20 steps, 0.4 seconds, to
  // fall more than 0.75, which leaves little room for waking late.
  platform->transform().SetPosition({10, -0.5f, 0});
  Steps(20);
  EXPECT_LT(block->transform().position().y, -0.5f);
}

TEST_F(RigidbodyTest, ShapeOffsetScaleAndChildCollidersShapeTheBody) {
  // restingY is half the scaled box height minus the child's offset: 0.25, then 0.25 × 2 = 0.5,
  // then 0.25 - 0.5 = -0.25, with the origin below the floor's top. The centre of mass check adds
  // childOffset unscaled, which fits because the case with an offset has scale 1.
  struct Case {
    const char* what;
    Vector3 scale;
    Vector3 childOffset;
    float restingY;  // of the body's origin
  };
  for (Case c : {Case{"unit box", {1, 1, 1}, {}, 0.25f}, Case{"scaled twice", {2, 2, 2}, {}, 0.5f},
                 Case{"box on a child, half a unit up", {1, 1, 1}, {0, 0.5f, 0}, -0.25f}}) {
    SCOPED_TRACE(c.what);
    Engine local;
    local.UseVirtualClock(0.02f);
    local.AddModule<PhysicsModule>();
    auto* floor = GameObject::Create("Floor")->AddComponent<BoxCollider>();
    floor->SetSize({20, 1, 20});
    floor->transform().SetPosition({0, -0.5f, 0});
    GameObject* body = GameObject::Create("Body");
    body->transform().SetPosition({0, 2, 0});
    body->transform().SetLocalScale(c.scale);
    auto* rb = body->AddComponent<Rigidbody>();
    GameObject* child = GameObject::Create("Child", &body->transform());
    child->transform().SetLocalPosition(c.childOffset);
    child->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    for (int i = 0; i < 300 && !rb->IsSleeping(); ++i)
      local.Step(0.02f);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_NEAR(body->transform().position().y, c.restingY, 0.01f);
    EXPECT_NEAR(rb->worldCenterOfMass().y, c.restingY + c.childOffset.y, 0.01f);
  }
}

TEST_F(RigidbodyTest, ARagdollFallsTumblesAndComesToRestInOnePiece) {
  Floor();
  Ragdoll ragdoll = BuildRagdoll({0, 0.2f, 0});
  // Each joint's pivot as seen from the connected body, to check later that the joints still hold.
  std::vector<Vector3> pivotOnParent;
  // Taken before the first step, while the pose is still the built one: the anchor goes from the
  // joint's own space to world, then into the parent's space, where it should stay fixed however
  // the ragdoll tumbles.
  for (ConeTwistJoint* joint : ragdoll.joints)
    pivotOnParent.push_back(joint->connectedBody()->transform().InverseTransformPoint(
        joint->transform().TransformPoint(joint->anchor())));
  Steps(1);
  // The knock: an impulse on every body, as a push from the side.
  for (Rigidbody* body : ragdoll.bodies)
    body->AddForce((Vector3{6.5f, 0, 2} + Vector3{0, 13, 0}) * 0.75f, ForceMode::Impulse);
  float highest = 0, farthest = 0;
  int step = 0;
  auto allAsleep = [&] {
    for (Rigidbody* body : ragdoll.bodies)
      if (!body->IsSleeping()) return false;
    return true;
  };
  for (; step < 500 && !allAsleep(); ++step) {
    Steps(1);
    Vector3 hips = ragdoll.bodies[0]->transform().position();
    // std::max(highest, NaN) returns highest, so a broken position would not show in the maxima.
    // Asserting here stops at the first bad step.
    ASSERT_TRUE(Finite(hips)) << "step " << step;
    highest = std::max(highest, hips.y);
    farthest = std::max(farthest, hips.x);
  }
  EXPECT_TRUE(allAsleep()) << "still moving after " << step << " steps";
  // The hips start at 0.2 + 1.0 = 1.2, so passing 1.4 requires the knock to lift them, not just
  // tip them over.
  EXPECT_GT(highest, 1.4f);
  EXPECT_GT(farthest, 0.5f);
  Vector3 hips = ragdoll.bodies[0]->transform().position();
  for (Rigidbody* body : ragdoll.bodies) {
    Vector3 at = body->transform().position();
    SCOPED_TRACE(body->gameObject().name());
    EXPECT_TRUE(Finite(at));
    EXPECT_GT(at.y, 0.0f);                         // above the floor
    EXPECT_LT(at.y, 0.5f);                         // lying down
    EXPECT_LT(Vector3::Distance(at, hips), 1.2f);  // in one piece
    EXPECT_LT(body->velocity().Magnitude(), 0.05f);
  }
  // Every joint still holds its pivot together.
  for (size_t i = 0; i < ragdoll.joints.size(); ++i) {
    ConeTwistJoint* joint = ragdoll.joints[i];
    Vector3 fromOwn = joint->transform().TransformPoint(joint->anchor());
    Vector3 fromParent = joint->connectedBody()->transform().TransformPoint(pivotOnParent[i]);
    EXPECT_LT(Vector3::Distance(fromOwn, fromParent), 0.02f) << joint->gameObject().name();
  }
  // At rest means at rest: nothing creeps or jitters afterwards.
  std::vector<Vector3> rest;
  for (Rigidbody* body : ragdoll.bodies)
    rest.push_back(body->transform().position());
  Steps(100);
  for (size_t i = 0; i < rest.size(); ++i)
    EXPECT_LT(Vector3::Distance(rest[i], ragdoll.bodies[i]->transform().position()), 1e-3f);
}

}  // namespace
}  // namespace sky::test
