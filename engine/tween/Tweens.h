#pragma once
// Factories for every kind of tween; each returns a handle to a tween that starts playing at the next tween
// update of the current TweenModule. Transform tweens are tied to the transform's object: they die with it.
// Value tweens run through a getter and a setter; give them a target object when the setter touches one,
// so they die with it too (colour and opacity helpers take the target first for that reason).
//
//   auto seq = sky::Tweens::NewSequence();
//   seq.Append(sky::Tweens::ScaleY(t, 1, 0.6f).SetEase(popCurve))
//       .Join(sky::Tweens::ScaleX(t, 1, 0.66f).SetEase(popCurve))
//       .InsertCallback(0.33f, [] { ... });
//   seq.SetUpdate(true);
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenPath.h"

namespace sky {

enum class RotateMode : uint8_t {
  Fast,           // the shortest way to the end rotation (never more than 180 degrees)
  FastBeyond360,  // euler angles run from the current ones to the given ones, full turns included
  LocalAxisAdd,   // the given euler angles are added in the object's own frame (always relative)
};

struct PathOptions {
  PathType type = PathType::CatmullRom;
  bool closed = false;  // back to the start at the end
  int resolution = 10;  // curve samples per segment for constant speed
  // With lookAhead >= 0 the object faces along the path, towards the point that far ahead (a fraction of the
  // path, e.g. 0.01).
  float lookAhead = -1;
  Vector3 up = Vector3::Up();
};

namespace Tweens {

// Position.
Tween Move(Transform& transform, Vector3 to, float duration);
Tween LocalMove(Transform& transform, Vector3 to, float duration);
Tween MoveX(Transform& transform, float to, float duration);
Tween MoveY(Transform& transform, float to, float duration);
Tween MoveZ(Transform& transform, float to, float duration);
Tween LocalMoveX(Transform& transform, float to, float duration);
Tween LocalMoveY(Transform& transform, float to, float duration);
Tween LocalMoveZ(Transform& transform, float to, float duration);

// Rotation, world or local, to a rotation or to euler angles (degrees).
Tween Rotate(Transform& transform, Quaternion to, float duration);
Tween Rotate(Transform& transform, Vector3 eulerTo, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform& transform, Quaternion to, float duration);
Tween LocalRotate(Transform& transform, Vector3 eulerTo, float duration, RotateMode mode = RotateMode::Fast);

// Local scale.
Tween Scale(Transform& transform, float to, float duration);
Tween Scale(Transform& transform, Vector3 to, float duration);
Tween ScaleX(Transform& transform, float to, float duration);
Tween ScaleY(Transform& transform, float to, float duration);
Tween ScaleZ(Transform& transform, float to, float duration);

// `numJumps` arcs of height `jumpPower` on the way to `to` (world or local position).
Tween Jump(Transform& transform, Vector3 to, float jumpPower, int numJumps, float duration);
Tween LocalJump(Transform& transform, Vector3 to, float jumpPower, int numJumps, float duration);

// Shakes about the current local value and back to it: `vibrato` swings per second, each turned away from
// the last by up to `randomness` degrees, fading out over the duration when `fadeOut`. The same seed gives
// the same shake; seed 0 takes the next seed of the module's sequence (also repeatable).
struct ShakeOptions {
  int vibrato = 10;
  float randomness = 90;
  bool fadeOut = true;
  uint64_t seed = 0;
};
Tween ShakePosition(Transform& transform, float duration, Vector3 strength, ShakeOptions options = {});
Tween ShakePosition(Transform& transform, float duration, float strength = 1, ShakeOptions options = {});
Tween ShakeRotation(Transform& transform, float duration, Vector3 strength, ShakeOptions options = {});
Tween ShakeRotation(Transform& transform, float duration, float strength = 90, ShakeOptions options = {});
Tween ShakeScale(Transform& transform, float duration, Vector3 strength, ShakeOptions options = {});
Tween ShakeScale(Transform& transform, float duration, float strength = 1, ShakeOptions options = {});

// Punches the local value towards `punch` and springs back: `vibrato` swings per second; `elasticity` 0..1
// is how far each swing goes past the start value.
Tween PunchPosition(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                    float elasticity = 1);
Tween PunchRotation(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                    float elasticity = 1);
Tween PunchScale(Transform& transform, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);

// Along a path from the current position through `points` (world or local).
Tween Path(Transform& transform, std::vector<Vector3> points, float duration, PathOptions options = {});
Tween LocalPath(Transform& transform, std::vector<Vector3> points, float duration, PathOptions options = {});

// Any value through a getter and a setter; `target` (may be null) bounds its life.
Tween To(Object* target, std::function<float()> getter, std::function<void(float)> setter, float to,
         float duration);
Tween To(Object* target, std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 to,
         float duration);
Tween To(Object* target, std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to,
         float duration);
Tween To(Object* target, std::function<Color()> getter, std::function<void(Color)> setter, Color to,
         float duration);
Tween To(Object* target, std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
         Quaternion to, float duration);
// Colour of a material, text, image...: all four channels.
Tween ColorTo(Object* target, std::function<Color()> getter, std::function<void(Color)> setter, Color to,
              float duration);
// Opacity of a colour: only alpha moves; the colour channels are read fresh every update.
Tween FadeTo(Object* target, std::function<Color()> getter, std::function<void(Color)> setter, float alpha,
             float duration);
// Opacity kept as a number (a group's alpha).
Tween FadeTo(Object* target, std::function<float()> getter, std::function<void(float)> setter, float alpha,
             float duration);
// A number from `from` to `to`, handed to `onValue` at every update (counting up a label).
Tween Value(Object* target, float from, float to, float duration, std::function<void(float)> onValue);
// Calls `callback` after `seconds` (a tween of nothing; SetUpdate(true) for real time).
Tween DelayedCall(float seconds, std::function<void()> callback);

Sequence NewSequence();

// The current module's KillTweensOf / IsTweening; transform overloads mean the transform's object.
int KillTweensOf(const Object* target, bool complete = false);
int KillTweensOf(const Transform& transform, bool complete = false);
[[nodiscard]] bool IsTweening(const Object* target, bool onlyPlaying = false);
[[nodiscard]] bool IsTweening(const Transform& transform, bool onlyPlaying = false);

}  // namespace Tweens
}  // namespace sky
