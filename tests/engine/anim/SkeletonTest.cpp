/*
 * Checks the table of human bones, the builder that turns it into a hierarchy of transforms with
 * capsule shapes, and how an animator looks those bones up. The table is tested by itself first,
 * since the builder's names and parents are then compared against it. Later tests measure a built
 * figure in world space, build twice on one root, and destroy a bone that an animator has already
 * found.
 */
#include "engine/anim/StickFigureBone.h"
#include "tests/engine/anim/AnimTestFixture.h"

namespace sky::test {
namespace {

using SkeletonTest = AnimTest;

// A plain TEST, because the table needs neither an engine nor a scene.
TEST(HumanBoneTest, NamesReadBackAndParentsFormOneTree) {
  for (HumanBone bone : AllHumanBones()) {
    SCOPED_TRACE(std::string(HumanBoneName(bone)));
    EXPECT_EQ(HumanBoneFromName(HumanBoneName(bone)), bone);
    // Mirroring twice must lead back, which also holds for middle bones that are their own mirror.
    EXPECT_EQ(MirroredHumanBone(MirroredHumanBone(bone)), bone);
    // Walking up reaches the hips within the depth of the skeleton.
    std::optional<HumanBone> up = bone;
    // The count ends the walk if the parents ever form a loop; the comparison after it then fails
    // instead of the test hanging.
    int steps = 0;
    while (up && *up != HumanBone::HIPS && steps++ < HUMAN_BONE_COUNT)
      up = HumanBoneParent(*up);
    EXPECT_EQ(up, HumanBone::HIPS);
  }
  EXPECT_EQ(HumanBoneFromName("hips"), std::nullopt);  // names are exact
  EXPECT_EQ(HumanBoneFromName("Tail"), std::nullopt);
  EXPECT_EQ(MirroredHumanBone(HumanBone::LEFT_TOES), HumanBone::RIGHT_TOES);
  EXPECT_EQ(MirroredHumanBone(HumanBone::HEAD), HumanBone::HEAD);
}

TEST_F(SkeletonTest, BuilderMakesTheNamedChainWithShapes) {
  GameObject* root = GameObject::Create("Figure");
  // Set before building, because the bones take their layer from the root as they are made.
  root->SetLayer(9);
  HumanBoneTransforms bones = BuildStickFigureSkeleton(*root);
  for (HumanBone bone : AllHumanBones()) {
    SCOPED_TRACE(std::string(HumanBoneName(bone)));
    Transform* t = bones[HumanBoneIndex(bone)];
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->gameObject().name(), HumanBoneName(bone));
    EXPECT_EQ(t->gameObject().layer(), 9);
    std::optional<HumanBone> parent = HumanBoneParent(bone);
    // The hips have no parent bone and hang directly under the root.
    EXPECT_EQ(t->parent(), parent ? bones[HumanBoneIndex(*parent)] : &root->transform());
    auto* shape = t->gameObject().GetComponent<StickFigureBone>();
    ASSERT_NE(shape, nullptr);
    EXPECT_GT(shape->radius, 0);
    // The rest pose has no local turns, so a bone's place comes from offsets alone.
    ExpectSameRotation(t->localRotation(), Quaternion::Identity());
  }
  // A search by name through the hierarchy must find the very transforms the builder returned.
  EXPECT_EQ(FindHumanBones(root->transform()), bones);
  EXPECT_NE(bones[HumanBoneIndex(HumanBone::HEAD)]->Find("Headgear"), nullptr);
}

struct HeightCase {
  const char* name;
  float scale;
};

TEST_F(SkeletonTest, FigureStandsOnItsSolesWithTheHeadOnTop) {
  for (HeightCase c : {HeightCase{"default", 1.0f}, HeightCase{"half size", 0.5f}}) {
    SCOPED_TRACE(c.name);
    const StickFigureProportions p = StickFigureProportions{}.Scaled(c.scale);
    GameObject* root = GameObject::Create("Figure");
    // Away from the origin, so a measure that forgot the root's position would fail. The ground is
    // at y = 1 and the middle of the body at x = 3 in the checks below.
    root->transform().SetPosition({3, 1, -2});
    HumanBoneTransforms bones = BuildStickFigureSkeleton(*root, p);
    auto shapeAt = [&](HumanBone bone) -> std::pair<Transform*, StickFigureBone*> {
      Transform* t = bones[HumanBoneIndex(bone)];
      return {t, t->gameObject().GetComponent<StickFigureBone>()};
    };
    // Head top at the total height above the root; toes' capsule resting on the root's plane.
    auto [head, headShape] = shapeAt(HumanBone::HEAD);
    // The highest point of a sphere is its centre plus its radius.
    EXPECT_NEAR(head->TransformPoint(headShape->Center()).y + headShape->radius, 1 + p.TotalHeight(), 1e-4f);
    for (HumanBone toes : {HumanBone::LEFT_TOES, HumanBone::RIGHT_TOES}) {
      auto [t, shape] = shapeAt(toes);
      EXPECT_NEAR(t->TransformPoint(shape->offset).y - shape->radius, 1.0f, 1e-4f);
    }
    // Ankles at foot height; the left side is -x; the hands hang beside the thighs.
    EXPECT_NEAR(shapeAt(HumanBone::LEFT_FOOT).first->position().y, 1 + p.footHeight, 1e-4f);
    EXPECT_LT(shapeAt(HumanBone::LEFT_HAND).first->position().x, 3.0f);
    EXPECT_GT(shapeAt(HumanBone::RIGHT_HAND).first->position().x, 3.0f);
    EXPECT_LT(shapeAt(HumanBone::LEFT_HAND).first->position().y, 1 + p.HipsHeight());
  }
  // Pins the default height, because the checks above compare the figure with its own proportions
  // and would follow a change in them.
  EXPECT_NEAR(StickFigureProportions{}.TotalHeight(), 1.69f, 1e-4f);
}

TEST_F(SkeletonTest, BuildingTwiceKeepsTheFirstSkeleton) {
  GameObject* root = GameObject::Create("Figure");
  HumanBoneTransforms first = BuildStickFigureSkeleton(*root);
  HumanBoneTransforms second = BuildStickFigureSkeleton(*root);
  EXPECT_EQ(first, second);
  // One child, the first hips: the second call returned the existing bones and added no chain
  // beside them.
  EXPECT_EQ(root->transform().childCount(), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "already has a skeleton")) << log.Dump();
}

TEST_F(SkeletonTest, AnimatorFindsBonesAndForgetsDestroyedOnes) {
  Animator& animator = MakeFigure();
  Transform* head = animator.GetBoneTransform(HumanBone::HEAD);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->gameObject().name(), "Head");
  // The animator found this bone earlier and must answer null once it is gone, not hand out a
  // dangling pointer. The neck, its parent, has to survive.
  GameObject::Destroy(&head->gameObject());
  engine.Step();
  EXPECT_EQ(animator.GetBoneTransform(HumanBone::HEAD), nullptr);
  EXPECT_NE(animator.GetBoneTransform(HumanBone::NECK), nullptr);
}

}  // namespace
}  // namespace sky::test
