#pragma once
// A clip: key-framed local rotations, positions and scales of bones over `length` seconds, looping or not.
//
// Keys are relative to the bone's rest pose, so one clip fits figures of any proportions: a rotation key is
// applied after the rest rotation (rest * key), a position key is an offset from the rest position (the
// hips' bounce and crouch), a scale key multiplies the rest scale. A bone without a track holds its rest
// pose while the clip plays.
//
// Sampling: between two keys positions and scales interpolate linearly and rotations by slerp, the short
// way round (key a turn of more than 180 degrees in steps). SMOOTH interpolation eases in and out of every
// key (smoothstep of the segment's progress), which turns a swing keyed at its extremes into a pendulum.
// Before the first key the first value holds and after the last the last; a looping clip instead wraps,
// interpolating from its last key to its first across the loop point.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorPose.h"
#include "engine/anim/HumanBone.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace sky {

enum class ClipInterpolation : uint8_t { LINEAR, SMOOTH };

struct Vector3Key {
  float time = 0;
  Vector3 value{};
};

struct RotationKey {
  float time = 0;
  Quaternion value{};

  // Euler angles in degrees, applied z, x, then y (Quaternion::Euler).
  [[nodiscard]] static RotationKey Euler(float time, float x, float y, float z) {
    return {time, Quaternion::Euler(x, y, z)};
  }
};

// Which parts of a pose a track (or a binding) drives; bits.
enum ClipChannel : uint8_t { CHANNEL_POSITION = 1, CHANNEL_ROTATION = 2, CHANNEL_SCALE = 4 };

struct ClipTrack {
  std::optional<HumanBone> bone;  // the human bone the track drives
  std::string path;               // or, without a bone, an object by path under the animator ("Pad")
  std::vector<Vector3Key> position;
  std::vector<RotationKey> rotation;
  std::vector<Vector3Key> scale;
  // The clip's interpolation when not given: densely keyed motion (a baked hip height) reads better linear.
  std::optional<ClipInterpolation> interpolation;

  [[nodiscard]] uint8_t Channels() const;
  // "bones.Hips" or "paths.Pad": the track's place in a clip file, for messages.
  [[nodiscard]] std::string FieldPath() const;
};

// One track's value at a time; only the channels it has keys for are meaningful.
struct TrackSample {
  Vector3 position{};
  Quaternion rotation{};
  Vector3 scale{1, 1, 1};
  uint8_t channels = 0;
};

class AnimationClip {
 public:
  std::string name;  // the resource path for loaded clips
  float length = 1;  // seconds
  bool loop = false;
  ClipInterpolation interpolation = ClipInterpolation::LINEAR;
  std::vector<ClipTrack> tracks;

  AnimationClip() = default;
  AnimationClip(std::string clipName, float clipLength, bool looping,
                ClipInterpolation interpolationMode = ClipInterpolation::LINEAR)
      : name(std::move(clipName)), length(clipLength), loop(looping), interpolation(interpolationMode) {}

  // The track of `bone` / of the object at `path`, added when missing.
  ClipTrack& BoneTrack(HumanBone bone);
  ClipTrack& PathTrack(std::string_view path);
  [[nodiscard]] const ClipTrack* FindBoneTrack(HumanBone bone) const;
  [[nodiscard]] const ClipTrack* FindPathTrack(std::string_view path) const;

  // Clip time `time` seconds after the start: wrapped into [0, length) when looping, else clamped into
  // [0, length].
  [[nodiscard]] float WrapTime(float time) const { return WrapTime(time, loop); }
  [[nodiscard]] float WrapTime(float time, bool looping) const;
  // `track` (one of this clip's) `time` seconds after the start, wrapped or clamped as WrapTime says.
  [[nodiscard]] TrackSample SampleTrack(const ClipTrack& track, float time) const {
    return SampleTrack(track, time, loop);
  }
  // The same, played looping or not whatever the clip says (a state may override it).
  [[nodiscard]] TrackSample SampleTrack(const ClipTrack& track, float time, bool looping) const;
  // The human bones' pose `time` seconds after the start over `rest` (indexed by HumanBone, at least
  // HUMAN_BONE_COUNT bones): bones without a track keep their rest pose. Path tracks are left out.
  void SampleHumanPose(float time, const AnimatorPose& rest, AnimatorPose& out) const;

  // A clip built in code is checked here (loaded clips are checked while they are read): a positive
  // length, at least one key per listed channel, key times strictly ascending inside [0, length], unit
  // rotations, one track per bone or path. On a problem returns false with `where` naming the place
  // ("bones.Hips.rotation[2]") and `problem` what is wrong.
  [[nodiscard]] bool Validate(std::string& where, std::string& problem) const;
};

// `rest` with the sample's channels applied: rest rotation * key, rest position + key, rest scale * key.
[[nodiscard]] BonePose ApplySample(const BonePose& rest, const TrackSample& sample);
// The sample as it applies to the mirror-image bone: the figure's left and right swapped (x negated).
[[nodiscard]] TrackSample MirrorSample(const TrackSample& sample);

}  // namespace sky
