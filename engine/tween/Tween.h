#pragma once
// Handles to running tweens and sequences. A handle is a checked weak reference: once the tween has been
// killed or has completed (and auto-killed), the handle reads inactive and every call on it does nothing,
// so a stored handle never dangles. Setters return the handle for chaining:
//
//   sky::Tweens::LocalMoveY(transform, 2.0f, 0.5f).SetEase(sky::Ease::OutQuad).SetLoops(-1, LoopType::Yoyo);
//
// Settings (ease, delay, loops, relative, from, update kind) take effect when set before the tween starts,
// which is at its first update; set them right after creating the tween.
#include <functional>
#include <memory>

#include "engine/tween/TweenCore.h"

namespace sky {

class Object;

// Operations every handle has; the setters live in TweenHandle<Self> so that chains keep their type.
class TweenHandleBase {
 public:
  TweenHandleBase() = default;
  explicit TweenHandleBase(std::weak_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  // Alive: not killed, not auto-killed after completing.
  [[nodiscard]] bool IsActive() const;
  // Alive, started or waiting its delay, not paused, not complete.
  [[nodiscard]] bool IsPlaying() const;
  [[nodiscard]] bool IsComplete() const;
  // Inside a sequence: the sequence drives it, only Kill works on it directly.
  [[nodiscard]] bool IsNested() const;
  explicit operator bool() const { return IsActive(); }

  // Seconds played, delay excluded: over all loops, or within the current loop.
  [[nodiscard]] float Elapsed(bool includeLoops = true) const;
  // Length of one loop, or of all loops (infinity when looping forever), delay excluded; 0 when dead.
  [[nodiscard]] float Duration(bool includeLoops = true) const;
  [[nodiscard]] float Delay() const;
  [[nodiscard]] int CompletedLoops() const;
  [[nodiscard]] int Loops() const;

  // Stops the tween where it is (or, with `complete`, at its end with the completion callback first), then
  // runs the kill callback. Safe at any time, from any callback, more than once.
  void Kill(bool complete = false) const;
  // Jumps to the end and runs the completion callback; an auto-kill tween is then killed.
  void Complete() const;
  void Pause() const;
  void Play() const;
  void TogglePause() const;
  // Back to the start values, delay included unless told otherwise, and playing.
  void Restart(bool includeDelay = true) const;
  // Jumps to `seconds` (delay excluded, loops included) without firing callbacks other than completion
  // when the jump reaches the end. Pauses the tween unless `andPlay`.
  void Goto(float seconds, bool andPlay = false) const;

  // Same tween.
  [[nodiscard]] bool operator==(const TweenHandleBase& other) const {
    return !core_.owner_before(other.core_) && !other.core_.owner_before(core_);
  }
  void Reset() { core_.reset(); }

  // For the tweening library's own factories and sequences.
  [[nodiscard]] std::shared_ptr<detail::TweenCore> Lock() const { return core_.lock(); }

 protected:
  // The core when alive; null when dead (or, with `control`, when nested, after a warning).
  [[nodiscard]] std::shared_ptr<detail::TweenCore> Live() const;
  [[nodiscard]] std::shared_ptr<detail::TweenCore> Controllable(const char* operation) const;

  void SetDelayImpl(float seconds) const;
  void SetEaseImpl(Ease ease, float overshootOrAmplitude, float period) const;
  void SetEaseCurveImpl(AnimationCurve curve) const;
  void SetLoopsImpl(int count, LoopType type) const;
  void SetRelativeImpl(bool relative) const;
  void FromImpl() const;
  void SetUpdateImpl(bool realTime) const;
  void SetAutoKillImpl(bool autoKill) const;
  void SetTargetImpl(Object* target) const;
  void SetCallbackImpl(std::function<void()> detail::TweenCore::*slot, std::function<void()> callback) const;

  std::weak_ptr<detail::TweenCore> core_;
};

template <class Self>
class TweenHandle : public TweenHandleBase {
 public:
  using TweenHandleBase::TweenHandleBase;

  // Seconds to wait before starting (counted in the tween's own time, real or game).
  Self& SetDelay(float seconds) { return SetDelayImpl(seconds), self(); }
  Self& SetEase(Ease ease) { return SetEaseImpl(ease, DefaultEaseParameter(ease), 0), self(); }
  // Back overshoot, or elastic amplitude and period.
  Self& SetEase(Ease ease, float overshootOrAmplitude, float period = 0) {
    return SetEaseImpl(ease, overshootOrAmplitude, period), self();
  }
  // An authored curve: its last key's time is the tween's end.
  Self& SetEase(AnimationCurve curve) { return SetEaseCurveImpl(std::move(curve)), self(); }
  // `count` loops in all (1 = play once); -1 loops forever.
  Self& SetLoops(int count, LoopType type = LoopType::Restart) { return SetLoopsImpl(count, type), self(); }
  // The end value is an offset from the start value (for rotations: a rotation applied after it).
  Self& SetRelative(bool relative = true) { return SetRelativeImpl(relative), self(); }
  // Plays from the given value to the current one; jumps to the given value at once.
  Self& From() { return FromImpl(), self(); }
  // Real time: driven by the unscaled frame time, so time scale 0 does not stop it.
  Self& SetUpdate(bool realTime) { return SetUpdateImpl(realTime), self(); }
  // With false the tween stays alive at its end (Restart, Goto still work) until killed.
  Self& SetAutoKill(bool autoKill) { return SetAutoKillImpl(autoKill), self(); }
  // Ties the tween to an object: KillTweensOf finds it, and it dies with the object.
  Self& SetTarget(Object* target) { return SetTargetImpl(target), self(); }

  Self& OnStart(std::function<void()> callback) {
    return SetCallbackImpl(&detail::TweenCore::onStart, std::move(callback)), self();
  }
  Self& OnUpdate(std::function<void()> callback) {
    return SetCallbackImpl(&detail::TweenCore::onUpdate, std::move(callback)), self();
  }
  Self& OnStepComplete(std::function<void()> callback) {
    return SetCallbackImpl(&detail::TweenCore::onStepComplete, std::move(callback)), self();
  }
  Self& OnComplete(std::function<void()> callback) {
    return SetCallbackImpl(&detail::TweenCore::onComplete, std::move(callback)), self();
  }
  Self& OnKill(std::function<void()> callback) {
    return SetCallbackImpl(&detail::TweenCore::onKill, std::move(callback)), self();
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

class Tween final : public TweenHandle<Tween> {
 public:
  using TweenHandle<Tween>::TweenHandle;
  Tween() = default;
  // Any handle, a sequence's included, converts to a plain tween handle.
  Tween(const TweenHandleBase& other) : TweenHandle<Tween>(other.Lock()) {}  // NOLINT: widening conversion
};

// A timeline of tweens and callbacks, itself a tween (it can loop, ease, be nested). Its children belong to
// it: they play only through it and die with it. A sequence can be changed until it starts.
class Sequence final : public TweenHandle<Sequence> {
 public:
  using TweenHandle<Sequence>::TweenHandle;
  Sequence() = default;

  // At the end of the timeline.
  Sequence& Append(const TweenHandleBase& tween);
  // At the same time as the last appended, joined or inserted tween.
  Sequence& Join(const TweenHandleBase& tween);
  Sequence& Insert(float atSeconds, const TweenHandleBase& tween);
  Sequence& AppendInterval(float seconds);
  // Shifts everything already there later by `seconds`.
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& PrependCallback(std::function<void()> callback) { return InsertCallback(0, std::move(callback)); }
  Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

 private:
  [[nodiscard]] std::shared_ptr<detail::SequenceCore> Editable() const;
};

}  // namespace sky
