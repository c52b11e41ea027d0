/*
 * Turns a set of proportions into a hierarchy of bone objects. BuildStickFigureSkeleton walks the
 * bones in enum order, asks LayoutOf for each one's joint position and shape, and hangs the new
 * object under its parent's transform. Joint positions are relative to the parent bone, so the
 * lengths add up down each chain.
 */
#include "engine/anim/StickFigureSkeleton.h"

#include <cassert>

#include "engine/anim/StickFigureBone.h"
#include "engine/core/Log.h"

namespace sky {
namespace {

struct BoneLayout {
  Vector3 localPosition;  // from the parent bone (the root for the hips)
  StickFigureShape shape;
  Vector3 offset;
  Vector3 axis;
  float length;
  float radius;
};

constexpr Vector3 UP{0, 1, 0};
constexpr Vector3 DOWN{0, -1, 0};
constexpr Vector3 FORWARD{0, 0, 1};

// The zero offset starts the capsule at the bone's own joint.
BoneLayout Capsule(Vector3 localPosition, Vector3 axis, float length, float radius) {
  return {localPosition, StickFigureShape::CAPSULE, {}, axis, length, radius};
}
// Axis and length only fill the fields here; StickFigureBone::EndPoint ignores them for a sphere.
BoneLayout Sphere(Vector3 localPosition, Vector3 center, float radius) {
  return {localPosition, StickFigureShape::SPHERE, center, UP, 0, radius};
}

// Each joint is placed at the end of its parent's length. With the default sizes the hips are at
// 0.80, the leg joints at 0.75, the knees at 0.42 and the ankles at 0.09, which is footHeight, so
// the soles meet the root's origin.
BoneLayout LayoutOf(HumanBone bone, const StickFigureProportions& p) {
  const float shoulderX = p.shoulderWidth * 0.5f;
  const float hipX = p.hipWidth * 0.5f;
  const Vector3 shoulder{0, p.chestLength - p.shoulderDrop, 0};
  // The toes joint sits a limb radius above the sole, so the foot's capsule rests on the ground.
  const Vector3 toes{0, -(p.footHeight - p.limbRadius), p.toeForward};
  // Indexed by whether the bone is the right one: false picks -1 and true picks 1. A shoulderWidth
  // of 0.28 gives x = -0.14 on the left and 0.14 on the right.
  const float side[2] = {-1, 1};  // left is -x
  switch (bone) {
    case HumanBone::HIPS:
      return Sphere({0, p.HipsHeight(), 0}, {}, p.torsoRadius);
    case HumanBone::SPINE:
      return Capsule({}, UP, p.spineLength, p.torsoRadius);
    case HumanBone::CHEST:
      return Capsule({0, p.spineLength, 0}, UP, p.chestLength, p.torsoRadius);
    case HumanBone::NECK:
      return Capsule({0, p.chestLength, 0}, UP, p.neckLength, p.neckRadius);
    case HumanBone::HEAD:
      // The centre is one radius above the joint, so the sphere's lowest point touches the top of
      // the neck.
      return Sphere({0, p.neckLength, 0}, {0, p.headRadius, 0}, p.headRadius);
    case HumanBone::LEFT_UPPER_ARM:
    case HumanBone::RIGHT_UPPER_ARM: {
      float x = side[bone == HumanBone::RIGHT_UPPER_ARM] * shoulderX;
      return Capsule({x, shoulder.y, 0}, DOWN, p.upperArmLength, p.limbRadius);
    }
    case HumanBone::LEFT_LOWER_ARM:
    case HumanBone::RIGHT_LOWER_ARM:
      return Capsule({0, -p.upperArmLength, 0}, DOWN, p.lowerArmLength, p.limbRadius);
    case HumanBone::LEFT_HAND:
    case HumanBone::RIGHT_HAND:
      return Sphere({0, -p.lowerArmLength, 0}, {0, -p.handRadius * 0.5f, 0}, p.handRadius);
    case HumanBone::LEFT_UPPER_LEG:
    case HumanBone::RIGHT_UPPER_LEG: {
      float x = side[bone == HumanBone::RIGHT_UPPER_LEG] * hipX;
      return Capsule({x, -p.hipJointDrop, 0}, DOWN, p.upperLegLength, p.limbRadius);
    }
    case HumanBone::LEFT_LOWER_LEG:
    case HumanBone::RIGHT_LOWER_LEG:
      return Capsule({0, -p.upperLegLength, 0}, DOWN, p.lowerLegLength, p.limbRadius);
    case HumanBone::LEFT_FOOT:
    case HumanBone::RIGHT_FOOT:
      // The foot slopes from the ankle to the toes joint. By default `toes` is (0, -0.035, 0.09),
      // so the capsule is about 0.097 long; normalizing keeps the axis at unit length.
      return Capsule({0, -p.lowerLegLength, 0}, toes.Normalized(), toes.Magnitude(), p.limbRadius);
    case HumanBone::LEFT_TOES:
    case HumanBone::RIGHT_TOES:
      return Capsule(toes, FORWARD, p.toeLength, p.limbRadius);
  }
  // Reached only by a value outside the enum; with asserts compiled out it yields a zeroed layout.
  assert(false && "every bone has a layout");
  return {};
}

}  // namespace

StickFigureProportions StickFigureProportions::Scaled(float factor) const {
  StickFigureProportions s = *this;
  // The pointers refer to the copy `s`, so the original keeps its sizes. A length field added to
  // the struct must be listed here too, or it would stay unscaled.
  for (float* length : {&s.footHeight, &s.lowerLegLength, &s.upperLegLength, &s.hipJointDrop, &s.hipWidth,
                        &s.spineLength, &s.chestLength, &s.neckLength, &s.headRadius, &s.shoulderWidth,
                        &s.shoulderDrop, &s.upperArmLength, &s.lowerArmLength, &s.handRadius, &s.toeForward,
                        &s.toeLength, &s.limbRadius, &s.torsoRadius, &s.neckRadius})
    *length *= factor;
  return s;
}

HumanBoneTransforms BuildStickFigureSkeleton(GameObject& root, const StickFigureProportions& proportions) {
  // Only "Hips" decides whether a skeleton exists. If other bones are missing under such a root,
  // their entries in the returned array are null.
  if (FindHumanBones(root.transform())[HumanBoneIndex(HumanBone::HIPS)] != nullptr) {
    Log::Warning("BuildStickFigureSkeleton: the object already has a skeleton; it is left as it is", &root);
    return FindHumanBones(root.transform());
  }
  HumanBoneTransforms bones{};
  for (HumanBone bone : AllHumanBones()) {
    std::optional<HumanBone> parent = HumanBoneParent(bone);
    // The parent's slot is already filled because the bones come in enum order; the hips, having
    // no parent, go under the root.
    Transform* parentTransform = parent ? bones[HumanBoneIndex(*parent)] : &root.transform();
    assert(parentTransform && "parents are built before their children");
    GameObject* object = GameObject::Create(HumanBoneName(bone), parentTransform);
    object->SetLayer(root.layer());
    const BoneLayout layout = LayoutOf(bone, proportions);
    object->transform().SetLocalPosition(layout.localPosition);
    auto* shape = object->AddComponent<StickFigureBone>();
    shape->shape = layout.shape;
    shape->offset = layout.offset;
    shape->axis = layout.axis;
    shape->length = layout.length;
    shape->radius = layout.radius;
    bones[HumanBoneIndex(bone)] = &object->transform();
  }
  // Not a HumanBone, so it has no slot in the returned array and must be found by its name.
  GameObject* headgear = GameObject::Create("Headgear", bones[HumanBoneIndex(HumanBone::HEAD)]);
  headgear->SetLayer(root.layer());
  // Two radii above the head joint is the top of the head sphere: 0.5 by default.
  headgear->transform().SetLocalPosition({0, 2.0f * proportions.headRadius, 0});
  return bones;
}

}  // namespace sky
