/*
 * Keeps one constant table, indexed by HumanBone value, with each bone's object name, parent and
 * mirror partner. The name, parent and mirror queries read a row through Info, while lookup by
 * name scans the rows. FindHumanBones ties the table to a real hierarchy by searching it once for
 * each bone's name.
 */
#include "engine/anim/HumanBone.h"

#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace sky {
namespace {

struct BoneInfo {
  std::string_view name;
  int parent;  // index, -1 for the root
  HumanBone mirror;
};

using enum HumanBone;

// Rows must stay in enum order, since a bone's value is its row number: LEFT_HAND is 7, so row 7
// must be "LeftHand".
constexpr BoneInfo BONES[HUMAN_BONE_COUNT] = {
    {"Hips", -1, HIPS},
    {"Spine", HumanBoneIndex(HIPS), SPINE},
    {"Chest", HumanBoneIndex(SPINE), CHEST},
    {"Neck", HumanBoneIndex(CHEST), NECK},
    {"Head", HumanBoneIndex(NECK), HEAD},
    {"LeftUpperArm", HumanBoneIndex(CHEST), RIGHT_UPPER_ARM},
    {"LeftLowerArm", HumanBoneIndex(LEFT_UPPER_ARM), RIGHT_LOWER_ARM},
    {"LeftHand", HumanBoneIndex(LEFT_LOWER_ARM), RIGHT_HAND},
    {"RightUpperArm", HumanBoneIndex(CHEST), LEFT_UPPER_ARM},
    {"RightLowerArm", HumanBoneIndex(RIGHT_UPPER_ARM), LEFT_LOWER_ARM},
    {"RightHand", HumanBoneIndex(RIGHT_LOWER_ARM), LEFT_HAND},
    {"LeftUpperLeg", HumanBoneIndex(HIPS), RIGHT_UPPER_LEG},
    {"LeftLowerLeg", HumanBoneIndex(LEFT_UPPER_LEG), RIGHT_LOWER_LEG},
    {"LeftFoot", HumanBoneIndex(LEFT_LOWER_LEG), RIGHT_FOOT},
    {"LeftToes", HumanBoneIndex(LEFT_FOOT), RIGHT_TOES},
    {"RightUpperLeg", HumanBoneIndex(HIPS), LEFT_UPPER_LEG},
    {"RightLowerLeg", HumanBoneIndex(RIGHT_UPPER_LEG), LEFT_LOWER_LEG},
    {"RightFoot", HumanBoneIndex(RIGHT_LOWER_LEG), LEFT_FOOT},
    {"RightToes", HumanBoneIndex(RIGHT_FOOT), LEFT_TOES},
};

// Parents come first, so building the hierarchy in enum order always finds the parent made.
constexpr bool ParentsPrecedeChildren() {
  for (int i = 0; i < HUMAN_BONE_COUNT; ++i)
    if (BONES[i].parent >= i) return false;
  return true;
}
// Moving a bone ahead of its parent stops the build here; BuildStickFigureSkeleton relies on this
// order.
static_assert(ParentsPrecedeChildren());

// Tests a child, then everything below it, before going on to the next sibling. `found` is written
// only on a match, so the caller must set it first.
bool FindByName(const Transform& from, std::string_view name, Transform*& found) {
  for (Transform* child : from.children()) {
    if (child->gameObject().name() == name) {
      found = child;
      return true;
    }
    if (FindByName(*child, name, found)) return true;
  }
  return false;
}

const BoneInfo& Info(HumanBone bone) {
  int index = HumanBoneIndex(bone);
  assert(index >= 0 && index < HUMAN_BONE_COUNT);
  return BONES[index];
}

}  // namespace

const std::array<HumanBone, HUMAN_BONE_COUNT>& AllHumanBones() {
  static const std::array<HumanBone, HUMAN_BONE_COUNT> all = [] {
    std::array<HumanBone, HUMAN_BONE_COUNT> bones{};
    for (int i = 0; i < HUMAN_BONE_COUNT; ++i)
      bones[i] = static_cast<HumanBone>(i);
    return bones;
  }();
  return all;
}

std::string_view HumanBoneName(HumanBone bone) {
  return Info(bone).name;
}

std::optional<HumanBone> HumanBoneFromName(std::string_view name) {
  for (int i = 0; i < HUMAN_BONE_COUNT; ++i)
    if (BONES[i].name == name) return static_cast<HumanBone>(i);
  return std::nullopt;
}

std::optional<HumanBone> HumanBoneParent(HumanBone bone) {
  int parent = Info(bone).parent;
  // The -1 must be caught before the cast, which would turn it into 255, a value that is no bone.
  if (parent < 0) return std::nullopt;
  return static_cast<HumanBone>(parent);
}

HumanBone MirroredHumanBone(HumanBone bone) {
  return Info(bone).mirror;
}

HumanBoneTransforms FindHumanBones(const Transform& root) {
  HumanBoneTransforms bones{};
  for (HumanBone bone : AllHumanBones()) {
    // Reset for each bone, so a name that is not found leaves null in its slot.
    Transform* found = nullptr;
    FindByName(root, HumanBoneName(bone), found);
    bones[HumanBoneIndex(bone)] = found;
  }
  return bones;
}

}  // namespace sky
