#pragma once
// Routines: C++20 coroutines owned by a component, resumed by the engine at the frame phase their wait names.
//
//   Routine Blink() {
//     while (true) {
//       renderer->SetVisible(!renderer->visible());
//       co_await WaitSeconds(0.5f);
//     }
//   }
//   ... StartRoutine(Blink());
//
// Every wait except WaitEndOfFrame and WaitPhysicsStep is checked from the next frame's routine phase on, so
// a routine never resumes twice in one pass. Awaiting a Routine starts it as a child and resumes the parent
// as soon as the child ends; awaiting a RoutineHandle waits for a routine that is already running. Exceptions
// escaping a routine are logged and end that routine only.
//
// Member functions make good routines; a capturing lambda does not (its captures die with the lambda object).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace sky {

class Component;
struct TimeState;
struct RoutineState;

enum class RoutineWaitKind {
  None,
  Frames,
  PhysicsStep,
  GameSeconds,
  RealSeconds,
  EndOfFrame,
  Condition,
  Child
};

struct RoutineWait {
  RoutineWaitKind kind = RoutineWaitKind::None;
  int64_t frames = 0;  // Frames: how many
  double seconds = 0;  // GameSeconds / RealSeconds: how long
  std::function<bool()> condition;
  bool resumeWhen = true;  // Condition: resume when condition() == resumeWhen
  std::weak_ptr<RoutineState> child;
  // Filled in when the wait starts.
  int64_t startFrame = 0;
  int64_t startPhysicsStep = 0;
  double target = 0;
  bool startedInEndOfFrame = false;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    void await_suspend(Handle handle) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    RoutineState* state = nullptr;  // set when the routine is started
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept;
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  [[nodiscard]] bool IsValid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

  // co_await childRoutine(): starts it under the awaiting routine's owner and waits for it.
  struct ChildAwaiter;
  ChildAwaiter operator co_await() &&;

 private:
  Handle handle_;
};

struct Routine::ChildAwaiter {
  Routine child;
  std::shared_ptr<RoutineState> started;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Handle parent);
  void await_resume() noexcept {}
};
inline Routine::ChildAwaiter Routine::operator co_await() && {
  return ChildAwaiter{std::move(*this), nullptr};
}

// A weak handle to a started routine.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}
  // Started and neither finished nor stopped.
  [[nodiscard]] bool IsRunning() const;
  [[nodiscard]] const std::weak_ptr<RoutineState>& State() const { return state_; }

  struct Awaiter {
    std::weak_ptr<RoutineState> target;
    bool await_ready() const noexcept;
    bool await_suspend(Routine::Handle parent);
    void await_resume() noexcept {}
  };
  Awaiter operator co_await() const { return Awaiter{state_}; }

 private:
  std::weak_ptr<RoutineState> state_;
};

// Awaitable for the wait kinds.
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept;
  void await_suspend(Routine::Handle routine);
  void await_resume() noexcept {}
};

[[nodiscard]] WaitAwaiter NextFrame();
[[nodiscard]] WaitAwaiter WaitFrames(int frames);
[[nodiscard]] WaitAwaiter WaitPhysicsStep();
[[nodiscard]] WaitAwaiter WaitSeconds(float gameSeconds);  // paused by time scale 0
[[nodiscard]] WaitAwaiter WaitRealSeconds(float realSeconds);
[[nodiscard]] WaitAwaiter WaitEndOfFrame();
[[nodiscard]] WaitAwaiter WaitUntil(std::function<bool()> condition);
[[nodiscard]] WaitAwaiter WaitWhile(std::function<bool()> condition);

class RoutineScheduler;

struct RoutineState {
  Routine::Handle handle;
  RoutineScheduler* scheduler = nullptr;
  std::weak_ptr<RoutineState> self;
  Ref<Component> owner;
  bool hasOwner = false;
  RoutineWait wait;
  std::weak_ptr<RoutineState> parent;  // a routine waiting for this one
  bool finished = false;
  bool stopped = false;
  bool running = false;
};

// Owned by the engine; resumes routines in the phases of the frame.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const TimeState& time) : time_(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  std::shared_ptr<RoutineState> Start(Routine routine, Component* owner);
  void Stop(const std::shared_ptr<RoutineState>& state);
  void StopAllOf(const Component* owner);
  void StopAll();

  void RunPhysicsStepPhase();
  void RunFramePhase();
  void RunEndOfFramePhase();

  [[nodiscard]] size_t RunningCount() const;
  [[nodiscard]] const TimeState& time() const { return time_; }
  [[nodiscard]] bool InEndOfFramePhase() const { return inEndOfFrame_; }

 private:
  void Resume(RoutineState& state);
  template <class Ready>
  void RunPass(Ready&& ready);
  void Sweep();
  void Destroy(RoutineState& state);

  const TimeState& time_;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  bool inEndOfFrame_ = false;
  int passDepth_ = 0;
};

}  // namespace sky
