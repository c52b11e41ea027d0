#pragma once
// The named bones of a humanoid skeleton. Clips key bones by these names, the animator finds them by name
// under its object, and gameplay asks for one through Animator::GetBoneTransform (the head for the knockout
// stars, the hips and toes for the ragdoll).
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace sky {

class Transform;

enum class HumanBone : uint8_t {
  HIPS,
  SPINE,
  CHEST,
  NECK,
  HEAD,
  LEFT_UPPER_ARM,
  LEFT_LOWER_ARM,
  LEFT_HAND,
  RIGHT_UPPER_ARM,
  RIGHT_LOWER_ARM,
  RIGHT_HAND,
  LEFT_UPPER_LEG,
  LEFT_LOWER_LEG,
  LEFT_FOOT,
  LEFT_TOES,
  RIGHT_UPPER_LEG,
  RIGHT_LOWER_LEG,
  RIGHT_FOOT,
  RIGHT_TOES,
};

inline constexpr int HUMAN_BONE_COUNT = 19;
static_assert(static_cast<int>(HumanBone::RIGHT_TOES) + 1 == HUMAN_BONE_COUNT);

// Every bone in enum order, parents before their children.
[[nodiscard]] const std::array<HumanBone, HUMAN_BONE_COUNT>& AllHumanBones();

// The object name of the bone ("Hips", "LeftUpperArm", ...): what the skeleton builder names it, what
// clip files call it, and what the animator looks for.
[[nodiscard]] std::string_view HumanBoneName(HumanBone bone);
// The bone with that exact name.
[[nodiscard]] std::optional<HumanBone> HumanBoneFromName(std::string_view name);
// The bone this one hangs from; nothing for the hips, the root of the skeleton.
[[nodiscard]] std::optional<HumanBone> HumanBoneParent(HumanBone bone);
// The same bone on the other side of the body (the spine and head map to themselves).
[[nodiscard]] HumanBone MirroredHumanBone(HumanBone bone);

[[nodiscard]] constexpr int HumanBoneIndex(HumanBone bone) {
  return static_cast<int>(bone);
}

// Bone transforms by HumanBone index; null where a bone is missing. Valid for the current frame: keep
// Ref<GameObject> (or ask the animator again) to hold on to one.
using HumanBoneTransforms = std::array<Transform*, HUMAN_BONE_COUNT>;

// The bones under `root` (not `root` itself) by name, depth first in hierarchy order; the first object of
// each name wins.
[[nodiscard]] HumanBoneTransforms FindHumanBones(const Transform& root);

}  // namespace sky
