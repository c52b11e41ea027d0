#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"

namespace sky::detail {
namespace {

// Frame deltas are floats summed in a double clock; this much short of a loop's end counts as the end, so
// a 1 s tween at 60 frames per second ends on frame 60 and not a frame later.
constexpr double END_TOLERANCE = 1e-6;
// Loops finished within a single update, each with its callbacks, before the rest are skipped in one jump
// (a tiny duration looping forever must not stall a frame).
constexpr int MAX_LOOPS_PER_UPDATE = 1000;

}  // namespace

void TweenCore::LogFailure(const char* what, const char* why) const {
  Log::Error(std::string(what) + " failed: " + why, target.Get());
}

double TweenCore::FullDuration() const {
  if (Infinite()) return std::numeric_limits<double>::infinity();
  return static_cast<double>(delay) + static_cast<double>(duration) * std::max(1, loops);
}

bool TweenCore::IsPlaying() const {
  if (killed || complete || paused) return false;
  return parent == nullptr || parent->IsPlaying();
}

float TweenCore::EasedProgress(float linear) const {
  if (ease == Ease::Curve) {
    if (curve.empty()) return linear;
    // The curve's time axis is stretched over the tween: its last key is the tween's end.
    float end = curve.EndTime();
    return curve.Evaluate(end > 0 ? linear * end : linear);
  }
  return EvaluateEase(ease, linear, easeParameter, easePeriod);
}

void TweenCore::ApplyLoopPosition(int loopIndex, double positionInLoop, UpdateMode mode) {
  // A callback may have destroyed the target since the last check; never touch a freed one.
  if (!TargetAlive()) {
    Kill(false);
    return;
  }
  float linear = duration > 0 ? static_cast<float>(positionInLoop / duration) : 1.0f;
  if (loopType == LoopType::Yoyo && (loopIndex & 1)) linear = 1 - linear;
  int incrementalLoops = loopType == LoopType::Incremental && !isSequence ? loopIndex : 0;
  Apply(EasedProgress(linear), incrementalLoops, mode);
}

bool TweenCore::FinishLoop(int loopIndex, UpdateMode mode, uint32_t moveGeneration) {
  ApplyLoopPosition(loopIndex, duration, mode);
  if (Interrupted(moveGeneration)) return false;
  ++completedLoops;
  if (mode == UpdateMode::Frame) {
    Fire(onStepComplete);
    if (Interrupted(moveGeneration)) return false;
  }
  if (loopType != LoopType::Yoyo) OnLoopRestart();
  return !Interrupted(moveGeneration);
}

void TweenCore::MoveTo(double newElapsed, UpdateMode mode) {
  if (killed) return;
  if (!TargetAlive()) {
    Kill(false);
    return;
  }
  const uint32_t moveGeneration = ++generation;
  elapsed = std::max(0.0, newElapsed);
  double position = elapsed - delay;
  if (position < 0) {
    if (!initialized) return;
    position = 0;  // moved back into the delay by a sequence or a jump: show the start
  }
  if (!initialized) {
    initialized = true;
    Startup();
    if (killed) return;
  }
  if (!startFired && mode == UpdateMode::Frame) {
    startFired = true;
    Fire(onStart);
    if (Interrupted(moveGeneration)) return;
  }

  // Zero-length tweens end at once, endless loops included (an endless loop of nothing would never end).
  const int totalLoops = duration <= 0 ? 1 : (Infinite() ? INT_MAX : std::max(1, loops));
  int loopsDone = totalLoops;
  double inLoop = duration;
  bool atEnd = duration <= 0;
  if (!atEnd) {
    double loopsFloat = std::floor((position + END_TOLERANCE) / duration);
    atEnd = !Infinite() && loopsFloat >= totalLoops;
    if (!atEnd) {
      loopsDone = static_cast<int>(std::min(loopsFloat, static_cast<double>(INT_MAX - 1)));
      inLoop = std::clamp(position - static_cast<double>(loopsDone) * duration, 0.0, double(duration));
    }
  }

  if (atEnd) {
    if (complete) return;
    loopsDone = totalLoops - 1;
  } else {
    complete = false;  // back from the end (a rewinding sequence)
  }
  if (loopsDone < completedLoops) completedLoops = loopsDone;
  for (int crossed = 0; completedLoops < loopsDone; ++crossed) {
    if (crossed == MAX_LOOPS_PER_UPDATE) {
      completedLoops = loopsDone;
      if (loopType != LoopType::Yoyo) OnLoopRestart();
      if (Interrupted(moveGeneration)) return;
      break;
    }
    if (!FinishLoop(completedLoops, mode, moveGeneration)) return;
  }

  ApplyLoopPosition(loopsDone, inLoop, mode);
  if (Interrupted(moveGeneration)) return;
  if (mode == UpdateMode::Frame) {
    Fire(onUpdate);
    if (Interrupted(moveGeneration)) return;
  }
  if (!atEnd) return;

  completedLoops = totalLoops;
  complete = true;
  if (mode == UpdateMode::Frame) {
    Fire(onStepComplete);
    if (Interrupted(moveGeneration)) return;
  }
  if (mode != UpdateMode::Jump) {
    Fire(onComplete);
    // Restarted or moved by its own completion callback: it lives on.
    if (Interrupted(moveGeneration) || !complete) return;
  }
  // Children are owned by their sequence and live as long as it does.
  if (autoKill && parent == nullptr) Kill(false);
}

void TweenCore::Complete() {
  if (killed || complete) return;
  // An endless tween completes at the end of the loop it is in.
  if (Infinite()) loops = completedLoops + 1;
  MoveTo(FullDuration(), UpdateMode::JumpAndComplete);
}

void TweenCore::Kill(bool withComplete) {
  if (killed) return;
  if (withComplete) {
    Complete();
    if (killed) return;  // the completion's auto-kill already ran the kill callbacks
  }
  killed = true;
  KillChildren();
  Fire(onKill);
}

void TweenCore::Rewind() {
  if (killed) return;
  if (initialized) ApplyLoopPosition(0, 0.0, UpdateMode::Jump);
  if (killed) return;
  ResetState();
}

void TweenCore::ResetState() {
  ++generation;
  elapsed = 0;
  completedLoops = 0;
  complete = false;
  startFired = false;
}

int TweenCore::KillTarget(const Object* object, bool withComplete) {
  if (killed || !hasTarget || target.Get() != object) return 0;
  Kill(withComplete);
  return 1;
}

bool TweenCore::HasPlayingTarget(const Object* object, bool onlyPlaying) const {
  return !killed && hasTarget && target.Get() == object && (!onlyPlaying || IsPlaying());
}

// --- Sequences -------------------------------------------------------------------------------------------

bool SequenceCore::CanChange() const {
  if (killed) {
    Log::Warning("Cannot change a sequence that has been killed");
    return false;
  }
  if (initialized) {
    Log::Warning("Cannot change a sequence once it has started");
    return false;
  }
  return true;
}

void SequenceCore::PlaceItem(Item item) {
  auto at = std::upper_bound(items.begin(), items.end(), item.start,
                             [](double start, const Item& other) { return start < other.start; });
  items.insert(at, std::move(item));
}

bool SequenceCore::InsertTween(double start, const std::shared_ptr<TweenCore>& child) {
  if (!CanChange()) return false;
  if (!child || child->killed) {
    Log::Warning("Cannot add a dead tween to a sequence");
    return false;
  }
  if (child->parent != nullptr) {
    Log::Warning("Cannot add a tween that already belongs to a sequence");
    return false;
  }
  if (child->initialized) {
    Log::Warning("Cannot add a tween that has already started to a sequence");
    return false;
  }
  for (const TweenCore* ancestor = this; ancestor != nullptr; ancestor = ancestor->parent) {
    if (ancestor == child.get()) {
      Log::Warning("Cannot add a sequence to itself");
      return false;
    }
  }
  if (child->Infinite()) {
    Log::Warning("A tween inside a sequence cannot loop forever; it plays once");
    child->loops = 1;
  }
  child->parent = this;
  child->paused = false;
  start = std::max(0.0, start);
  PlaceItem({start, child, {}});
  duration = static_cast<float>(std::max<double>(duration, start + child->FullDuration()));
  lastStart = start;
  return true;
}

bool SequenceCore::InsertCallback(double start, std::function<void()> callback) {
  if (!CanChange()) return false;
  start = std::max(0.0, start);
  PlaceItem({start, nullptr, std::move(callback)});
  duration = static_cast<float>(std::max<double>(duration, start));
  return true;
}

void SequenceCore::Prepend(double seconds) {
  if (!CanChange() || seconds <= 0) return;
  for (Item& item : items)
    item.start += seconds;
  lastStart += seconds;
  duration = static_cast<float>(duration + seconds);
}

void SequenceCore::Apply(float eased, int /*incrementalLoops*/, UpdateMode mode) {
  // The sequence's ease bends its own time; children see the bent time.
  const double time = static_cast<double>(eased) * duration;
  const UpdateMode childMode = mode == UpdateMode::Frame ? UpdateMode::Frame : UpdateMode::Jump;
  const bool fireCallbacks = mode == UpdateMode::Frame;
  const double previous = previousTime_;
  previousTime_ = time;
  // A child's callback may kill, restart or jump this sequence; then the rest of this pass is stale.
  const uint32_t applyGeneration = generation;
  auto interrupted = [&] { return killed || generation != applyGeneration; };
  if (time >= previous) {
    // Forward in insertion order, so later children write over earlier ones that share a property.
    for (size_t i = 0; i < items.size(); ++i) {
      Item& item = items[i];
      if (!item.tween) {
        if (fireCallbacks && previous < item.start && item.start <= time) {
          Fire(item.callback);
          if (interrupted()) return;
        }
        continue;
      }
      TweenCore& child = *item.tween;
      double local = time - item.start;
      if (child.killed || (local < 0 && !child.initialized)) continue;
      if (child.initialized && (local == child.elapsed || (child.complete && local >= child.FullDuration())))
        continue;
      child.MoveTo(local, childMode);
      if (interrupted()) return;
    }
  } else {
    // Backward (yoyo, rewind) in reverse order, so the earliest child's start value is what remains.
    for (size_t i = items.size(); i-- > 0;) {
      Item& item = items[i];
      if (!item.tween) {
        if (fireCallbacks && time < item.start && item.start <= previous) {
          Fire(item.callback);
          if (interrupted()) return;
        }
        continue;
      }
      TweenCore& child = *item.tween;
      double local = std::max(0.0, time - item.start);
      if (child.killed || !child.initialized || local == child.elapsed) continue;
      child.MoveTo(local, childMode);
      if (interrupted()) return;
    }
  }
}

void SequenceCore::OnLoopRestart() {
  Apply(EasedProgress(0), 0, UpdateMode::Jump);
  if (killed) return;
  for (Item& item : items)
    if (item.tween) item.tween->ResetState();
  previousTime_ = -1;
}

void SequenceCore::ResetState() {
  TweenCore::ResetState();
  for (Item& item : items)
    if (item.tween) item.tween->ResetState();
  previousTime_ = -1;
}

void SequenceCore::KillChildren() {
  for (Item& item : items)
    if (item.tween) item.tween->Kill(false);
}

int SequenceCore::KillTarget(const Object* object, bool withComplete) {
  int killedCount = TweenCore::KillTarget(object, withComplete);
  if (killed) return killedCount;
  for (Item& item : items)
    if (item.tween) killedCount += item.tween->KillTarget(object, withComplete);
  return killedCount;
}

bool SequenceCore::HasPlayingTarget(const Object* object, bool onlyPlaying) const {
  if (TweenCore::HasPlayingTarget(object, onlyPlaying)) return true;
  if (killed) return false;
  for (const Item& item : items)
    if (item.tween && item.tween->HasPlayingTarget(object, onlyPlaying)) return true;
  return false;
}

}  // namespace sky::detail
