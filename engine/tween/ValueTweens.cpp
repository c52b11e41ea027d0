// Tweens of any value through a getter and a setter: numbers, vectors, colours, rotations; opacity helpers;
// plain timers; and the module-level queries of the Tweens namespace.
#include <functional>

#include "engine/tween/TweenFactory.h"
#include "engine/tween/Tweens.h"

namespace sky {
namespace {

using detail::TweenCore;
using detail::UpdateMode;

// The factor is not clamped, so overshooting eases and incremental loops can run past b: from 2 to
// 5, t = 1.5 gives 6.5.
template <class T>
T Interpolate(const T& a, const T& b, float t) {
  return a + (b - a) * t;
}
// Rotations are blended on the sphere instead of by component arithmetic, and stay unclamped for
// the same reason.
template <>
Quaternion Interpolate(const Quaternion& a, const Quaternion& b, float t) {
  return Quaternion::SlerpUnclamped(a, b, t);
}
template <class T>
T Offset(const T& base, const T& by) {
  return base + by;
}
// The offset goes on the right of the base; quaternion products do not commute, so swapping them
// changes the result.
template <>
Quaternion Offset(const Quaternion& base, const Quaternion& by) {
  return base * by;
}

// end_ holds what the caller gave until Startup or MakeFrom settles it; from then on start_ and
// end_ are both absolute values.
template <class T>
class ValueTween final : public TweenCore {
 public:
  ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end)
      : TweenCore(false), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

  // Reverses the tween: the given value becomes the start and the current one the end. With a
  // current value of 10 and 3 given, it runs from 3 to 10, or from 13 to 10 when relative.
  bool MakeFrom() override {
    T current{};
    // The getter fills a local, so a failure leaves both endpoints as they were.
    if (!Guard("A tween getter", [&] { current = getter_(); })) return false;
    start_ = relative ? Offset(current, end_) : end_;
    end_ = current;
    // The endpoints are final here. A later Startup would read back the value set below as its
    // start and, if relative, add to end_ a second time.
    initialized = true;
    Set(start_);
    return true;
  }

 protected:
  // The start is read here and not in the constructor, so changes made to the value before
  // start-up count.
  void Startup() override {
    // A getter or setter that throws will not heal: the tween stops (and says so) instead of failing every
    // frame.
    if (!Guard("A tween getter", [&] { start_ = getter_(); })) return Kill(false);
    // Turns the offset into an absolute end, 10 and 3 giving 13, so this must happen only once per
    // tween.
    if (relative) end_ = Offset(start_, end_);
  }
  // Each incremental loop adds one whole start-to-end span: from 0 to 10, eased 0.5 after 2 loops
  // gives a factor of 2.5 and the value 25.
  void Apply(float eased, int incrementalLoops, UpdateMode) override {
    Set(Interpolate(start_, end_, eased + static_cast<float>(incrementalLoops)));
  }

 private:
  void Set(const T& value) {
    if (!Guard("A tween setter", [&] { setter_(value); })) Kill(false);
  }

  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T start_{}, end_;
};

// Only the alpha of a colour moves; the other channels are whatever the getter says at each update.
class AlphaTween final : public TweenCore {
 public:
  AlphaTween(std::function<Color()> getter, std::function<void(Color)> setter, float end)
      : TweenCore(false), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

  bool MakeFrom() override {
    float current = 0;
    if (!Guard("A tween getter", [&] { current = getter_().a; })) return false;
    start_ = relative ? current + end_ : end_;
    end_ = current;
    initialized = true;
    // With eased 0 and no loops this writes exactly start_, so the starting alpha shows at once.
    Apply(0, 0, UpdateMode::Jump);
    return true;
  }

 protected:
  void Startup() override {
    if (!Guard("A tween getter", [&] { start_ = getter_().a; })) return Kill(false);
    if (relative) end_ += start_;
  }
  // The getter runs inside the setter's guard, so a throw from either one kills the tween.
  void Apply(float eased, int incrementalLoops, UpdateMode) override {
    float alpha = start_ + (end_ - start_) * (eased + static_cast<float>(incrementalLoops));
    if (!Guard("A tween setter", [&] { setter_(getter_().WithAlpha(alpha)); })) Kill(false);
  }

 private:
  std::function<Color()> getter_;
  std::function<void(Color)> setter_;
  float start_ = 0, end_;
};

// Nothing to apply: a timer whose callbacks are the point.
class EmptyTween final : public TweenCore {
 public:
  EmptyTween() : TweenCore(false) {}

 protected:
  void Apply(float, int, UpdateMode) override {}
};

// Rejects empty functions before a tween exists, since calling an empty std::function throws. T is
// deduced from the std::function types, which is why the public overloads spell them out.
template <class T>
Tween MakeValue(Object* target, std::function<T()> getter, std::function<void(T)> setter, T to,
                float duration) {
  if (!getter || !setter) {
    Log::Error("A value tween needs both a getter and a setter", target);
    return {};
  }
  return detail::CreateTween<ValueTween<T>>(target, duration, std::move(getter), std::move(setter), to);
}

}  // namespace

namespace Tweens {

Tween To(Object* target, std::function<float()> getter, std::function<void(float)> setter, float to,
         float duration) {
  return MakeValue(target, std::move(getter), std::move(setter), to, duration);
}
Tween To(Object* target, std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 to,
         float duration) {
  return MakeValue(target, std::move(getter), std::move(setter), to, duration);
}
Tween To(Object* target, std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to,
         float duration) {
  return MakeValue(target, std::move(getter), std::move(setter), to, duration);
}
Tween To(Object* target, std::function<Color()> getter, std::function<void(Color)> setter, Color to,
         float duration) {
  return MakeValue(target, std::move(getter), std::move(setter), to, duration);
}
Tween To(Object* target, std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
         Quaternion to, float duration) {
  return MakeValue(target, std::move(getter), std::move(setter), to, duration);
}

Tween ColorTo(Object* target, std::function<Color()> getter, std::function<void(Color)> setter, Color to,
              float duration) {
  return MakeValue(target, std::move(getter), std::move(setter), to, duration);
}

Tween FadeTo(Object* target, std::function<Color()> getter, std::function<void(Color)> setter, float alpha,
             float duration) {
  // This path bypasses MakeValue, so it needs its own check.
  if (!getter || !setter) {
    Log::Error("A fade needs both a getter and a setter", target);
    return {};
  }
  return detail::CreateTween<AlphaTween>(target, duration, std::move(getter), std::move(setter), alpha);
}

// The number is the whole value, with no other channels to preserve, so the plain value tween is
// enough.
Tween FadeTo(Object* target, std::function<float()> getter, std::function<void(float)> setter, float alpha,
             float duration) {
  return MakeValue(target, std::move(getter), std::move(setter), alpha, duration);
}

// A constant getter supplies the start, so only onValue needs checking. If the tween is made
// relative, from 5 and to 3 end at 8.
Tween Value(Object* target, float from, float to, float duration, std::function<void(float)> onValue) {
  if (!onValue) {
    Log::Error("A value tween needs a function to hand the value to", target);
    return {};
  }
  return detail::CreateTween<ValueTween<float>>(
      target, duration, [from] { return from; }, std::move(onValue), to);
}

// There is no target, so no object's destruction cancels the call. CreateTween turns a negative or
// non-finite delay into 0.
Tween DelayedCall(float seconds, std::function<void()> callback) {
  return detail::CreateTween<EmptyTween>(nullptr, seconds)
      .SetEase(Ease::Linear)
      .OnComplete(std::move(callback));
}

// Sequences skip CreateTween: they are made with no target or duration and do not take the
// module's default ease.
Sequence NewSequence() {
  TweenModule* module = TweenModule::Current();
  if (module == nullptr) {
    Log::Error("No TweenModule exists: add one to the engine before starting sequences");
    return {};
  }
  return module->AddSequence();
}

// Searches the newest live module only; tweens in older modules are left alone. Without a module
// the count is 0.
int KillTweensOf(const Object* target, bool complete) {
  TweenModule* module = TweenModule::Current();
  return module ? module->KillTweensOf(target, complete) : 0;
}

// Asks the same single module, and answers false when there is none.
bool IsTweening(const Object* target, bool onlyPlaying) {
  TweenModule* module = TweenModule::Current();
  return module && module->IsTweening(target, onlyPlaying);
}

}  // namespace Tweens
}  // namespace sky
