/*
 * Blends two poses bone by bone through BlendBonePose. `out` may be one of the inputs, as resizing
 * it to its own size changes nothing and each bone is read before it is written.
 */
#include "engine/anim/AnimatorPose.h"

#include <cassert>

namespace sky {

BonePose BlendBonePose(const BonePose& from, const BonePose& to, float t) {
  return {Vector3::Lerp(from.position, to.position, t), Quaternion::Slerp(from.rotation, to.rotation, t),
          Vector3::Lerp(from.scale, to.scale, t)};
}

void BlendPose(const AnimatorPose& from, const AnimatorPose& to, float t, AnimatorPose& out) {
  assert(from.bones.size() == to.bones.size());
  out.bones.resize(from.bones.size());
  for (size_t i = 0; i < from.bones.size(); ++i)
    out.bones[i] = BlendBonePose(from.bones[i], to.bones[i], t);
}

}  // namespace sky
