/*
 * Tests AnimationClip on clips built in code, with no files involved. Sampling is checked first: a
 * time is wrapped or clamped, the keys around it are blended, and the result is laid over a rest
 * pose. Mirroring and validation follow, the latter by damaging a sound clip in one place and
 * expecting the field and the reason. Most sampling cases share TwoKeyClip, whose hips height
 * equals the weight of its second key, so one expected number checks both height and rotation.
 */
#include "engine/anim/AnimationClip.h"

#include <gtest/gtest.h>

#include "tests/engine/anim/AnimTestFixture.h"

namespace sky::test {
namespace {

const Quaternion KEY_A = Quaternion::Euler(0, 0, 0);
const Quaternion KEY_B = Quaternion::Euler(80, 40, 20);

// Keys at 0 and 0.5 of a 1 s clip: rotation A -> B, hips height 0 -> 1.
AnimationClip TwoKeyClip(bool loop, ClipInterpolation interpolation) {
  // The last key is at 0.5 of a 1 s clip, leaving half a second in which a plain clip holds that
  // key and a looping one blends back to the first.
  AnimationClip clip("Two", 1.0f, loop, interpolation);
  ClipTrack& track = clip.BoneTrack(HumanBone::HIPS);
  track.rotation = {{0, KEY_A}, {0.5f, KEY_B}};
  track.position = {{0, {0, 0, 0}}, {0.5f, {0, 1, 0}}};
  return clip;
}

struct SampleCase {
  const char* name;
  bool loop;
  ClipInterpolation interpolation;
  float time;
  float expectedWeight;  // of key B: rotation slerps A -> B, height lerps 0 -> 1
};

TEST(AnimationClipTest, SamplesKeysInterpolatesWrapsAndClamps) {
  constexpr auto LINEAR = ClipInterpolation::LINEAR;
  constexpr auto SMOOTH = ClipInterpolation::SMOOTH;
  // Linear weight is time over 0.5, so 0.2 s gives 0.4. Smooth uses 3t² - 2t³: at 0.125 s t is
  // 0.25, giving 0.1875 - 0.03125 = 0.15625. When looping, the stretch from 0.5 to 1 leads back to
  // the first key: 3.9 wraps to 0.9, which is 0.8 of the way back, leaving 0.2. A time of -0.1
  // wraps to 0.9 too.
  const SampleCase cases[] = {
      {"on the first key", false, LINEAR, 0.0f, 0.0f},
      {"on the last key", false, LINEAR, 0.5f, 1.0f},
      {"between keys", false, LINEAR, 0.2f, 0.4f},
      {"smooth eases out of a key", false, SMOOTH, 0.125f, 0.15625f},
      {"smooth at the middle", false, SMOOTH, 0.25f, 0.5f},
      {"before the start clamps", false, LINEAR, -0.3f, 0.0f},
      {"after the last key holds", false, LINEAR, 0.8f, 1.0f},
      {"past the end clamps", false, LINEAR, 7.0f, 1.0f},
      {"looping: last key back to the first", true, LINEAR, 0.75f, 0.5f},
      {"looping: past the length wraps", true, LINEAR, 1.2f, 0.4f},
      {"looping: several loops on", true, LINEAR, 3.9f, 0.2f},
      {"looping: negative time wraps backwards", true, LINEAR, -0.1f, 0.2f},
      {"looping: the loop point is the first key", true, LINEAR, 1.0f, 0.0f},
  };
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const AnimationClip clip = TwoKeyClip(c.loop, c.interpolation);
    // tracks[0] is the hips track, the only one TwoKeyClip makes.
    const TrackSample sample = clip.SampleTrack(clip.tracks[0], c.time);
    EXPECT_EQ(sample.channels, CHANNEL_POSITION | CHANNEL_ROTATION);
    ExpectSameRotation(sample.rotation, Quaternion::Slerp(KEY_A, KEY_B, c.expectedWeight), 0.01f);
    EXPECT_NEAR(sample.position.y, c.expectedWeight, 1e-5f);
  }
}

TEST(AnimationClipTest, OneKeyHoldsAndAStateMayOverrideLooping) {
  AnimationClip clip("Hold", 2.0f, true);
  // The single key is at 0.5, so the times below fall before it, on it, after it and beyond the
  // clip's length, and all must give the same rotation.
  clip.BoneTrack(HumanBone::HEAD).rotation = {RotationKey::Euler(0.5f, 30, 0, 0)};
  for (float time : {0.0f, 0.5f, 1.9f, 5.0f})
    ExpectSameRotation(clip.SampleTrack(clip.tracks[0], time).rotation, Quaternion::Euler(30, 0, 0));

  const AnimationClip looping = TwoKeyClip(true, ClipInterpolation::LINEAR);
  // Passing false overrides the clip's own looping: at 0.75 the last key holds at height 1, where
  // the looping clip would give 0.5.
  EXPECT_NEAR(looping.SampleTrack(looping.tracks[0], 0.75f, false).position.y, 1.0f, 1e-5f);
  // Without looping 1.25 is clamped to the length, 1; with the clip's own setting it wraps to
  // 0.25.
  EXPECT_NEAR(looping.WrapTime(1.25f, false), 1.0f, 1e-6f);
  EXPECT_NEAR(looping.WrapTime(1.25f), 0.25f, 1e-6f);
}

TEST(AnimationClipTest, HumanPoseAppliesKeysOverTheRestPose) {
  AnimationClip clip("Wave", 1.0f, false);
  clip.BoneTrack(HumanBone::RIGHT_UPPER_ARM).rotation = {RotationKey::Euler(0, 0, 0, 90)};
  clip.BoneTrack(HumanBone::HIPS).position = {{0, {0, -0.5f, 0}}};
  clip.BoneTrack(HumanBone::HEAD).scale = {{0, {2, 2, 2}}};
  AnimatorPose rest;
  // Gives every bone an entry before Bone() is used to reach single ones.
  rest.bones.assign(HUMAN_BONE_COUNT, BonePose{});
  rest.Bone(HumanBone::RIGHT_UPPER_ARM).rotation = Quaternion::Euler(0, 10, 0);
  rest.Bone(HumanBone::HIPS).position = {0, 1, 0};
  rest.Bone(HumanBone::HEAD).scale = {1, 3, 1};
  rest.Bone(HumanBone::NECK).position = {0, 0.2f, 0};
  AnimatorPose pose;
  // Keys are offsets from the rest pose, combined per channel: rotations multiply with rest on the
  // left, positions add (1 - 0.5 = 0.5) and scales multiply per axis (3 * 2 = 6).
  clip.SampleHumanPose(0.5f, rest, pose);
  ExpectSameRotation(pose.Bone(HumanBone::RIGHT_UPPER_ARM).rotation,
                     Quaternion::Euler(0, 10, 0) * Quaternion::Euler(0, 0, 90));
  ExpectNear(pose.Bone(HumanBone::HIPS).position, {0, 0.5f, 0});
  ExpectNear(pose.Bone(HumanBone::HEAD).scale, {2, 6, 2});
  ExpectNear(pose.Bone(HumanBone::NECK).position, {0, 0.2f, 0});  // no track: rest
}

TEST(AnimationClipTest, MirroringSwapsSides) {
  TrackSample sample;
  sample.channels = CHANNEL_POSITION | CHANNEL_ROTATION;
  sample.position = {0.3f, 0.1f, 0.2f};
  sample.rotation = Quaternion::Euler(20, 30, 40);
  // The mirror plane is x = 0: x changes sign in the position, while the rotation keeps its angle
  // about x and reverses those about y and z.
  const TrackSample mirrored = MirrorSample(sample);
  ExpectNear(mirrored.position, {-0.3f, 0.1f, 0.2f});
  ExpectSameRotation(mirrored.rotation, Quaternion::Euler(20, -30, -40));
  // A direction turned by the mirrored rotation is the mirror image of the original turned one.
  const Vector3 direction{0.2f, -1, 0.4f};
  const Vector3 turned = sample.rotation * direction;
  ExpectNear(mirrored.rotation * Vector3{-direction.x, direction.y, direction.z},
             {-turned.x, turned.y, turned.z});
}

struct InvalidCase {
  const char* name;
  // Damages an otherwise valid clip. A plain function pointer is enough because the lambdas
  // capture nothing.
  void (*edit)(AnimationClip& clip);
  const char* where;
  const char* problem;
};

TEST(AnimationClipTest, ValidateNamesTheFaultyKey) {
  // Validate reports places in the same form as the file errors, such as bones.Hips.position[1]. A
  // quaternion of length 2 is refused here, although ParseClip accepts such values from a file and
  // normalises them. Asking for a bone's track creates it, so the last case needs no more than the
  // call to get a track without keys.
  const InvalidCase cases[] = {
      {"zero length", [](AnimationClip& c) { c.length = 0; }, "length",
       "the length must be a positive number of seconds"},
      {"descending keys",
       [](AnimationClip& c) {
         c.BoneTrack(HumanBone::HIPS).position = {{0.4f, {}}, {0.2f, {}}};
       },
       "bones.Hips.position[1]", "key time 0.2 does not come after the previous key's 0.4"},
      {"key past the end",
       [](AnimationClip& c) {
         c.PathTrack("Pad").scale = {{0, {1, 1, 1}}, {1.5f, {1, 1, 1}}};
       },
       "paths.Pad.scale[1]", "key time 1.5 is past the clip's length 1"},
      {"not a unit rotation",
       [](AnimationClip& c) {
         c.BoneTrack(HumanBone::HEAD).rotation = {{0, {0, 0, 0, 2}}};
       },
       "bones.Head.rotation[0]", "the rotation is not a unit quaternion"},
      {"track without keys", [](AnimationClip& c) { c.BoneTrack(HumanBone::NECK); }, "bones.Neck",
       "the track has no keys"},
  };
  for (const InvalidCase& c : cases) {
    SCOPED_TRACE(c.name);
    AnimationClip clip("Bad", 1.0f, false);
    c.edit(clip);
    std::string where, problem;
    EXPECT_FALSE(clip.Validate(where, problem));
    EXPECT_EQ(where, c.where);
    EXPECT_EQ(problem, c.problem);
  }
  // The counterpart to the table: a sound clip must pass, and a failure prints the place and
  // reason given.
  AnimationClip good = TwoKeyClip(true, ClipInterpolation::SMOOTH);
  std::string where, problem;
  EXPECT_TRUE(good.Validate(where, problem)) << where << ": " << problem;
}

}  // namespace
}  // namespace sky::test
