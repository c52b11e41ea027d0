/*
 * Turns key-framed tracks into pose offsets and checks that a clip is sound. SampleTrack maps a
 * time into the clip with WrapTime, then hands each keyed channel to SampleKeys, which finds the
 * two keys around that time and blends them. ApplySample lays the result over a rest pose; for a
 * mirrored figure MirrorSample goes in between. Sampling keeps no cursor, so times may be asked
 * for in any order. It relies on key times that ascend within the clip's length, which Validate
 * checks and sampling does not.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/anim/detail/NumberText.h"
#include "engine/core/Mathf.h"

namespace sky {
namespace {

// Segments shorter than this hold their value instead of dividing by almost nothing.
constexpr float MIN_SEGMENT = 1e-6f;

// Expects u in [0, 1]. SMOOTH has zero slope at both ends: u = 0.25 gives 0.0625 * 2.5 = 0.156,
// and 0.5 stays 0.5.
float Ease(float u, ClipInterpolation interpolation) {
  return interpolation == ClipInterpolation::SMOOTH ? u * u * (3.0f - 2.0f * u) : u;
}

Vector3 Mix(Vector3 a, Vector3 b, float t) {
  return Vector3::LerpUnclamped(a, b, t);
}
// The two Mix overloads let the SampleKeys template serve vector and rotation keys alike.
Quaternion Mix(Quaternion a, Quaternion b, float t) {
  return Quaternion::Slerp(a, b, t);
}

// The keys' value at clip time t (already wrapped or clamped); keys are non-empty and ascending.
template <class Key>
auto SampleKeys(const std::vector<Key>& keys, float t, const AnimationClip& clip,
                ClipInterpolation interpolation, bool looping) {
  assert(!keys.empty());
  const Key& first = keys.front();
  const Key& last = keys.back();
  if (keys.size() == 1) return first.value;
  // Times on the first or last key are settled here too, so the search below has a key on both
  // sides of t.
  if (t <= first.time || t >= last.time) {
    if (!looping) return t <= first.time ? first.value : last.value;
    // Across the loop point: from the last key to the first key one length later.
    float span = first.time + clip.length - last.time;
    // A looping clip keyed at both 0 and its length has a zero span here, so it holds a key's
    // value instead of dividing by zero.
    if (span < MIN_SEGMENT) return t <= first.time ? first.value : last.value;
    // With length 1 and keys at 0.2 and 0.8 the span is 0.4: t = 0.9 is 0.1 past the last key
    // (progress 0.25), and t = 0.1 is 0.3 past it (progress 0.75).
    float since = t >= last.time ? t - last.time : t + clip.length - last.time;
    return Mix(last.value, first.value, Ease(Mathf::Clamp01(since / span), interpolation));
  }
  // Finds the first key strictly later than t, so a time exactly on a key starts that key's
  // segment at progress 0 and gives its value.
  auto next = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float time, const Key& key) { return time < key.time; });
  assert(next != keys.begin() && next != keys.end());
  const Key& b = *next;
  const Key& a = *(next - 1);
  float span = b.time - a.time;
  if (span < MIN_SEGMENT) return b.value;
  return Mix(a.value, b.value, Ease((t - a.time) / span, interpolation));
}

// Stops at the first bad key. `where` is set before the key is tested, so it names the culprit on
// failure; on success it is left at the last key and Validate clears it. An empty list passes.
template <class Key>
bool ValidateKeys(const std::vector<Key>& keys, const std::string& field, float length, std::string& where,
                  std::string& problem) {
  for (size_t i = 0; i < keys.size(); ++i) {
    const float time = keys[i].time;
    where = field + "[" + std::to_string(i) + "]";
    // NaN fails both range comparisons, so without the finite test it would pass as a valid time.
    if (!std::isfinite(time) || time < 0) {
      problem = "key time " + detail::NumberText(time) + " is before the clip's start";
      return false;
    }
    if (time > length) {
      problem =
          "key time " + detail::NumberText(time) + " is past the clip's length " + detail::NumberText(length);
      return false;
    }
    if (i > 0 && time <= keys[i - 1].time) {
      problem = "key time " + detail::NumberText(time) + " does not come after the previous key's " +
                detail::NumberText(keys[i - 1].time);
      return false;
    }
  }
  return true;
}

}  // namespace

// A channel counts as driven when it has at least one key: position and scale keys give 1 | 4 = 5.
uint8_t ClipTrack::Channels() const {
  return static_cast<uint8_t>((position.empty() ? 0 : CHANNEL_POSITION) |
                              (rotation.empty() ? 0 : CHANNEL_ROTATION) |
                              (scale.empty() ? 0 : CHANNEL_SCALE));
}

std::string ClipTrack::FieldPath() const {
  return bone ? "bones." + std::string(HumanBoneName(*bone)) : "paths." + path;
}

// Adding a track can reallocate the vector, so a reference returned earlier must not be used after
// another track is added.
ClipTrack& AnimationClip::BoneTrack(HumanBone bone) {
  for (ClipTrack& track : tracks)
    if (track.bone == bone) return track;
  ClipTrack& added = tracks.emplace_back();
  added.bone = bone;
  return added;
}

ClipTrack& AnimationClip::PathTrack(std::string_view path) {
  for (ClipTrack& track : tracks)
    if (!track.bone && track.path == path) return track;
  ClipTrack& added = tracks.emplace_back();
  added.path = std::string(path);
  return added;
}

const ClipTrack* AnimationClip::FindBoneTrack(HumanBone bone) const {
  for (const ClipTrack& track : tracks)
    if (track.bone == bone) return &track;
  return nullptr;
}

// The bone test matters: bone tracks normally have an empty path, which a search for "" would
// otherwise match.
const ClipTrack* AnimationClip::FindPathTrack(std::string_view path) const {
  for (const ClipTrack& track : tracks)
    if (!track.bone && track.path == path) return &track;
  return nullptr;
}

float AnimationClip::WrapTime(float time, bool looping) const {
  // Written as a negation so that a NaN length gives 0 as well.
  if (!(length > 0)) return 0;
  if (!looping) return Mathf::Clamp(time, 0.0f, length);
  // floor rather than truncation keeps negative times in range: with length 0.6, 1.5 becomes 0.3
  // and -0.1 becomes 0.5.
  float wrapped = time - std::floor(time / length) * length;
  // Rounding can land exactly on the length; the loop point is the start.
  return wrapped >= length || wrapped < 0 ? 0.0f : wrapped;
}

// Channels without keys keep TrackSample's neutral defaults, and their bits stay clear.
TrackSample AnimationClip::SampleTrack(const ClipTrack& track, float time, bool looping) const {
  const float t = WrapTime(time, looping);
  TrackSample sample;
  sample.channels = track.Channels();
  const ClipInterpolation interpolation = track.interpolation.value_or(this->interpolation);
  if (!track.position.empty()) sample.position = SampleKeys(track.position, t, *this, interpolation, looping);
  if (!track.rotation.empty()) sample.rotation = SampleKeys(track.rotation, t, *this, interpolation, looping);
  if (!track.scale.empty()) sample.scale = SampleKeys(track.scale, t, *this, interpolation, looping);
  return sample;
}

void AnimationClip::SampleHumanPose(float time, const AnimatorPose& rest, AnimatorPose& out) const {
  assert(rest.bones.size() >= HUMAN_BONE_COUNT);
  out.bones = rest.bones;
  for (const ClipTrack& track : tracks) {
    if (!track.bone) continue;
    const int index = HumanBoneIndex(*track.bone);
    // Applied to the rest pose, not to what `out` holds, so a second track for the same bone would
    // replace the first instead of adding to it.
    out.bones[index] = ApplySample(rest.bones[index], SampleTrack(track, time));
  }
}

bool AnimationClip::Validate(std::string& where, std::string& problem) const {
  where = "length";
  if (!std::isfinite(length) || length <= 0) {
    problem = "the length must be a positive number of seconds";
    return false;
  }
  for (size_t i = 0; i < tracks.size(); ++i) {
    const ClipTrack& track = tracks[i];
    const std::string field = track.FieldPath();
    where = field;
    if (!track.bone && track.path.empty()) {
      problem = "a track needs a bone or a path";
      return false;
    }
    // Each track is compared with the earlier ones only, so a pair is tested once. Paths are
    // compared only when neither track has a bone.
    for (size_t j = 0; j < i; ++j) {
      if (tracks[j].bone == track.bone && (track.bone || tracks[j].path == track.path)) {
        problem = "the track is listed twice";
        return false;
      }
    }
    if (track.Channels() == 0) {
      problem = "the track has no keys";
      return false;
    }
    if (!ValidateKeys(track.position, field + ".position", length, where, problem) ||
        !ValidateKeys(track.rotation, field + ".rotation", length, where, problem) ||
        !ValidateKeys(track.scale, field + ".scale", length, where, problem))
      return false;
    for (size_t k = 0; k < track.rotation.size(); ++k) {
      const Quaternion& q = track.rotation[k].value;
      // The dot product is the squared length, so the tolerance allows a length off by about
      // 0.0005.
      if (std::fabs(Quaternion::Dot(q, q) - 1.0f) > 1e-3f) {
        where = field + ".rotation[" + std::to_string(k) + "]";
        problem = "the rotation is not a unit quaternion";
        return false;
      }
    }
  }
  where.clear();
  return true;
}

// Channels whose bit is clear are copied from `rest`, so the sample's defaults never reach the
// pose.
BonePose ApplySample(const BonePose& rest, const TrackSample& sample) {
  BonePose pose = rest;
  if (sample.channels & CHANNEL_POSITION) pose.position = rest.position + sample.position;
  if (sample.channels & CHANNEL_ROTATION) pose.rotation = rest.rotation * sample.rotation;
  if (sample.channels & CHANNEL_SCALE) pose.scale = Vector3::Scale(rest.scale, sample.scale);
  return pose;
}

TrackSample MirrorSample(const TrackSample& sample) {
  // Reflection through the x = 0 plane: positions negate x; a rotation about axis (x, y, z) becomes one
  // about (x, -y, -z) by the same angle.
  TrackSample mirrored = sample;
  // Only position and rotation change sides; scale and channel bits carry over. An offset of (0.2,
  // 1, 0) becomes (-0.2, 1, 0).
  mirrored.position.x = -sample.position.x;
  mirrored.rotation = {sample.rotation.x, -sample.rotation.y, -sample.rotation.z, sample.rotation.w};
  return mirrored;
}

}  // namespace sky
