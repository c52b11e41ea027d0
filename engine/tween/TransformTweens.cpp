// Tweens of a transform: position, rotation, scale, jumps, shakes, punches and paths. Each kind writes the
// transform directly (no callback per update) and is tied to the transform's object.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/tween/TweenFactory.h"
#include "engine/tween/Tweens.h"

namespace sky {
namespace {

using detail::TweenCore;
using detail::UpdateMode;

enum class Channel : uint8_t { Position, LocalPosition, LocalRotation, LocalScale };

// Bit n stands for vector component n, which Masked relies on when it tests 1 << axis.
constexpr uint8_t AXIS_X = 1, AXIS_Y = 2, AXIS_Z = 4, ALL_AXES = 7;

Vector3 ReadVector(const Transform& transform, Channel channel) {
  switch (channel) {
    case Channel::Position:
      return transform.position();
    case Channel::LocalPosition:
      return transform.localPosition();
    case Channel::LocalScale:
      return transform.localScale();
    case Channel::LocalRotation:
      return transform.localEulerAngles();
  }
  return {};
}

void WriteVector(Transform& transform, Channel channel, Vector3 value) {
  switch (channel) {
    case Channel::Position:
      transform.SetPosition(value);
      break;
    case Channel::LocalPosition:
      transform.SetLocalPosition(value);
      break;
    case Channel::LocalScale:
      transform.SetLocalScale(value);
      break;
    case Channel::LocalRotation:
      transform.SetLocalEulerAngles(value);
      break;
  }
}

// Position or scale, all axes or some. Only the tweened axes are written; the others are read fresh, so
// tweens of x and of y on one object do not fight.
class VectorTween final : public TweenCore {
 public:
  // Until Startup or MakeFrom runs, end_ holds the caller's raw value, which may be an offset or a
  // target; after that it is an absolute value.
  VectorTween(Transform& transform, Channel channel, uint8_t axes, Vector3 end)
      : TweenCore(false), transform_(transform), channel_(channel), axes_(axes), end_(end) {}

  // Turns the given value into the start and the current value into the end. It settles both ends
  // now, so it sets initialized itself, and FromImpl then refuses a second From.
  bool MakeFrom() override {
    Vector3 current = ReadVector(transform_, channel_);
    // With x at 5 and a given value of 2, the tween runs from 2 to 5, or from 7 to 5 when
    // relative. Axes outside the mask keep their current value at both ends.
    Vector3 from = Masked(current, relative ? current + end_ : end_);
    start_ = from;
    end_ = current;
    initialized = true;
    // Written at once so that the object shows the start value without waiting for the first
    // update.
    Write(start_);
    return true;
  }

 protected:
  // Reads the start when the tween begins, not when it is created, so earlier movement is taken
  // into account. A relative end of 3 from a start of 5 becomes 8.
  void Startup() override {
    start_ = ReadVector(transform_, channel_);
    end_ = Masked(start_, relative ? start_ + end_ : end_);
  }
  // Each incremental loop adds one whole start-to-end span: from 0 to 10, eased 0.5 after 2 such
  // loops gives 0 + 10 * 2.5 = 25. The progress is not clamped, so overshooting eases pass the
  // end.
  void Apply(float eased, int incrementalLoops, UpdateMode) override {
    Write(start_ + (end_ - start_) * (eased + static_cast<float>(incrementalLoops)));
  }

 private:
  // Returns base with the tweened axes replaced by those of value.
  [[nodiscard]] Vector3 Masked(Vector3 base, Vector3 value) const {
    for (int axis = 0; axis < 3; ++axis)
      if (axes_ & (1 << axis)) base[axis] = value[axis];
    return base;
  }
  void Write(Vector3 value) {
    WriteVector(transform_, channel_,
                axes_ == ALL_AXES ? value : Masked(ReadVector(transform_, channel_), value));
  }

  Transform& transform_;
  Channel channel_;
  uint8_t axes_;
  Vector3 start_, end_;
};

// Selects how RotationTween blends: Quaternion goes between two orientations, Euler blends the
// three angles separately, and LocalAdd adds a growing turn to the start rotation.
enum class RotationKind : uint8_t { Quaternion, Euler, LocalAdd };

class RotationTween final : public TweenCore {
 public:
  RotationTween(Transform& transform, bool local, RotationKind kind, Quaternion endRotation, Vector3 endEuler)
      : TweenCore(false),
        transform_(transform),
        local_(local),
        kind_(kind),
        endRotation_(endRotation),
        endEuler_(endEuler) {}

  // Lets Startup work out both ends as for a normal tween, relative values included, then swaps
  // them. LocalAdd is refused because its end is an added turn rather than an orientation to start
  // from; FromImpl reports the refusal.
  bool MakeFrom() override {
    if (kind_ == RotationKind::LocalAdd) return false;
    Startup();
    std::swap(startRotation_, endRotation_);
    std::swap(startEuler_, endEuler_);
    initialized = true;
    // Progress 0 writes the swapped start rotation straight away.
    Apply(0, 0, UpdateMode::Jump);
    return true;
  }

 protected:
  // Both forms of the start are read, though Apply uses just the pair that belongs to the kind. A
  // relative quaternion is multiplied on the right, so it turns about the object's own axes;
  // relative euler angles are summed component by component.
  void Startup() override {
    startRotation_ = Read();
    startEuler_ = startRotation_.EulerAngles();
    if (kind_ == RotationKind::Quaternion && relative) endRotation_ = startRotation_ * endRotation_;
    if (kind_ == RotationKind::Euler && relative) endEuler_ = startEuler_ + endEuler_;
  }
  void Apply(float eased, int incrementalLoops, UpdateMode) override {
    float t = eased + static_cast<float>(incrementalLoops);
    switch (kind_) {
      case RotationKind::Quaternion:
        // Unclamped, because overshooting eases and incremental loops both take t beyond 1.
        Write(Quaternion::SlerpUnclamped(startRotation_, endRotation_, t));
        break;
      case RotationKind::Euler:
        // Blending the angles keeps full turns: from 0 to 720 degrees, t = 0.5 gives 360, so the
        // object spins twice. As quaternions those two ends would be the same orientation.
        Write(Quaternion::Euler(startEuler_ + (endEuler_ - startEuler_) * t));
        break;
      case RotationKind::LocalAdd:
        // The angles are scaled before conversion, so additions beyond one turn also survive.
        // Multiplying on the right applies the turn in the object's own frame.
        Write(startRotation_ * Quaternion::Euler(endEuler_ * t));
        break;
    }
  }

 private:
  [[nodiscard]] Quaternion Read() const {
    return local_ ? transform_.localRotation() : transform_.rotation();
  }
  void Write(Quaternion q) {
    if (local_)
      transform_.SetLocalRotation(q);
    else
      transform_.SetRotation(q);
  }

  Transform& transform_;
  bool local_;
  RotationKind kind_;
  Quaternion startRotation_, endRotation_;
  Vector3 startEuler_, endEuler_;
};

// Arcs on the way: the height follows 4 f (1 - f) within each of the jumps (f the fraction of that jump),
// a parabola that is 0 at both ends of the arc and 1 in its middle.
class JumpTween final : public TweenCore {
 public:
  // Expects at least one jump, which Jump and LocalJump ensure; with none the height term would
  // stay zero and the object would just slide.
  JumpTween(Transform& transform, bool local, Vector3 end, float power, int jumps)
      : TweenCore(false), transform_(transform), local_(local), end_(end), power_(power), jumps_(jumps) {}

 protected:
  void Startup() override {
    start_ = local_ ? transform_.localPosition() : transform_.position();
    if (relative) end_ = start_ + end_;
  }
  // Adds the arc to a straight-line move. With 2 jumps, eased 0.25 gives along = 0.5 and f = 0.5,
  // so the height is power * 4 * 0.25, the full power; eased 0.5 gives f = 0, the landing between
  // the jumps.
  void Apply(float eased, int incrementalLoops, UpdateMode) override {
    Vector3 p = start_ + (end_ - start_) * (eased + static_cast<float>(incrementalLoops));
    // Clamped for the arc only: an overshooting ease still carries the straight-line part past the
    // end, but adds no height there.
    float along = Mathf::Clamp01(eased) * static_cast<float>(jumps_);
    float f = along >= static_cast<float>(jumps_) ? 0 : along - std::floor(along);
    p.y += power_ * 4 * f * (1 - f);
    if (local_)
      transform_.SetLocalPosition(p);
    else
      transform_.SetPosition(p);
  }

 private:
  Transform& transform_;
  bool local_;
  Vector3 start_, end_;
  float power_;
  int jumps_;
};

// Shakes and punches: offsets from the start value at evenly spaced times, zero at both ends, joined by
// straight lines. Rotation offsets are euler angles applied in the object's own frame.
class OffsetTween final : public TweenCore {
 public:
  OffsetTween(Transform& transform, Channel channel, std::vector<Vector3> offsets)
      : TweenCore(false), transform_(transform), channel_(channel), offsets_(std::move(offsets)) {}

 protected:
  // The offsets are added to the values read here, so anything else that moves the same channel
  // during the tween is overwritten by the next Apply.
  void Startup() override {
    startVector_ = ReadVector(transform_, channel_);
    startRotation_ = transform_.localRotation();
  }
  // Finds the two neighbouring offsets and blends between them. With 6 offsets, eased 0.5 gives
  // along = 2.5, halfway between offsets 2 and 3. The incremental loop count is ignored, since the
  // last offset brings the value back to its start.
  void Apply(float eased, int, UpdateMode) override {
    const int last = static_cast<int>(offsets_.size()) - 1;
    float along = Mathf::Clamp01(eased) * static_cast<float>(last);
    // At eased 1, along equals last; holding the index at last - 1 keeps index + 1 inside the
    // table and lets the fraction reach 1, which yields the final offset.
    int index = std::min(static_cast<int>(along), last - 1);
    Vector3 offset =
        Vector3::LerpUnclamped(offsets_[static_cast<size_t>(index)], offsets_[static_cast<size_t>(index) + 1],
                               along - static_cast<float>(index));
    // Rotation composes quaternions instead of adding euler angles to the start angles, so the
    // offset acts about the object's own axes whatever its starting orientation.
    if (channel_ == Channel::LocalRotation)
      transform_.SetLocalRotation(startRotation_ * Quaternion::Euler(offset));
    else
      WriteVector(transform_, channel_, startVector_ + offset);
  }

 private:
  Transform& transform_;
  Channel channel_;
  std::vector<Vector3> offsets_;  // at least two
  Vector3 startVector_;
  Quaternion startRotation_;
};

// Moves along a path that begins wherever the object is at startup and goes on through the given
// points, optionally turning the object to face its direction of travel.
class PathTween final : public TweenCore {
 public:
  PathTween(Transform& transform, bool local, std::vector<Vector3> points, PathOptions options)
      : TweenCore(false),
        transform_(transform),
        local_(local),
        points_(std::move(points)),
        options_(options) {}

 protected:
  // The path can only be built here, because its first point is the object's position at the
  // moment the tween begins. Relative points are offsets from that position, each from the start
  // and not from the point before.
  void Startup() override {
    Vector3 start = local_ ? transform_.localPosition() : transform_.position();
    if (relative)
      for (Vector3& p : points_)
        p += start;
    path_.Build(start, points_, options_.type, options_.closed, options_.resolution);
    // Gives Apply a facing to fall back on if the first samples are too close together to show a
    // direction.
    lastForward_ = local_ ? transform_.localRotation() * Vector3::Forward() : transform_.forward();
  }
  void Apply(float eased, int incrementalLoops, UpdateMode) override {
    // Each incremental loop carries on from where the last one ended, by shifting the whole path
    // by its start-to-end span.
    Vector3 offset = (path_.EndPoint() - path_.StartPoint()) * static_cast<float>(incrementalLoops);
    Vector3 p = path_.PointAt(eased) + offset;
    if (local_)
      transform_.SetLocalPosition(p);
    else
      transform_.SetPosition(p);
    // A negative lookAhead leaves the rotation alone; zero still faces along the path, using the
    // small minimum below.
    if (options_.lookAhead < 0) return;

    // Face the point a little ahead; at the open end look back along the last stretch instead.
    float ahead = eased + std::max(options_.lookAhead, 0.0001f);
    // The loop offset is part of p, so it is added to the sampled point too and cancels out of the
    // direction.
    Vector3 forward;
    // A closed path wraps round: eased 0.98 with a lookAhead of 0.05 samples at 0.03 rather than
    // 1.03.
    if (ahead <= 1 || path_.Closed()) {
      forward = path_.PointAt(ahead <= 1 ? ahead : ahead - 1) + offset - p;
    } else {
      // On an open path the same numbers sample at 0.93, and the direction runs from there to the
      // current point.
      forward = p - (path_.PointAt(eased - std::max(options_.lookAhead, 0.0001f)) + offset);
    }
    // Too short a difference has no usable direction, so the last good one is kept instead of
    // letting the facing jump.
    if (forward.SqrMagnitude() > 1e-10f) lastForward_ = forward;
    Quaternion facing = Quaternion::LookRotation(lastForward_, options_.up);
    if (local_)
      transform_.SetLocalRotation(facing);
    else
      transform_.SetRotation(facing);
  }

 private:
  Transform& transform_;
  bool local_;
  std::vector<Vector3> points_;
  PathOptions options_;
  TweenPath path_;
  Vector3 lastForward_;
};

// --- Offsets of shakes and punches ---

// Small, fast, seedable generator (xorshift64*): shakes must repeat exactly for a given seed.
class ShakeRandom {
 public:
  // A xorshift state of zero would stay zero for ever, so seed 0 is replaced by a fixed nonzero
  // constant.
  explicit ShakeRandom(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  // Keeps the top 24 bits of the product and divides by 2^24. A float holds 24 bits exactly, so
  // the result needs no rounding and stays below 1.
  float Next01() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<float>((state_ * 0x2545F4914F6CDD1Dull) >> 40) / static_cast<float>(1 << 24);
  }
  float Range(float low, float high) { return low + (high - low) * Next01(); }
  // Draws z first and the angle second. Changing the number or order of draws would change the
  // shake produced by every seed.
  Vector3 UnitVector() {
    // Uniform on the sphere: z uniform in [-1, 1], the angle about z uniform.
    float z = Range(-1, 1), angle = Range(0, 2 * Mathf::PI), r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
  }

 private:
  uint64_t state_;
};

// Turns vibrato, in swings per second, into a number of segments: 10 over 0.5 seconds gives 5.
int SwingCount(int vibrato, float duration) {
  // Capped so a huge vibrato cannot make a huge table.
  constexpr int MAX_SWINGS = 10'000;
  float swings = std::round(static_cast<float>(std::max(1, vibrato)) * std::max(duration, 0.0f));
  // At least two segments, so that there is one moving offset between the two resting ends and
  // swings - 1 is never a zero divisor in the fades.
  return std::clamp(static_cast<int>(swings), 2, MAX_SWINGS);
}

// Each swing reverses the last direction and turns it by up to `randomness` degrees about an axis across
// it: randomness 0 shakes along one line, 180 in any direction.
std::vector<Vector3> ShakeOffsets(float duration, Vector3 strength, const Tweens::ShakeOptions& options,
                                  uint64_t seed) {
  const int swings = SwingCount(options.vibrato, duration);
  const float randomness = Mathf::Clamp(options.randomness, 0, 180);
  ShakeRandom random(seed);
  // One more entry than swings; the loop fills entries 1 to swings - 1 and leaves the first and
  // last at rest.
  std::vector<Vector3> offsets(static_cast<size_t>(swings) + 1);
  Vector3 direction = random.UnitVector();
  for (int i = 1; i < swings; ++i) {
    if (i > 1) {
      // The cross product gives an axis at right angles to the direction. It vanishes when the
      // random vector is parallel to it, so up is tried next, then right for a direction that is
      // itself vertical.
      Vector3 across = Vector3::Cross(direction, random.UnitVector());
      if (across.SqrMagnitude() < 1e-8f) across = Vector3::Cross(direction, Vector3::Up());
      if (across.SqrMagnitude() < 1e-8f) across = Vector3::Right();
      direction = Quaternion::AngleAxis(random.Range(-randomness, randomness), across) * -direction;
    }
    // With 5 swings the fade runs 1, 0.75, 0.5, 0.25, and the resting last entry completes the way
    // to zero.
    float fade = options.fadeOut ? 1 - static_cast<float>(i - 1) / static_cast<float>(swings - 1) : 1;
    // Strength scales each axis separately, so a zero component keeps that axis still.
    offsets[static_cast<size_t>(i)] = Vector3::Scale(direction, strength) * fade;
  }
  return offsets;
}

// Out to the punch, then alternately back past the start (scaled by elasticity) and out again, fading.
std::vector<Vector3> PunchOffsets(float duration, Vector3 punch, int vibrato, float elasticity) {
  const int swings = SwingCount(vibrato, duration);
  elasticity = Mathf::Clamp01(elasticity);
  std::vector<Vector3> offsets(static_cast<size_t>(swings) + 1);
  // Odd entries go out, even ones go back. With 5 swings and elasticity 0.5 the factors on the
  // punch are 1, -0.375, 0.5, -0.125; with elasticity 0 it never passes the start.
  for (int i = 1; i < swings; ++i) {
    float fade = 1 - static_cast<float>(i - 1) / static_cast<float>(swings - 1);
    offsets[static_cast<size_t>(i)] = (i % 2 == 1) ? punch * fade : punch * (-elasticity * fade);
  }
  return offsets;
}

// The game object ties the tween to its owner; the arguments after the duration go to the tween's
// constructor.
Tween MakeVector(Transform& transform, Channel channel, uint8_t axes, Vector3 end, float duration) {
  return detail::CreateTween<VectorTween>(&transform.gameObject(), duration, transform, channel, axes, end);
}

// Passes the target both as a quaternion and as angles; the kind decides which of them the tween
// uses.
Tween MakeRotation(Transform& transform, bool local, Vector3 euler, float duration, RotateMode mode) {
  switch (mode) {
    // The target is reduced to an orientation, so whole turns are lost: 360 degrees on one axis is
    // the same as none. FastBeyond360 keeps them.
    case RotateMode::Fast:
      return detail::CreateTween<RotationTween>(&transform.gameObject(), duration, transform, local,
                                                RotationKind::Quaternion, Quaternion::Euler(euler), euler);
    case RotateMode::FastBeyond360:
      return detail::CreateTween<RotationTween>(&transform.gameObject(), duration, transform, local,
                                                RotationKind::Euler, Quaternion::Euler(euler), euler);
    // Works on the local rotation whatever `local` says, since the added turn is about the
    // object's own axes.
    case RotateMode::LocalAxisAdd:
      return detail::CreateTween<RotationTween>(&transform.gameObject(), duration, transform, true,
                                                RotationKind::LocalAdd, Quaternion::Euler(euler), euler);
  }
  return {};
}

// A nonzero seed makes the shake repeatable. Zero takes the next seed from the current module, or
// 1 when there is no module.
uint64_t SeedFor(const Tweens::ShakeOptions& options) {
  if (options.seed != 0) return options.seed;
  TweenModule* module = TweenModule::Current();
  return module ? module->NextShakeSeed() : 1;
}

// The whole offset table is made at creation, while the start value is read when the tween begins.
// Linear easing keeps the swings evenly spaced in time, and a later SetEase would bunch them up.
Tween MakeShake(Transform& transform, Channel channel, float duration, Vector3 strength,
                const Tweens::ShakeOptions& options) {
  return detail::CreateTween<OffsetTween>(&transform.gameObject(), duration, transform, channel,
                                          ShakeOffsets(duration, strength, options, SeedFor(options)))
      .SetEase(Ease::Linear);
}

// Uses no random numbers, so equal arguments always give the same motion.
Tween MakePunch(Transform& transform, Channel channel, Vector3 punch, float duration, int vibrato,
                float elasticity) {
  return detail::CreateTween<OffsetTween>(&transform.gameObject(), duration, transform, channel,
                                          PunchOffsets(duration, punch, vibrato, elasticity))
      .SetEase(Ease::Linear);
}

}  // namespace

namespace Tweens {

Tween Move(Transform& t, Vector3 to, float duration) {
  return MakeVector(t, Channel::Position, ALL_AXES, to, duration);
}
Tween LocalMove(Transform& t, Vector3 to, float duration) {
  return MakeVector(t, Channel::LocalPosition, ALL_AXES, to, duration);
}
// The zeros for the other axes are placeholders; the mask keeps them from being written.
Tween MoveX(Transform& t, float to, float duration) {
  return MakeVector(t, Channel::Position, AXIS_X, {to, 0, 0}, duration);
}
Tween MoveY(Transform& t, float to, float duration) {
  return MakeVector(t, Channel::Position, AXIS_Y, {0, to, 0}, duration);
}
Tween MoveZ(Transform& t, float to, float duration) {
  return MakeVector(t, Channel::Position, AXIS_Z, {0, 0, to}, duration);
}
Tween LocalMoveX(Transform& t, float to, float duration) {
  return MakeVector(t, Channel::LocalPosition, AXIS_X, {to, 0, 0}, duration);
}
Tween LocalMoveY(Transform& t, float to, float duration) {
  return MakeVector(t, Channel::LocalPosition, AXIS_Y, {0, to, 0}, duration);
}
Tween LocalMoveZ(Transform& t, float to, float duration) {
  return MakeVector(t, Channel::LocalPosition, AXIS_Z, {0, 0, to}, duration);
}

// The angles only fill the constructor's argument, as the Quaternion kind does not blend them.
Tween Rotate(Transform& t, Quaternion to, float duration) {
  return detail::CreateTween<RotationTween>(&t.gameObject(), duration, t, false, RotationKind::Quaternion, to,
                                            to.EulerAngles());
}
Tween Rotate(Transform& t, Vector3 eulerTo, float duration, RotateMode mode) {
  return MakeRotation(t, false, eulerTo, duration, mode);
}
Tween LocalRotate(Transform& t, Quaternion to, float duration) {
  return detail::CreateTween<RotationTween>(&t.gameObject(), duration, t, true, RotationKind::Quaternion, to,
                                            to.EulerAngles());
}
Tween LocalRotate(Transform& t, Vector3 eulerTo, float duration, RotateMode mode) {
  return MakeRotation(t, true, eulerTo, duration, mode);
}

Tween Scale(Transform& t, float to, float duration) {
  return MakeVector(t, Channel::LocalScale, ALL_AXES, {to, to, to}, duration);
}
Tween Scale(Transform& t, Vector3 to, float duration) {
  return MakeVector(t, Channel::LocalScale, ALL_AXES, to, duration);
}
Tween ScaleX(Transform& t, float to, float duration) {
  return MakeVector(t, Channel::LocalScale, AXIS_X, {to, 0, 0}, duration);
}
Tween ScaleY(Transform& t, float to, float duration) {
  return MakeVector(t, Channel::LocalScale, AXIS_Y, {0, to, 0}, duration);
}
Tween ScaleZ(Transform& t, float to, float duration) {
  return MakeVector(t, Channel::LocalScale, AXIS_Z, {0, 0, to}, duration);
}

// The jump count is raised to at least 1, so zero or a negative number still gives one arc.
Tween Jump(Transform& t, Vector3 to, float jumpPower, int numJumps, float duration) {
  return detail::CreateTween<JumpTween>(&t.gameObject(), duration, t, false, to, jumpPower,
                                        std::max(1, numJumps));
}
Tween LocalJump(Transform& t, Vector3 to, float jumpPower, int numJumps, float duration) {
  return detail::CreateTween<JumpTween>(&t.gameObject(), duration, t, true, to, jumpPower,
                                        std::max(1, numJumps));
}

// Shakes the local position, so the object goes on following its parent while it shakes.
Tween ShakePosition(Transform& t, float duration, Vector3 strength, ShakeOptions options) {
  return MakeShake(t, Channel::LocalPosition, duration, strength, options);
}
Tween ShakePosition(Transform& t, float duration, float strength, ShakeOptions options) {
  return MakeShake(t, Channel::LocalPosition, duration, {strength, strength, strength}, options);
}
Tween ShakeRotation(Transform& t, float duration, Vector3 strength, ShakeOptions options) {
  return MakeShake(t, Channel::LocalRotation, duration, strength, options);
}
Tween ShakeRotation(Transform& t, float duration, float strength, ShakeOptions options) {
  return MakeShake(t, Channel::LocalRotation, duration, {strength, strength, strength}, options);
}
Tween ShakeScale(Transform& t, float duration, Vector3 strength, ShakeOptions options) {
  return MakeShake(t, Channel::LocalScale, duration, strength, options);
}
Tween ShakeScale(Transform& t, float duration, float strength, ShakeOptions options) {
  return MakeShake(t, Channel::LocalScale, duration, {strength, strength, strength}, options);
}

Tween PunchPosition(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
  return MakePunch(t, Channel::LocalPosition, punch, duration, vibrato, elasticity);
}
// The punch is read as euler angles, turned about the object's own axes.
Tween PunchRotation(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
  return MakePunch(t, Channel::LocalRotation, punch, duration, vibrato, elasticity);
}
Tween PunchScale(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
  return MakePunch(t, Channel::LocalScale, punch, duration, vibrato, elasticity);
}

Tween Path(Transform& t, std::vector<Vector3> points, float duration, PathOptions options) {
  return detail::CreateTween<PathTween>(&t.gameObject(), duration, t, false, std::move(points), options);
}
Tween LocalPath(Transform& t, std::vector<Vector3> points, float duration, PathOptions options) {
  return detail::CreateTween<PathTween>(&t.gameObject(), duration, t, true, std::move(points), options);
}

// Matches by game object, because that is what the tweens here are created with.
int KillTweensOf(const Transform& transform, bool complete) {
  return KillTweensOf(&transform.gameObject(), complete);
}
bool IsTweening(const Transform& transform, bool onlyPlaying) {
  return IsTweening(&transform.gameObject(), onlyPlaying);
}

}  // namespace Tweens
}  // namespace sky
