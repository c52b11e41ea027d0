/*
 * Implements the handles through which callers configure and control tweens. A handle holds a weak
 * reference, so each call first locks the core, and a tween that is gone or killed turns the call
 * into a no-op or a neutral result. Playback controls also refuse tweens nested in a sequence,
 * whose time belongs to the parent. Sequence adds its building calls on top, placing tweens and
 * callbacks by time in the sequence core.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace sky {

// A killed core may still be held elsewhere, so locking alone is not enough; the flag is tested as
// well.
std::shared_ptr<detail::TweenCore> TweenHandleBase::Live() const {
  auto core = core_.lock();
  return core && !core->killed ? core : nullptr;
}

// Gate for operations that change playback. Kill and the setters use Live instead, so they also
// reach nested tweens.
std::shared_ptr<detail::TweenCore> TweenHandleBase::Controllable(const char* operation) const {
  auto core = Live();
  if (core && core->parent != nullptr) {
    Log::Warning(std::string("A tween inside a sequence plays through it; ") + operation + " is ignored");
    return nullptr;
  }
  return core;
}

bool TweenHandleBase::IsActive() const {
  return Live() != nullptr;
}

bool TweenHandleBase::IsPlaying() const {
  auto core = Live();
  return core && core->IsPlaying();
}

// Locks the core directly rather than through Live, so a tween that completed and was then killed
// still reports true while its core exists.
bool TweenHandleBase::IsComplete() const {
  auto core = core_.lock();
  return core && core->complete;
}

bool TweenHandleBase::IsNested() const {
  auto core = Live();
  return core && core->parent != nullptr;
}

float TweenHandleBase::Elapsed(bool includeLoops) const {
  auto core = Live();
  if (!core) return 0;
  double played = std::max(0.0, core->elapsed - core->delay);
  // Elapsed time leaves out the delay. A complete tween reports its full played length instead of
  // the raw clock.
  if (core->complete) played = core->FullDuration() - core->delay;
  if (includeLoops || core->duration <= 0) return static_cast<float>(played);
  if (core->complete) return core->duration;
  // Time within the current loop: with delay 1, duration 2, one loop done and 4.5 on the clock,
  // played is 3.5 and the result 1.5.
  return static_cast<float>(played - static_cast<double>(core->completedLoops) * core->duration);
}

float TweenHandleBase::Duration(bool includeLoops) const {
  auto core = Live();
  if (!core) return 0;
  if (!includeLoops) return core->duration;
  if (core->Infinite()) return std::numeric_limits<float>::infinity();
  return core->duration * static_cast<float>(std::max(1, core->loops));
}

float TweenHandleBase::Delay() const {
  auto core = Live();
  return core ? core->delay : 0;
}

int TweenHandleBase::CompletedLoops() const {
  auto core = Live();
  return core ? core->completedLoops : 0;
}

int TweenHandleBase::Loops() const {
  auto core = Live();
  return core ? core->loops : 0;
}

void TweenHandleBase::Kill(bool complete) const {
  if (auto core = Live()) core->Kill(complete);
}

void TweenHandleBase::Complete() const {
  if (auto core = Controllable("Complete")) core->Complete();
}

void TweenHandleBase::Pause() const {
  if (auto core = Controllable("Pause")) core->paused = true;
}

void TweenHandleBase::Play() const {
  if (auto core = Controllable("Play")) core->paused = false;
}

void TweenHandleBase::TogglePause() const {
  if (auto core = Controllable("TogglePause")) core->paused = !core->paused;
}

void TweenHandleBase::Restart(bool includeDelay) const {
  auto core = Controllable("Restart");
  if (!core) return;
  core->Rewind();
  // The tween may be killed by the time Rewind returns, and then nothing more is touched.
  if (core->killed) return;
  core->paused = false;
  // Starting the clock at the delay skips the wait.
  if (!includeDelay) core->elapsed = core->delay;
}

void TweenHandleBase::Goto(float seconds, bool andPlay) const {
  auto core = Controllable("Goto");
  if (!core) return;
  core->paused = !andPlay;
  // The position does not count the delay: Goto(2) on a tween with a delay of 1 moves the clock to
  // 3.
  double to = static_cast<double>(core->delay) + std::max(0.0f, seconds);
  if (to < core->elapsed) {
    // Going back: rewind first so that state, loops and sequences replay from the start. The tween has
    // still started already; its start callback does not run again.
    bool started = core->startFired;
    core->Rewind();
    if (core->killed) return;
    core->startFired = started;
  }
  core->MoveTo(to, detail::UpdateMode::JumpAndComplete);
}

void TweenHandleBase::SetDelayImpl(float seconds) const {
  // Negative, infinite and NaN delays all become 0.
  if (auto core = Live()) core->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
}

void TweenHandleBase::SetEaseImpl(Ease ease, float overshootOrAmplitude, float period) const {
  auto core = Live();
  if (!core) return;
  // Ease::Curve is accepted only if a curve was stored earlier by SetEaseCurveImpl.
  if (ease == Ease::Curve && core->curve.empty()) {
    Log::Warning("Ease::Curve needs a curve: pass the AnimationCurve to SetEase; keeping the current ease");
    return;
  }
  core->ease = ease;
  core->easeParameter = overshootOrAmplitude;
  core->easePeriod = period;
}

void TweenHandleBase::SetEaseCurveImpl(AnimationCurve curve) const {
  auto core = Live();
  if (!core) return;
  if (curve.empty()) {
    Log::Warning("An ease curve without keys; easing linearly instead");
    core->ease = Ease::Linear;
    return;
  }
  // Keys are put in order before the curve is stored, and the ease is switched only once the curve
  // is in place.
  if (!curve.IsSorted()) curve.SortKeys();
  core->curve = std::move(curve);
  core->ease = Ease::Curve;
}

void TweenHandleBase::SetLoopsImpl(int count, LoopType type) const {
  auto core = Live();
  if (!core) return;
  if (core->isSequence && type == LoopType::Incremental) {
    Log::Warning("Sequences cannot loop incrementally; they restart instead");
    type = LoopType::Restart;
  }
  // An endless child would give its sequence no end, so it is cut to one play.
  if (core->parent != nullptr && count < 0) {
    Log::Warning("A tween inside a sequence cannot loop forever; it plays once");
    count = 1;
  }
  // Any negative count is stored as -1, meaning endless, and 0 becomes 1.
  core->loops = count < 0 ? -1 : std::max(1, count);
  core->loopType = type;
}

void TweenHandleBase::SetRelativeImpl(bool relative) const {
  if (auto core = Live()) core->relative = relative;
}

void TweenHandleBase::FromImpl() const {
  auto core = Live();
  if (!core) return;
  // MakeFrom is tried only before the tween has settled its ends; a kind that cannot run backwards
  // returns false and gets the same warning.
  if (core->initialized || !core->MakeFrom())
    Log::Warning("From() works on value, move, rotation and scale tweens that have not started");
}

void TweenHandleBase::SetUpdateImpl(bool realTime) const {
  if (auto core = Live()) core->realTime = realTime;
}

void TweenHandleBase::SetAutoKillImpl(bool autoKill) const {
  if (auto core = Live()) core->autoKill = autoKill;
}

void TweenHandleBase::SetTargetImpl(Object* target) const {
  auto core = Live();
  if (!core) return;
  core->target = Ref<Object>(target);
  core->hasTarget = target != nullptr;
}

// The slot is a pointer to member, so one function serves every callback field of the core.
void TweenHandleBase::SetCallbackImpl(std::function<void()> detail::TweenCore::*slot,
                                      std::function<void()> callback) const {
  if (auto core = Live()) (*core).*slot = std::move(callback);
}

// --- Sequence --------------------------------------------------------------------------------------------

std::shared_ptr<detail::SequenceCore> Sequence::Editable() const {
  auto core = Live();
  if (!core || !core->isSequence) return nullptr;
  // The cast is valid because isSequence was checked just above.
  return std::static_pointer_cast<detail::SequenceCore>(core);
}

Sequence& Sequence::Append(const TweenHandleBase& tween) {
  // The current duration is the end of the sequence, so the tween starts after everything added so
  // far.
  if (auto core = Editable()) core->InsertTween(core->duration, tween.Lock());
  return *this;
}

Sequence& Sequence::Join(const TweenHandleBase& tween) {
  // Starts together with the tween placed last, by reusing its start time.
  if (auto core = Editable()) core->InsertTween(core->lastStart, tween.Lock());
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, const TweenHandleBase& tween) {
  if (auto core = Editable()) core->InsertTween(atSeconds, tween.Lock());
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  auto core = Editable();
  // Only lengthens the sequence, so the next Append starts later. Zero and negative intervals are
  // ignored.
  if (core && core->CanChange() && seconds > 0) core->duration += seconds;
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (auto core = Editable()) core->Prepend(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  // Placed at the end as it stands now; tweens appended later start from that same time or after
  // it.
  if (auto core = Editable()) core->InsertCallback(core->duration, std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
  if (auto core = Editable()) core->InsertCallback(atSeconds, std::move(callback));
  return *this;
}

}  // namespace sky
