#pragma once
// A pose: the local position, rotation and scale of every transform an animator drives, in the animator's
// binding order (the nineteen human bones first, by HumanBone index, then the other animated objects).
// Poses are what clips are sampled into, what cross-fades blend and what the ragdoll's get-up blends from.
#include <vector>

#include "engine/anim/HumanBone.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace sky {

struct BonePose {
  Vector3 position{};
  Quaternion rotation{};
  Vector3 scale{1, 1, 1};
};

struct AnimatorPose {
  std::vector<BonePose> bones;

  [[nodiscard]] BonePose& Bone(HumanBone bone) { return bones[HumanBoneIndex(bone)]; }
  [[nodiscard]] const BonePose& Bone(HumanBone bone) const { return bones[HumanBoneIndex(bone)]; }
};

// Position and scale lerp, rotation slerps (the short way); t = 0 gives `from`, 1 gives `to`.
[[nodiscard]] BonePose BlendBonePose(const BonePose& from, const BonePose& to, float t);
// Blends bone by bone into `out` (which may be `from` or `to`); the poses must have the same size.
void BlendPose(const AnimatorPose& from, const AnimatorPose& to, float t, AnimatorPose& out);

}  // namespace sky
