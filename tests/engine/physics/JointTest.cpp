/*
 * Simulates pairs of jointed bodies, or one body jointed to the world, and checks that the joint
 * holds while they fall, swing or are moved by hand. Limits and distances are mostly tested after
 * each step and not just at the end, so a joint that gives way for a moment is caught too. The
 * expected poses come from how the bodies stood when the joint was set up, which is the rest pose
 * the joint has to keep.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/FixedJoint.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace sky::test {
namespace {

class JointTest : public PhysicsScene {
 protected:
  Rigidbody* Body(const std::string& name, Vector3 position, Vector3 size) {
    BoxCollider* box = Box(name, position, size, "Bone");
    return box->gameObject().AddComponent<Rigidbody>();
  }
};

TEST_F(JointTest, AFixedJointKeepsTwoBodiesInTheirPoseAsTheyFallAndTumble) {
  Floor();
  Rigidbody* a = Body("A", {0, 2, 0}, {0.5f, 0.5f, 0.5f});
  Rigidbody* b = Body("B", {0.6f, 2.3f, 0}, {0.5f, 0.5f, 0.5f});
  auto* joint = a->gameObject().AddComponent<FixedJoint>();
  joint->SetConnectedBody(b);
  // B's place as seen from A, taken before anything moves. Turned back into world space after each
  // step, it tells where B has to be however A has tumbled.
  const Vector3 offset = a->transform().InverseTransformPoint(b->transform().position());
  Steps(1);
  // VelocityChange ignores mass, so A starts to turn about z at once and the joint has to carry B
  // round with it.
  a->AddTorque({0, 0, 3}, ForceMode::VelocityChange);
  for (int i = 0; i < 200; ++i) {
    Steps(1);
    Vector3 expected = a->transform().TransformPoint(offset);
    ASSERT_LT(Vector3::Distance(b->transform().position(), expected), 0.03f) << "step " << i;
    ASSERT_LT(Quaternion::Angle(a->transform().rotation(), b->transform().rotation()), 2.0f) << "step " << i;
  }
  EXPECT_LT(a->transform().position().y, 1.0f);  // it did fall
}

TEST_F(JointTest, WithoutAConnectedBodyAJointHoldsToTheWorld) {
  Rigidbody* bob = Body("Bob", {1, 3, 0}, {0.2f, 0.2f, 0.2f});
  auto* joint = bob->gameObject().AddComponent<ConeTwistJoint>();
  joint->SetAnchor({-1, 0, 0});  // pivot at (0, 3, 0)
  // The limits are wide so that they do not hold the bob up; only the pivot constrains it, at a
  // distance of 1.
  joint->SetSwingLimit1(180);
  joint->SetSwingLimit2(85);
  joint->SetTwistLimit(180);
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    ASSERT_NEAR(Vector3::Distance(bob->transform().position(), {0, 3, 0}), 1.0f, 0.03f) << "step " << i;
  }
  EXPECT_LT(bob->transform().position().y, 2.5f);  // it swung down
}

TEST_F(JointTest, SwingStaysWithinItsLimit) {
  struct Case {
    float limit;
  };
  for (Case c : {Case{20}, Case{45}, Case{80}}) {
    SCOPED_TRACE(c.limit);
    Engine local;
    local.UseVirtualClock(0.02f);
    local.AddModule<PhysicsModule>();
    // A fixed anchor body with an arm hanging sideways from it along +x; gravity swings the arm down.
    auto* anchorBox = GameObject::Create("Anchor")->AddComponent<BoxCollider>();
    anchorBox->transform().SetPosition({0, 5, 0});
    auto* anchor = anchorBox->gameObject().AddComponent<Rigidbody>();
    // Kinematic, so neither gravity nor the arm's pull moves the anchor.
    anchor->SetIsKinematic(true);
    auto* armBox = GameObject::Create("Arm")->AddComponent<BoxCollider>();
    armBox->SetSize({1, 0.1f, 0.1f});
    armBox->transform().SetPosition({1.1f, 5, 0});
    auto* arm = armBox->gameObject().AddComponent<Rigidbody>();
    auto* joint = armBox->gameObject().AddComponent<ConeTwistJoint>();
    joint->SetConnectedBody(anchor);
    // The pivot lies at x 1.1 - 0.6 = 0.5, a little beyond the arm's near end at 0.6.
    joint->SetAnchor({-0.6f, 0, 0});
    joint->SetAxis({1, 0, 0});
    joint->SetSwingAxis({0, 1, 0});  // swinging down is towards -y: swing 1
    joint->SetSwingLimit1(c.limit);
    // The other swing and the twist are kept narrow so that the angle measured below comes from
    // swing 1.
    joint->SetSwingLimit2(5);
    joint->SetTwistLimit(5);
    float largest = 0;
    for (int i = 0; i < 150; ++i) {
      local.Step(0.02f);
      Vector3 along = arm->transform().rotation() * Vector3::Right();
      largest = std::max(largest, Vector3::Angle(along, Vector3::Right()));
    }
    // The lower bound shows that the arm really swung towards its limit, the upper one allows some
    // overshoot: for 45 degrees the largest angle must lie between 36 and 51.
    EXPECT_GT(largest, c.limit * 0.8f);
    EXPECT_LT(largest, c.limit + 6.0f);
  }
}

TEST_F(JointTest, ABodyTurnedKinematicAndBackKeepsItsJointRestPose) {
  Rigidbody* a = Body("A", {0, 5, 0}, {0.3f, 0.3f, 0.3f});
  Rigidbody* b = Body("B", {0.5f, 5, 0}, {0.3f, 0.3f, 0.3f});
  // A stays at (0, 5, 0) throughout, so B's rest place is the fixed point (0.5, 5, 0).
  a->SetIsKinematic(true);
  auto* joint = b->gameObject().AddComponent<FixedJoint>();
  joint->SetConnectedBody(a);
  Steps(5);
  // As an animated limb: moved while kinematic, the joint is rebuilt, but from the original rest pose.
  b->SetIsKinematic(true);
  // A quarter turn round A at the same distance. If the rebuilt joint took this as its rest pose,
  // B would stay here, about 0.7 from where it is expected.
  b->transform().SetPosition({0, 5, 0.5f});
  Steps(1);
  b->SetIsKinematic(false);
  Steps(60);
  EXPECT_LT(Vector3::Distance(b->transform().position(), {0.5f, 5, 0}), 0.05f);
}

}  // namespace
}  // namespace sky::test
