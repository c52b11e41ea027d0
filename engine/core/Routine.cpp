/*
 * Drives coroutines through the phases of a frame. Start takes over a coroutine, runs it up to its
 * first wait and lists it in routines_; awaiting stores a RoutineWait in the routine's state, and
 * each phase resumes the routines whose wait it finds due. A finished child resumes its waiting
 * parent directly inside Resume. While passDepth_ is above zero, stopped and finished routines are
 * only marked, and their frames are destroyed by a later Sweep. Nothing here locks, so all calls
 * belong on one thread.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace sky {
namespace {

// Guards against a chain of routines each resuming its parent forever.
constexpr int MAX_CONTINUATION_DEPTH = 1024;

}  // namespace

Routine::FinalAwaiter Routine::promise_type::final_suspend() noexcept {
  return {};
}

// Leaves the coroutine suspended at its end, so its frame stays valid until it is destroyed
// explicitly; Resume reads the flag once control returns.
void Routine::FinalAwaiter::await_suspend(Handle handle) noexcept {
  if (RoutineState* state = handle.promise().state) state->finished = true;
}

// After this returns, the coroutine goes on to final_suspend, so a failed routine counts as
// finished and its waiting parent continues.
void Routine::promise_type::unhandled_exception() noexcept {
  std::string what = "unknown exception";
  try {
    // Rethrows the exception in flight to learn its type; one not derived from std::exception
    // keeps the default text.
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  const Object* context = state && state->owner ? state->owner.Get() : nullptr;
  Log::Error("Routine failed: " + what, context);
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    // Emptying the source leaves a single owner, so the frame is not destroyed twice.
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

// Runs the child at once, under the parent's owner. Returning false resumes the parent without
// suspending it, which happens when the child ended before its first wait.
bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  RoutineState* parentState = parent.promise().state;
  RoutineScheduler* scheduler = parentState->scheduler;
  Component* owner = parentState->hasOwner ? parentState->owner.Get() : nullptr;
  started = scheduler->Start(std::move(child), owner);
  if (!started || started->finished || started->stopped) return false;
  // The link goes both ways, and Resume checks both ends before it hands control back to the
  // parent.
  started->parent = parentState->self;
  parentState->wait = RoutineWait{};
  parentState->wait.kind = RoutineWaitKind::Child;
  parentState->wait.child = started;
  return true;
}

bool RoutineHandle::IsRunning() const {
  auto state = state_.lock();
  return state && !state->finished && !state->stopped;
}

bool RoutineHandle::Awaiter::await_ready() const noexcept {
  auto state = target.lock();
  // An expired handle counts as done, so awaiting it does not suspend.
  return !state || state->finished || state->stopped;
}

bool RoutineHandle::Awaiter::await_suspend(Routine::Handle parent) {
  auto state = target.lock();
  RoutineState* parentState = parent.promise().state;
  if (!state || state.get() == parentState) return false;  // waiting for oneself would never end
  state->parent = parentState->self;
  parentState->wait = RoutineWait{};
  parentState->wait.kind = RoutineWaitKind::Child;
  parentState->wait.child = state;
  return true;
}

bool WaitAwaiter::await_ready() const noexcept {
  // Only a frame count of zero or less skips suspension; WaitSeconds(0) still waits for a later
  // frame.
  return wait.kind == RoutineWaitKind::Frames && wait.frames <= 0;
}

// Fixes the starting point when the routine suspends, not when the awaiter was created. With game
// time at 10.0, a wait of 0.5 s gets the target 10.5.
void WaitAwaiter::await_suspend(Routine::Handle routine) {
  RoutineState* state = routine.promise().state;
  const RoutineScheduler& scheduler = *state->scheduler;
  const TimeState& time = scheduler.time();
  wait.startFrame = time.frameCount;
  wait.startPhysicsStep = time.physicsStepCount;
  wait.startedInEndOfFrame = scheduler.InEndOfFramePhase();
  if (wait.kind == RoutineWaitKind::GameSeconds) wait.target = time.time + wait.seconds;
  if (wait.kind == RoutineWaitKind::RealSeconds) wait.target = time.unscaledTime + wait.seconds;
  state->wait = std::move(wait);
}

WaitAwaiter NextFrame() {
  return WaitFrames(1);
}

WaitAwaiter WaitFrames(int frames) {
  WaitAwaiter a;
  a.wait.kind = RoutineWaitKind::Frames;
  a.wait.frames = frames;
  return a;
}

WaitAwaiter WaitPhysicsStep() {
  WaitAwaiter a;
  a.wait.kind = RoutineWaitKind::PhysicsStep;
  return a;
}

WaitAwaiter WaitSeconds(float gameSeconds) {
  WaitAwaiter a;
  a.wait.kind = RoutineWaitKind::GameSeconds;
  a.wait.seconds = gameSeconds;
  return a;
}

WaitAwaiter WaitRealSeconds(float realSeconds) {
  WaitAwaiter a;
  a.wait.kind = RoutineWaitKind::RealSeconds;
  a.wait.seconds = realSeconds;
  return a;
}

WaitAwaiter WaitEndOfFrame() {
  WaitAwaiter a;
  a.wait.kind = RoutineWaitKind::EndOfFrame;
  return a;
}

// The condition is first tested on a later frame, so even one that already holds costs a frame.
WaitAwaiter WaitUntil(std::function<bool()> condition) {
  WaitAwaiter a;
  a.wait.kind = RoutineWaitKind::Condition;
  a.wait.condition = std::move(condition);
  a.wait.resumeWhen = true;
  return a;
}

WaitAwaiter WaitWhile(std::function<bool()> condition) {
  WaitAwaiter a = WaitUntil(std::move(condition));
  a.wait.resumeWhen = false;
  return a;
}

RoutineScheduler::~RoutineScheduler() {
  StopAll();
}

std::shared_ptr<RoutineState> RoutineScheduler::Start(Routine routine, Component* owner) {
  Routine::Handle handle = routine.Release();
  if (!handle) return nullptr;
  auto state = std::make_shared<RoutineState>();
  state->handle = handle;
  state->scheduler = this;
  state->self = state;
  state->owner = owner;
  // Tells a routine that never had an owner from one whose owner died, since the Ref reads as
  // empty in both cases.
  state->hasOwner = owner != nullptr;
  handle.promise().state = state.get();
  routines_.push_back(state);
  // Holds back Sweep and immediate destruction while the routine's body is on the call stack.
  ++passDepth_;
  Resume(*state);
  --passDepth_;
  if (passDepth_ == 0) Sweep();
  return state;
}

// Climbs from a finished child to its parent in a loop instead of recursing, so a long chain does
// not deepen the stack.
void RoutineScheduler::Resume(RoutineState& first) {
  RoutineState* current = &first;
  for (int depth = 0; current != nullptr && depth < MAX_CONTINUATION_DEPTH; ++depth) {
    // Resuming a coroutine that is already executing is undefined behaviour, hence the running
    // check.
    if (current->finished || current->stopped || current->running || !current->handle) return;
    current->wait = RoutineWait{};
    current->running = true;
    current->handle.resume();
    current->running = false;
    if (!current->finished) return;
    // A finished child hands control straight back to the routine waiting for it.
    auto parent = current->parent.lock();
    // The parent may have been stopped or be waiting for something else by now; it is resumed only
    // if it still waits for this very child.
    if (!parent || parent->stopped || parent->wait.kind != RoutineWaitKind::Child ||
        parent->wait.child.lock().get() != current) {
      return;
    }
    // The raw pointer outlives the local shared_ptr because routines_ still holds the state, and
    // the raised passDepth_ keeps Sweep from erasing it.
    current = parent.get();
  }
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& state) {
  if (!state || state->finished || state->stopped) return;
  state->stopped = true;
  // A routine waiting for this one goes on at the next frame pass.
  if (auto parent = state->parent.lock();
      parent && parent->wait.kind == RoutineWaitKind::Child && parent->wait.child.lock() == state) {
    parent->wait = RoutineWait{};
  }
  // A routine that stops itself keeps executing up to its next suspension; its frame is then left
  // to Sweep.
  if (!state->running && passDepth_ == 0) Destroy(*state);
}

void RoutineScheduler::StopAllOf(const Component* owner) {
  // Copy of the owner's routines: stopping may notify parents, never add routines, but keep iteration
  // independent of the vector. Only the owner's are copied: every component torn down comes through here.
  std::vector<std::shared_ptr<RoutineState>> owned;
  for (const auto& state : routines_)
    if (state->hasOwner && state->owner.Get() == owner) owned.push_back(state);
  for (auto& state : owned)
    Stop(state);
  if (passDepth_ == 0) Sweep();
}

void RoutineScheduler::StopAll() {
  // Stop may destroy a frame whose locals call back into the scheduler, so the loop walks a copy.
  auto snapshot = routines_;
  for (auto& state : snapshot)
    Stop(state);
  if (passDepth_ == 0) Sweep();
}

template <class Ready>
void RoutineScheduler::RunPass(Ready&& ready) {
  ++passDepth_;
  // Routines started during the pass wait for a later one.
  const size_t count = routines_.size();
  // Goes by index because a resumed routine may start others and reallocate the vector. Entries do
  // not move down meanwhile, as Sweep waits for depth zero.
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<RoutineState> state = routines_[i];
    if (state->finished || state->stopped || state->running) continue;
    if (state->hasOwner) {
      Component* owner = state->owner.Get();
      // A deactivated owner ends its routines for good; they do not continue when it is activated
      // again.
      if (owner == nullptr || !owner->gameObject().activeInHierarchy()) {
        Stop(state);
        continue;
      }
    }
    bool isReady = false;
    try {
      isReady = ready(state->wait);
    } catch (const std::exception& e) {
      Log::Error(std::string("Routine wait condition failed: ") + e.what(), state->owner.Get());
      Stop(state);
      continue;
    }
    if (isReady) Resume(*state);
  }
  --passDepth_;
  if (passDepth_ == 0) Sweep();
}

void RoutineScheduler::RunPhysicsStepPhase() {
  RunPass([this](const RoutineWait& wait) {
    // Strictly greater, so a wait begun at step count 7 ends at 8, not in the same step.
    return wait.kind == RoutineWaitKind::PhysicsStep && time_.physicsStepCount > wait.startPhysicsStep;
  });
}

void RoutineScheduler::RunFramePhase() {
  // Waits are judged against the frame's times with a little slack, so 30 frames of 1/60 s end a 0.5 s wait.
  constexpr double SLACK = 1e-6;
  RunPass([this](const RoutineWait& wait) {
    const bool laterFrame = time_.frameCount > wait.startFrame;
    switch (wait.kind) {
      case RoutineWaitKind::None:
        // Stop leaves a parent in this state when the child it was waiting for is stopped.
        return true;
      case RoutineWaitKind::Frames:
        // Three frames awaited in frame 10 end in frame 13.
        return time_.frameCount >= wait.startFrame + wait.frames;
      case RoutineWaitKind::GameSeconds:
        return laterFrame && time_.time + SLACK >= wait.target;
      case RoutineWaitKind::RealSeconds:
        return laterFrame && time_.unscaledTime + SLACK >= wait.target;
      case RoutineWaitKind::Condition:
        // The frame check comes first, so the condition is not called in the frame the wait began.
        // An empty function never becomes ready.
        return laterFrame && wait.condition && wait.condition() == wait.resumeWhen;
      case RoutineWaitKind::PhysicsStep:
      case RoutineWaitKind::EndOfFrame:
      case RoutineWaitKind::Child:
        return false;
    }
    return false;
  });
}

void RoutineScheduler::RunEndOfFramePhase() {
  inEndOfFrame_ = true;
  RunPass([this](const RoutineWait& wait) {
    if (wait.kind != RoutineWaitKind::EndOfFrame) return false;
    // A wait begun earlier in this frame ends now, while one begun during this phase needs the
    // next frame. Without that flag, a parent resumed through its child could run again when the
    // same pass reaches its own entry.
    return time_.frameCount > wait.startFrame || !wait.startedInEndOfFrame;
  });
  inEndOfFrame_ = false;
}

size_t RoutineScheduler::RunningCount() const {
  size_t n = 0;
  for (const auto& state : routines_)
    if (!state->finished && !state->stopped) ++n;
  return n;
}

void RoutineScheduler::Destroy(RoutineState& state) {
  if (state.running || !state.handle) return;
  state.handle.promise().state = nullptr;
  // Clears the stored handle before destroying the frame, so a destructor that leads back here
  // finds it empty and returns.
  Routine::Handle handle = std::exchange(state.handle, {});
  handle.destroy();
}

void RoutineScheduler::Sweep() {
  // Destroying a frame runs destructors of its locals, which may stop other routines: loop until stable.
  for (int round = 0; round < 8; ++round) {
    bool any = false;
    for (auto& state : routines_) {
      if ((state->finished || state->stopped) && !state->running && state->handle) {
        Destroy(*state);
        any = true;
      }
    }
    if (!any) break;
  }
  // Drops only states whose frame is gone; any left after the eighth round stay listed for the
  // next Sweep.
  std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) { return !s->handle && !s->running; });
}

}  // namespace sky
