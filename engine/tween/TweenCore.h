#pragma once
// The state behind every tween handle: timing (delay, duration, loops), easing, callbacks and the link to
// the target whose lifetime bounds the tween. Leaf kinds (a position, a value, a path...) derive from it
// and only say how to capture their start and how to apply an eased progress; sequences derive from it and
// drive their children. Game code never sees this class; it holds a Tween or Sequence handle.
//
// Time model. A tween's own clock `elapsed` runs from 0 over its delay, then over `loops` loops of
// `duration` each. Every update moves the clock and derives the state from it (which loop, where in it), so
// jumping, rewinding and nested sequences all use the same code, and the end value is exact however large
// the last frame was.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace sky {

enum class LoopType : uint8_t {
  Restart,      // every loop runs from the start again
  Yoyo,         // odd loops run backwards
  Incremental,  // every loop continues from where the last one ended (tweens only, not sequences)
};

namespace detail {

class SequenceCore;

// How an update treats callbacks: a frame fires them all; a jump (Goto, Complete, rewinds) fires none, except
// the completion of the tween that was asked to complete.
enum class UpdateMode : uint8_t { Frame, Jump, JumpAndComplete };

class TweenCore {
 public:
  explicit TweenCore(bool isSequence) : isSequence(isSequence) {}
  virtual ~TweenCore() = default;
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;

  // Settings (changed through the handle before the tween starts).
  float delay = 0;
  float duration = 0;
  int loops = 1;  // -1: forever
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  float easeParameter = DEFAULT_BACK_OVERSHOOT;
  float easePeriod = 0;
  AnimationCurve curve;  // used when ease == Ease::Curve
  bool realTime = false;
  bool autoKill = true;
  bool relative = false;
  const bool isSequence;
  Ref<Object> target;
  bool hasTarget = false;  // set with target: a tween whose target dies is killed
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

  // State.
  double elapsed = 0;
  int completedLoops = 0;
  bool initialized = false;  // start values captured
  bool startFired = false;
  bool complete = false;
  bool killed = false;
  bool paused = false;
  SequenceCore* parent = nullptr;
  // Bumped by every move and rewind. A callback that restarts or jumps the tween it was called from bumps
  // it, and the interrupted update stops instead of writing stale state over the new one.
  uint32_t generation = 0;

  [[nodiscard]] bool TargetAlive() const { return !hasTarget || target.Get() != nullptr; }
  [[nodiscard]] bool Infinite() const { return loops < 0; }
  // Delay plus every loop; infinity for endless loops.
  [[nodiscard]] double FullDuration() const;
  [[nodiscard]] bool IsPlaying() const;

  // Advances a root tween by one frame's delta.
  void Tick(float delta) { MoveTo(elapsed + static_cast<double>(delta), UpdateMode::Frame); }
  // Puts the clock at `newElapsed` (delay included) and applies the state there.
  void MoveTo(double newElapsed, UpdateMode mode);
  // Jumps to the end of the last loop (of the current one for endless loops), firing the completion.
  void Complete();
  // Marks the tween dead and fires its kill callback (and its children's, for a sequence). With
  // `complete`, it first jumps to the end as Complete() does.
  void Kill(bool complete);
  // Back to the start value and the state before the first update, delay included.
  void Rewind();
  // Kills this tween or the children of this sequence whose target is `target`. Returns how many.
  virtual int KillTarget(const Object* target, bool complete);
  virtual bool HasPlayingTarget(const Object* target, bool onlyPlaying) const;

  // The From form: captures the current value as the end, applies the given one as the start.
  virtual bool MakeFrom() { return false; }

 protected:
  friend class SequenceCore;  // drives its children's state
  // Leaves capture their start values (the target is alive when called).
  virtual void Startup() {}
  // Applies eased progress `eased` (0..1, may overshoot); `incrementalLoops` loops have already been added.
  virtual void Apply(float eased, int incrementalLoops, UpdateMode mode) = 0;
  virtual void ResetState();
  virtual void KillChildren() {}
  // Called when a Restart or Incremental loop begins again from its start (sequences rewind children).
  virtual void OnLoopRestart() {}

  void Fire(const std::function<void()>& callback) const {
    if (callback) Guard("A tween callback", callback);
  }
  // Runs game code (callbacks, getters, setters) so that a throw is logged instead of tearing through the
  // frame. Returns false when it threw.
  template <class Call>
  bool Guard(const char* what, Call&& call) const {
    try {
      call();
      return true;
    } catch (const std::exception& e) {
      LogFailure(what, e.what());
    } catch (...) {
      LogFailure(what, "unknown exception");
    }
    return false;
  }
  [[nodiscard]] float EasedProgress(float linear) const;
  void LogFailure(const char* what, const char* why) const;

 private:
  void ApplyLoopPosition(int loopIndex, double positionInLoop, UpdateMode mode);
  // Ends loop `loopIndex` and begins the next; false when a callback interrupted the move.
  bool FinishLoop(int loopIndex, UpdateMode mode, uint32_t moveGeneration);
  [[nodiscard]] bool Interrupted(uint32_t moveGeneration) const {
    return killed || generation != moveGeneration;
  }
};

// A timeline of child tweens and callbacks. Children are owned by the sequence and advanced by it only.
class SequenceCore final : public TweenCore {
 public:
  SequenceCore() : TweenCore(true) { ease = Ease::Linear; }

  struct Item {
    double start = 0;
    std::shared_ptr<TweenCore> tween;  // null for a callback
    std::function<void()> callback;
  };
  std::vector<Item> items;  // ordered by start time, then by insertion
  double lastStart = 0;     // where Join places the next child

  // Places a child tween (or callback) at `start`; returns false (and logs why) when it cannot be added.
  bool InsertTween(double start, const std::shared_ptr<TweenCore>& child);
  bool InsertCallback(double start, std::function<void()> callback);
  void Prepend(double seconds);
  [[nodiscard]] bool CanChange() const;

  int KillTarget(const Object* target, bool complete) override;
  bool HasPlayingTarget(const Object* target, bool onlyPlaying) const override;

 protected:
  void Apply(float eased, int incrementalLoops, UpdateMode mode) override;
  void ResetState() override;
  void KillChildren() override;
  void OnLoopRestart() override;

 private:
  void PlaceItem(Item item);
  double previousTime_ = -1;  // sequence time of the last update; -1 before the first
};

}  // namespace detail
}  // namespace sky
