#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "tests/support/Expect.h"

namespace sky::test {
namespace {

using sky::test::ExpectNear;

void ExpectSameRotation(Quaternion a, Quaternion b) {
  EXPECT_LT(Quaternion::Angle(a, b), 0.01f);
}

struct ParentCase {
  const char* name;
  Vector3 parentPosition;
  Vector3 parentEuler;
  Vector3 parentScale;
};

class SetParentTest : public ::testing::TestWithParam<ParentCase> {};

TEST_P(SetParentTest, KeepingTheWorldPoseLeavesPositionRotationAndScaleWhereTheyWere) {
  const ParentCase& c = GetParam();
  Engine engine;
  GameObject* parent = GameObject::Create("Parent");
  parent->transform().SetLocalPosition(c.parentPosition);
  parent->transform().SetLocalEulerAngles(c.parentEuler);
  parent->transform().SetLocalScale(c.parentScale);
  GameObject* child = GameObject::Create("Child");
  child->transform().SetPosition({1, 2, 3});
  child->transform().SetEulerAngles({10, 20, 30});
  child->transform().SetLocalScale({1.5f, 1.5f, 1.5f});

  ASSERT_TRUE(child->transform().SetParent(&parent->transform(), true));
  ExpectNear(child->transform().position(), {1, 2, 3});
  ExpectSameRotation(child->transform().rotation(), Quaternion::Euler(10, 20, 30));
  if (c.parentScale.x == c.parentScale.y && c.parentScale.y == c.parentScale.z) {
    ExpectNear(child->transform().lossyScale(), {1.5f, 1.5f, 1.5f});
  }

  // Back to the root keeps it too.
  ASSERT_TRUE(child->transform().SetParent(nullptr, true));
  ExpectNear(child->transform().position(), {1, 2, 3});
  ExpectSameRotation(child->transform().rotation(), Quaternion::Euler(10, 20, 30));
  ExpectNear(child->transform().localScale(), {1.5f, 1.5f, 1.5f});
}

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
  child->transform().SetParent(&parent->transform(), false);
  ExpectNear(child->transform().localPosition(), {0, 0, 1});
  ExpectNear(child->transform().position(), {11, 0, 0});  // +z turned by 90° about y is +x
}

TEST(TransformTest, PointsAndDirectionsRoundTrip) {
  Engine engine;
  GameObject* object = GameObject::Create("A");
  object->transform().SetLocalPosition({1, 2, 3});
  object->transform().SetLocalEulerAngles({20, 40, 60});
  object->transform().SetLocalScale({2, 2, 2});
  Vector3 p{0.3f, -4, 9};
  ExpectNear(object->transform().InverseTransformPoint(object->transform().TransformPoint(p)), p);
  ExpectNear(object->transform().InverseTransformDirection(object->transform().TransformDirection(p)), p);
}

TEST(TransformTest, RefusesCyclesAndFindsByPath) {
  Engine engine;
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B", &a->transform());
  GameObject* c = GameObject::Create("C", &b->transform());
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
  third->transform().SetAsFirstSibling();
  EXPECT_EQ(root->transform().GetChild(0), &third->transform());
  EXPECT_EQ(first->transform().GetSiblingIndex(), 1);
  first->transform().SetAsLastSibling();
  EXPECT_EQ(root->transform().GetChild(2), &first->transform());
  EXPECT_EQ(second->transform().GetSiblingIndex(), 1);
}

}  // namespace
}  // namespace sky::test
