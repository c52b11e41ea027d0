/*
 * Checks how a transform's local values, its parent chain and its world values fit together. Some
 * tests compare positions and rotations within a tolerance after re-parenting, others cover lookup
 * by path and sibling order. The later ones watch the cached world values: they change something
 * on the chain, read the leaf again and compare it with values computed from scratch, or check
 * that its version numbers moved. Objects are created while an Engine is alive in the test, so the
 * engine has to be declared first.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "tests/support/Expect.h"

namespace sky::test {
namespace {

using sky::test::ExpectNear;

// Compares the angle between the two rotations and not their components, with a little room for
// rounding.
void ExpectSameRotation(Quaternion a, Quaternion b) {
  EXPECT_LT(Quaternion::Angle(a, b), 0.01f);
}

struct ParentCase {
  const char* name;
  Vector3 parentPosition;
  Vector3 parentEuler;
  Vector3 parentScale;
};

// The fixture keeps no state; each test builds its own engine and objects from the ParentCase
// given by GetParam.
class SetParentTest : public ::testing::TestWithParam<ParentCase> {};

TEST_P(SetParentTest, KeepingTheWorldPoseLeavesPositionRotationAndScaleWhereTheyWere) {
  const ParentCase& c = GetParam();
  Engine engine;
  GameObject* parent = GameObject::Create("Parent");
  parent->transform().SetLocalPosition(c.parentPosition);
  parent->transform().SetLocalEulerAngles(c.parentEuler);
  parent->transform().SetLocalScale(c.parentScale);
  GameObject* child = GameObject::Create("Child");
  // The child has no parent yet, so its local scale set below is its world scale too.
  child->transform().SetPosition({1, 2, 3});
  child->transform().SetEulerAngles({10, 20, 30});
  child->transform().SetLocalScale({1.5f, 1.5f, 1.5f});

  ASSERT_TRUE(child->transform().SetParent(&parent->transform(), true));
  ExpectNear(child->transform().position(), {1, 2, 3});
  ExpectSameRotation(child->transform().rotation(), Quaternion::Euler(10, 20, 30));
  // Scale is compared only under a uniformly scaled parent. With (2, 3, 4) above a turned child,
  // the pose would need a shear, which three scale factors cannot express. Under the parent scaled
  // by 2, the child's local scale has to become 0.75 for the world scale to stay 1.5.
  if (c.parentScale.x == c.parentScale.y && c.parentScale.y == c.parentScale.z) {
    ExpectNear(child->transform().lossyScale(), {1.5f, 1.5f, 1.5f});
  }

  // Back to the root keeps it too.
  ASSERT_TRUE(child->transform().SetParent(nullptr, true));
  ExpectNear(child->transform().position(), {1, 2, 3});
  ExpectSameRotation(child->transform().rotation(), Quaternion::Euler(10, 20, 30));
  // Checked for the non-uniform parent too: going there and back must not change the scale, even
  // though it could not be compared on the way.
  ExpectNear(child->transform().localScale(), {1.5f, 1.5f, 1.5f});
}

// The lambda turns each case's name into the end of the test name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Parents, SetParentTest,
    ::testing::Values(ParentCase{"Identity", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
                      ParentCase{"Moved", {5, -2, 7}, {0, 0, 0}, {1, 1, 1}},
                      ParentCase{"Rotated", {0, 0, 0}, {30, 45, 60}, {1, 1, 1}},
                      ParentCase{"ScaledUniform", {1, 1, 1}, {0, 90, 0}, {2, 2, 2}},
                      ParentCase{"RotatedScaledMoved", {-3, 4, 1}, {15, -70, 5}, {0.5f, 0.5f, 0.5f}},
                      ParentCase{"NonUniform", {2, 0, 0}, {0, 0, 0}, {2, 3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TransformTest, NotKeepingTheWorldPoseKeepsTheLocalValues) {
  Engine engine;
  GameObject* parent = GameObject::Create("Parent");
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalEulerAngles({0, 90, 0});
  GameObject* child = GameObject::Create("Child");
  child->transform().SetLocalPosition({0, 0, 1});
  // With false the local values stay as they are and the world position is allowed to jump, here
  // from (0, 0, 1) to (11, 0, 0).
  child->transform().SetParent(&parent->transform(), false);
  ExpectNear(child->transform().localPosition(), {0, 0, 1});
  // The turned offset (1, 0, 0) is added to the parent's own position (10, 0, 0).
  ExpectNear(child->transform().position(), {11, 0, 0});  // +z turned by 90° about y is +x
}

TEST(TransformTest, PointsAndDirectionsRoundTrip) {
  Engine engine;
  GameObject* object = GameObject::Create("A");
  object->transform().SetLocalPosition({1, 2, 3});
  object->transform().SetLocalEulerAngles({20, 40, 60});
  object->transform().SetLocalScale({2, 2, 2});
  // Deliberately not of unit length (it is about 9.85), so a direction that got normalized on the
  // way would not come back equal.
  Vector3 p{0.3f, -4, 9};
  ExpectNear(object->transform().InverseTransformPoint(object->transform().TransformPoint(p)), p);
  ExpectNear(object->transform().InverseTransformDirection(object->transform().TransformDirection(p)), p);
}

TEST(TransformTest, RefusesCyclesAndFindsByPath) {
  Engine engine;
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B", &a->transform());
  GameObject* c = GameObject::Create("C", &b->transform());
  // C is below A, so this would close a loop. The lookups that follow also show that a refused
  // call leaves the hierarchy as it was.
  EXPECT_FALSE(a->transform().SetParent(&c->transform()));
  EXPECT_FALSE(a->transform().SetParent(&a->transform()));
  EXPECT_EQ(a->transform().Find("B/C"), &c->transform());
  EXPECT_EQ(a->transform().Find("C"), nullptr) << "Find looks at direct children per path segment";
  EXPECT_EQ(a->transform().Find("B/X"), nullptr);
  EXPECT_EQ(c->transform().Path(), "A/B/C");
  c->SetActive(false);
  EXPECT_EQ(a->transform().Find("B/C"), &c->transform()) << "inactive objects are found by path";
}

TEST(TransformTest, SiblingOrder) {
  Engine engine;
  GameObject* root = GameObject::Create("Root");
  GameObject* first = GameObject::Create("1", &root->transform());
  GameObject* second = GameObject::Create("2", &root->transform());
  GameObject* third = GameObject::Create("3", &root->transform());
  // The order goes from 1, 2, 3 to 3, 1, 2, which moves "1" to index 1.
  third->transform().SetAsFirstSibling();
  EXPECT_EQ(root->transform().GetChild(0), &third->transform());
  EXPECT_EQ(first->transform().GetSiblingIndex(), 1);
  // Now the order is 3, 2, 1: "2" has moved up to index 1 without being touched itself.
  first->transform().SetAsLastSibling();
  EXPECT_EQ(root->transform().GetChild(2), &first->transform());
  EXPECT_EQ(second->transform().GetSiblingIndex(), 1);
}

// The world values as the parent chain gives them, computed afresh on every call: what the cache must match
// bit for bit.
Matrix4 ChainMatrix(const Transform& t) {
  Matrix4 local = Matrix4::TRS(t.localPosition(), t.localRotation(), t.localScale());
  // Recurses up to the root and multiplies on the way back down, parent on the left. The grouping
  // matters: floating-point products grouped in another way can differ in their last bits.
  return t.parent() ? ChainMatrix(*t.parent()) * local : local;
}
// Normalizes after each product, while a root's rotation is returned just as it was set.
// Normalizing once at the end could round differently.
Quaternion ChainRotation(const Transform& t) {
  return t.parent() ? (ChainRotation(*t.parent()) * t.localRotation()).Normalized() : t.localRotation();
}
// Sends the local position through the parent's matrix. A root's position is returned directly,
// with no arithmetic that could round it.
Vector3 ChainPosition(const Transform& t) {
  return t.parent() ? ChainMatrix(*t.parent()).MultiplyPoint3x4(t.localPosition()) : t.localPosition();
}

// Compares with EXPECT_EQ and no tolerance, so even a rounding difference fails. Reading the
// values also fills the cache, which means the next change is made above a transform that has
// already been read.
void ExpectSameBits(const Transform& t, const char* step) {
  SCOPED_TRACE(step);
  const Matrix4 cached = t.localToWorldMatrix();
  const Matrix4 chain = ChainMatrix(t);
  for (size_t i = 0; i < cached.m.size(); ++i)
    EXPECT_EQ(cached.m[i], chain.m[i]) << "element " << i;
  const Quaternion rotation = t.rotation(), chainRotation = ChainRotation(t);
  EXPECT_EQ(rotation.x, chainRotation.x);
  EXPECT_EQ(rotation.y, chainRotation.y);
  EXPECT_EQ(rotation.z, chainRotation.z);
  EXPECT_EQ(rotation.w, chainRotation.w);
  const Vector3 position = t.position(), chainPosition = ChainPosition(t);
  EXPECT_EQ(position.x, chainPosition.x);
  EXPECT_EQ(position.y, chainPosition.y);
  EXPECT_EQ(position.z, chainPosition.z);
}

// Every kind of change above a cached transform, each read before and after.
TEST(TransformTest, CachedWorldValuesAreTheParentChainsBitForBitAfterEveryChange) {
  Engine engine;
  GameObject* root = GameObject::Create("Root");
  GameObject* middle = GameObject::Create("Middle", &root->transform());
  GameObject* leaf = GameObject::Create("Leaf", &middle->transform());
  GameObject* other = GameObject::Create("Other");
  // Uneven numbers on several levels make rounding likely, so a calculation done in a different
  // order has a good chance of showing up.
  root->transform().SetLocalPosition({1.3f, -2.1f, 7.7f});
  root->transform().SetLocalEulerAngles({12, 47, -31});
  root->transform().SetLocalScale({1.5f, 0.7f, 2.2f});
  middle->transform().SetLocalPosition({0.3f, 4.1f, -1.9f});
  middle->transform().SetLocalEulerAngles({-73, 5, 88});
  leaf->transform().SetLocalPosition({2.5f, 0.1f, 0.45f});
  leaf->transform().SetLocalEulerAngles({33, -120, 7});
  other->transform().SetLocalPosition({-4, 3, 9});
  other->transform().SetLocalEulerAngles({0, 90, 45});
  Transform& t = leaf->transform();
  ExpectSameBits(t, "first read");

  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  // The changes build on each other and must stay in this order: "new parent moved" affects the
  // leaf only because the step before put Middle under Other.
  const Change changes[] = {
      {"root moved",
       [&] {
         root->transform().SetLocalPosition({-3.3f, 0.2f, 1.1f});
       }},
      {"middle turned",
       [&] {
         middle->transform().SetLocalEulerAngles({10, 20, 30});
       }},
      {"root scaled",
       [&] {
         root->transform().SetLocalScale({0.5f, 3, 1.25f});
       }},
      {"leaf moved in world space",
       [&] {
         t.SetPosition({4, 5, 6});
       }},
      {"the same value set again",
       [&] { middle->transform().SetLocalPosition(middle->transform().localPosition()); }},
      {"root moved twice unread",
       [&] {
         // The second move comes while the cached values are already out of date from the first;
         // the next read must still give the final position.
         root->transform().SetLocalPosition({9, 9, 9});
         root->transform().SetLocalPosition({-1, 0.5f, 2});
       }},
      {"middle re-parented keeping its pose",
       [&] { middle->transform().SetParent(&other->transform(), true); }},
      {"new parent moved",
       [&] {
         other->transform().SetLocalEulerAngles({-5, 15, 25});
       }},
      {"leaf re-parented keeping its locals", [&] { t.SetParent(&root->transform(), false); }},
      {"leaf to the scene root", [&] { t.SetParent(nullptr, true); }},
  };
  for (const Change& change : changes) {
    change.apply();
    ExpectSameBits(t, change.name);
    // Middle is checked as well because the cache has to hold for a transform in the middle of a
    // chain. After the last two changes the leaf is no longer below it.
    ExpectSameBits(middle->transform(), change.name);
  }
}

TEST(TransformTest, TheWorldPoseVersionMovesWithEveryChangeAboveAndOnlyThen) {
  Engine engine;
  GameObject* root = GameObject::Create("Root");
  GameObject* middle = GameObject::Create("Middle", &root->transform());
  GameObject* leaf = GameObject::Create("Leaf", &middle->transform());
  GameObject* sibling = GameObject::Create("Sibling", &middle->transform());
  GameObject* other = GameObject::Create("Other");
  const Transform& t = leaf->transform();

  // The version is read after the hierarchy is complete, and the following read must give the same
  // number: asking for it is not a change.
  uint64_t seen = t.WorldPoseVersion();
  EXPECT_EQ(t.WorldPoseVersion(), seen) << "nothing changed";
  sibling->transform().SetLocalPosition({1, 2, 3});
  EXPECT_EQ(t.WorldPoseVersion(), seen) << "a sibling is not on the chain";

  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"root moved",
       [&] {
         root->transform().SetLocalPosition({1, 0, 0});
       }},
      {"the same value again",
       [&] {
         // Setting an equal value still counts as a change here, since the loop below expects a
         // new version after each entry.
         root->transform().SetLocalPosition({1, 0, 0});
       }},
      {"middle scaled",
       [&] {
         middle->transform().SetLocalScale({2, 2, 2});
       }},
      {"own rotation",
       [&] {
         leaf->transform().SetLocalEulerAngles({0, 30, 0});
       }},
      {"root twice, unread between",
       [&] {
         // Two changes on different levels with no read between them; the single read afterwards
         // must still show a difference.
         root->transform().SetLocalPosition({5, 0, 0});
         middle->transform().SetLocalPosition({0, 5, 0});
       }},
      {"middle re-parented", [&] { middle->transform().SetParent(&other->transform(), true); }},
  };
  for (const Change& change : changes) {
    change.apply();
    const uint64_t now = t.WorldPoseVersion();
    // Only inequality is checked, so a user of the version should compare it with the last one
    // seen and not rely on its size or step.
    EXPECT_NE(now, seen) << change.name;
    // Each change is measured against the version after the one before it, not against the start.
    seen = now;
  }

  const uint64_t hierarchy = t.HierarchyVersion();
  root->transform().SetLocalPosition({0, 0, 7});
  EXPECT_EQ(t.HierarchyVersion(), hierarchy) << "moving is not re-parenting";
  // The leaf's own parent is still Middle; its hierarchy version has to change because a link
  // further up did.
  middle->transform().SetParent(&root->transform(), true);
  EXPECT_NE(t.HierarchyVersion(), hierarchy) << "a parent was re-parented";
}

}  // namespace
}  // namespace sky::test
