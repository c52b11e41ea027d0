/*
 * Checks the physics queries against a fixed row of colliders whose positions give distances that
 * can be worked out by hand. The overlap and ray tests run tables of cases: layer names become a
 * mask, the query that returns a list is compared with the expected names, and its shorter sibling
 * must agree with it. Later tests move, scale, disable and re-parent colliders to a body, where a
 * physics step or Physics::SyncTransforms has to come between a transform change and the query
 * that should see it. The last test runs without a physics module.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "tests/engine/physics/PhysicsScene.h"

namespace sky::test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::UnorderedElementsAreArray;

// Along the x axis at y = 0.5, left to right:
//   Bone   capsule r 0.3, 2 high, upright, at x = -3 (Bone)
//   Rock   sphere r 0.5 at x = 0                    (Default)
//   Zone   trigger box 1 at x = 3                   (Trigger)
//   Crate  kinematic body at x = 6 with children CrateBox (solid box 1) and CrateAura (trigger sphere r 1)
//                                                  (Collectible)
//   Ramp   triangle-mesh quad at y = 0.2 from x = 8 to 10  (Ground)
//   Ghost  disabled box at x = 0, z = 3             (Default)
// and a Ground floor below y = 0.
class QueryTest : public PhysicsScene {
 protected:
  // Builds the row in the picture above. The expected names and distances in the tables below come
  // from these numbers, so moving or resizing something here means working them out again.
  QueryTest() {
    Floor();
    auto* bone = Object("Bone", {-3, 0.5f, 0}, "Bone")->AddComponent<CapsuleCollider>();
    bone->SetRadius(0.3f);
    // The height includes the round caps, so the bone reaches from y = -0.5 to 1.5.
    bone->SetHeight(2);
    Sphere("Rock", {0, 0.5f, 0}, 0.5f);
    Box("Zone", {3, 0.5f, 0}, {1, 1, 1}, "Trigger", true);
    GameObject* crate = Object("Crate", {6, 0.5f, 0}, "Collectible");
    // Kinematic, so that gravity doesn't pull the crate off its place during the steps.
    crate->AddComponent<Rigidbody>()->SetIsKinematic(true);
    // The position is in world space even with a parent: the box sits at x = 6, not at 6 + 6.
    Object("CrateBox", {6, 0.5f, 0}, "Collectible", &crate->transform())->AddComponent<BoxCollider>();
    auto* aura =
        Object("CrateAura", {6, 0.5f, 0}, "Collectible", &crate->transform())->AddComponent<SphereCollider>();
    aura->SetRadius(1);
    aura->SetIsTrigger(true);
    auto* ramp = Object("Ramp", {9, 0.2f, 0}, "Ground")->AddComponent<MeshCollider>();
    // Both triangles are wound so that the cross product of their edges points up: for 0, 2, 1 it
    // is (2, 0, 2) x (2, 0, 0) = (0, 4, 0).
    ramp->SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 3, 2});
    Box("Ghost", {0, 0.5f, 3}, {1, 1, 1})->SetEnabled(false);
    // Brings the colliders into the world at their final places before a test queries them.
    Steps(1);
  }

  // Keeps duplicates, so a collider returned twice makes the comparison with the expected names
  // fail.
  static std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> names;
    for (Collider* c : colliders)
      names.push_back(c->gameObject().name());
    return names;
  }
};

struct OverlapCase {
  const char* what;
  bool capsule;
  // Both ends of the capsule's axis; a sphere uses a as its centre and leaves b unread.
  Vector3 a, b;
  float radius;
  std::vector<std::string_view> layers;  // empty: every layer
  QueryTriggerInteraction triggers;
  std::vector<std::string> expected;
};

TEST_F(QueryTest, OverlapsAndChecksFindEachMatchingColliderOnce) {
  const auto Collide = QueryTriggerInteraction::Collide;
  const auto Ignore = QueryTriggerInteraction::Ignore;
  // Several rows pass by a small margin. A radius of 0.6 at y = 0.5 reaches -0.1 and so enters the
  // floor. The long capsule reaches 0.5 - 0.31 = 0.19, which cuts the mesh at 0.2 but stays off
  // the floor. Above the bone, 1.75 - 0.2 = 1.55 clears its top at 1.5, while 1.6 - 0.2 = 1.4
  // doesn't. At z = 0.8 the probe starts at 0.7, outside the box, which ends at 0.5, but inside
  // the aura.
  const std::vector<OverlapCase> cases = {
      {"sphere on the rock", false, {0, 0.5f, 0}, {}, 0.1f, {}, Collide, {"Rock"}},
      {"sphere touching rock and floor", false, {0, 0.5f, 0}, {}, 0.6f, {}, Collide, {"Rock", "Floor"}},
      {"same, ground only", false, {0, 0.5f, 0}, {}, 0.6f, {"Ground"}, Collide, {"Floor"}},
      {"same, no layers match", false, {0, 0.5f, 0}, {}, 0.6f, {"UI"}, Collide, {}},
      {"sphere in empty air", false, {0, 5, 0}, {}, 1, {}, Collide, {}},
      {"sphere in the zone", false, {3, 0.5f, 0}, {}, 0.1f, {}, Collide, {"Zone"}},
      {"sphere in the zone, triggers ignored", false, {3, 0.5f, 0}, {}, 0.1f, {}, Ignore, {}},
      {"sphere in the crate: box and aura",
       false,
       {6, 0.5f, 0},
       {},
       0.1f,
       {},
       Collide,
       {"CrateBox", "CrateAura"}},
      {"same, triggers ignored", false, {6, 0.5f, 0}, {}, 0.1f, {}, Ignore, {"CrateBox"}},
      {"sphere in the aura only", false, {6, 0.5f, 0.8f}, {}, 0.1f, {}, Collide, {"CrateAura"}},
      {"sphere on the mesh", false, {9, 0.25f, 0}, {}, 0.1f, {}, Collide, {"Ramp"}},
      {"sphere where the disabled box is", false, {0, 0.5f, 3}, {}, 0.1f, {}, Collide, {}},
      {"capsule through bone and rock",
       true,
       {-4, 0.5f, 0},
       {1, 0.5f, 0},
       0.2f,
       {},
       Collide,
       {"Bone", "Rock"}},
      {"same, bones only", true, {-4, 0.5f, 0}, {1, 0.5f, 0}, 0.2f, {"Bone"}, Collide, {"Bone"}},
      {"same, bones and defaults",
       true,
       {-4, 0.5f, 0},
       {1, 0.5f, 0},
       0.2f,
       {"Bone", "Default"},
       Collide,
       {"Bone", "Rock"}},
      {"upright capsule above the bone", true, {-3, 1.75f, 0}, {-3, 3, 0}, 0.2f, {}, Collide, {}},
      {"upright capsule reaching down to it", true, {-3, 1.6f, 0}, {-3, 3, 0}, 0.2f, {}, Collide, {"Bone"}},
      {"long capsule along everything",
       true,
       {-5, 0.5f, 0},
       {11, 0.5f, 0},
       0.31f,
       {},
       Collide,
       {"Bone", "Rock", "Zone", "CrateBox", "CrateAura", "Ramp"}},
      {"same, triggers ignored",
       true,
       {-5, 0.5f, 0},
       {11, 0.5f, 0},
       0.31f,
       {},
       Ignore,
       {"Bone", "Rock", "CrateBox", "Ramp"}},
  };
  for (const OverlapCase& c : cases) {
    SCOPED_TRACE(c.what);
    LayerMask mask = LayerMask::All();
    if (!c.layers.empty()) {
      mask = LayerMask::None();
      for (std::string_view name : c.layers)
        mask = mask | LayerMask::Only(LayerMask::NameToLayer(name));
    }
    std::vector<Collider*> found = c.capsule ? Physics::OverlapCapsule(c.a, c.b, c.radius, mask, c.triggers)
                                             : Physics::OverlapSphere(c.a, c.radius, mask, c.triggers);
    EXPECT_THAT(Names(found), UnorderedElementsAreArray(c.expected));
    bool any = c.capsule ? Physics::CheckCapsule(c.a, c.b, c.radius, mask, c.triggers)
                         : Physics::CheckSphere(c.a, c.radius, mask, c.triggers);
    // The yes-or-no query must agree with the list for the same shape, mask and trigger setting.
    EXPECT_EQ(any, !c.expected.empty());
  }
}

struct RayCase {
  const char* what;
  Vector3 origin, direction;
  float maxDistance;
  std::vector<std::string_view> layers;
  QueryTriggerInteraction triggers;
  std::vector<std::string> expected;  // every hit, nearest first
  // This and the normal belong to the nearest hit and are not read when no hit is expected.
  float firstDistance;
  Vector3 firstNormal;
};

TEST_F(QueryTest, RaysReportHitsNearestFirstWithPointNormalAndDistance) {
  const auto Collide = QueryTriggerInteraction::Collide;
  const auto Ignore = QueryTriggerInteraction::Ignore;
  // The bone's surface is at x = -3.3, 1.7 from the start at -5; the aura's at 5, hence 10. The
  // distance limit counts world units whatever the direction's length: {7, 0, 0} with limit 3 ends
  // at x = -2, before the rock. A ray that starts inside the rock doesn't report it. The mesh is
  // hit from both sides, with the normal facing the ray. The ray through the disabled box ends at
  // z = 3.1, past the box's face at 3.5 but well before the rock.
  const std::vector<RayCase> cases = {
      {"along the row",
       {-5, 0.5f, 0},
       {1, 0, 0},
       100,
       {},
       Collide,
       {"Bone", "Rock", "Zone", "CrateAura", "CrateBox"},
       1.7f,
       {-1, 0, 0}},
      {"along the row, triggers ignored",
       {-5, 0.5f, 0},
       {1, 0, 0},
       100,
       {},
       Ignore,
       {"Bone", "Rock", "CrateBox"},
       1.7f,
       {-1, 0, 0}},
      {"along the row, collectibles only",
       {-5, 0.5f, 0},
       {1, 0, 0},
       100,
       {"Collectible"},
       Collide,
       {"CrateAura", "CrateBox"},
       10,
       {-1, 0, 0}},
      {"stopped short by the distance", {-5, 0.5f, 0}, {1, 0, 0}, 1.5f, {}, Collide, {}, 0, {}},
      {"an unnormalised direction", {-5, 0.5f, 0}, {7, 0, 0}, 3, {}, Collide, {"Bone"}, 1.7f, {-1, 0, 0}},
      {"starting inside the rock", {0, 0.5f, 0}, {1, 0, 0}, 100, {}, Ignore, {"CrateBox"}, 5.5f, {-1, 0, 0}},
      {"down onto the floor", {0, 5, 2}, {0, -1, 0}, 100, {}, Collide, {"Floor"}, 5, {0, 1, 0}},
      {"down onto the mesh", {9, 5, 0.5f}, {0, -1, 0}, 100, {}, Collide, {"Ramp", "Floor"}, 4.8f, {0, 1, 0}},
      {"up into the mesh from below",
       {9, 0.1f, 0.5f},
       {0, 1, 0},
       100,
       {},
       Collide,
       {"Ramp"},
       0.1f,
       {0, -1, 0}},
      {"through the disabled box", {0, 0.5f, 5}, {0, 0, -1}, 1.9f, {}, Collide, {}, 0, {}},
      {"a zero direction", {0, 5, 0}, {0, 0, 0}, 100, {}, Collide, {}, 0, {}},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.what);
    LayerMask mask = LayerMask::All();
    if (!c.layers.empty()) {
      mask = LayerMask::None();
      for (std::string_view name : c.layers)
        mask = mask | LayerMask::Only(LayerMask::NameToLayer(name));
    }
    std::vector<RaycastHit> all = Physics::RaycastAll(c.origin, c.direction, c.maxDistance, mask, c.triggers);
    std::vector<std::string> names;
    for (const RaycastHit& h : all)
      names.push_back(h.collider->gameObject().name());
    EXPECT_THAT(names, ElementsAreArray(c.expected));
    for (size_t i = 1; i < all.size(); ++i)
      EXPECT_LE(all[i - 1].distance, all[i].distance);

    RaycastHit hit;
    bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, mask, c.triggers);
    ASSERT_EQ(found, !c.expected.empty());
    // Without a hit there is no collider, point or normal to compare.
    if (!found) continue;
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected.front());
    EXPECT_NEAR(hit.distance, c.firstDistance, 1e-3f);
    // The direction is normalised first because the distance is in world units: with {7, 0, 0} the
    // point would otherwise land 11.9 from the origin instead of 1.7.
    Vector3 expectedPoint = c.origin + c.direction.Normalized() * c.firstDistance;
    EXPECT_NEAR(Vector3::Distance(hit.point, expectedPoint), 0.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Distance(hit.normal, c.firstNormal), 0.0f, 1e-3f);
  }
}

TEST_F(QueryTest, QueriesSeeMovedCollidersAfterTheNextSync) {
  // The rock is the one collider within 0.1 of this point, so front() is the rock; on an empty
  // list it would be undefined.
  Collider* rock = Physics::OverlapSphere({0, 0.5f, 0}, 0.1f).front();
  rock->transform().SetPosition({0, 0.5f, -5});
  EXPECT_TRUE(Physics::CheckSphere({0, 0.5f, 0}, 0.1f));  // not synced yet
  Steps(1);
  EXPECT_FALSE(Physics::CheckSphere({0, 0.5f, 0}, 0.1f));
  EXPECT_TRUE(Physics::CheckSphere({0, 0.5f, -5}, 0.1f));
  // Scale applies to the shape.
  rock->transform().SetLocalScale({3, 3, 3});
  // Passes the new scale to the world without running a step.
  Physics::SyncTransforms();
  // The radius grows from 0.5 to 1.5, so the surface moves from z = -4.5 to -3.5. The probe spans
  // -3.8 to -3.6 and hits only if the scale was applied.
  EXPECT_TRUE(Physics::CheckSphere({0, 0.5f, -3.7f}, 0.1f));
}

// Removing colliders in the middle of the world's list (a level torn down) leaves the others where their
// parents take them, and a body added later collects exactly the colliders still below it.
TEST_F(QueryTest, CollidersLeftAfterOthersWereRemovedFollowTheirParentsAndJoinALaterBody) {
  // Starts well away from the fixture's row, so the probes below meet these balls alone.
  GameObject* row = Object("Row", {0, 5, 20});
  std::vector<SphereCollider*> spheres;
  for (int i = 0; i < 8; ++i) {
    auto* sphere = Object("Ball", {static_cast<float>(i) * 2, 5, 20}, "Default", &row->transform())
                       ->AddComponent<SphereCollider>();
    sphere->SetRadius(0.4f);
    spheres.push_back(sphere);
  }
  Steps(1);
  // Counts the fixture's own static colliders too, so the checks below compare differences and not
  // totals.
  const int before = physics->Stats().staticColliders;
  // Disables balls 0, 2, 4 and 6, which leaves gaps between the survivors instead of cutting off
  // one end.
  for (int i = 0; i < 8; i += 2)
    spheres[static_cast<size_t>(i)]->SetEnabled(false);
  // There is no step in between: disabling takes a collider out of the count at once.
  EXPECT_EQ(physics->Stats().staticColliders, before - 4);
  row->transform().SetPosition({0, 5, 30});
  Steps(1);
  for (int i = 0; i < 8; ++i) {
    const Vector3 now{static_cast<float>(i) * 2, 5, 30};
    // The odd balls must have followed the row to z = 30, and the even ones must stay gone. Balls
    // are 2 apart with radius 0.4, so a probe of 0.1 can't reach a neighbour.
    EXPECT_EQ(Physics::CheckSphere(now, 0.1f), i % 2 == 1) << "ball " << i;
    EXPECT_FALSE(Physics::CheckSphere({now.x, 5, 20}, 0.1f)) << "ball " << i << " at its old place";
  }

  // The body is added to the parent after the balls exist, so the world has to hand colliders it
  // already holds over to the body.
  row->AddComponent<Rigidbody>()->SetIsKinematic(true);
  Steps(1);
  EXPECT_EQ(physics->Stats().staticColliders, before - 8);  // the other four move with the body now
  row->transform().SetPosition({0, 5, 40});
  Steps(1);
  // Moves with the body this time: the four enabled balls must show up at z = 40.
  for (int i = 1; i < 8; i += 2)
    EXPECT_TRUE(Physics::CheckSphere({static_cast<float>(i) * 2, 5, 40}, 0.1f)) << "ball " << i;
}

// Uses plain TEST, because the PhysicsScene fixture would add a physics module.
TEST(QueryWithoutWorldTest, FindsNothingAndControllersStayPut) {
  // The test means nothing if a world left by an earlier test is still current, so it stops here
  // in that case.
  ASSERT_EQ(PhysicsModule::Current(), nullptr);
  Engine engine;
  // Sits at the origin, where the queries below would find it if there were a world.
  GameObject::Create("Rock")->AddComponent<SphereCollider>();
  auto* controller = GameObject::Create("Player")->AddComponent<CharacterController>();
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 1));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1).empty());
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));
  // Without a world the move is dropped altogether: no collision flags, and the transform stays at
  // zero instead of going to x = 1.
  EXPECT_EQ(controller->Move({1, 0, 0}), CollisionFlags::None);
  EXPECT_EQ(controller->transform().position(), Vector3::Zero());
}

}  // namespace
}  // namespace sky::test
