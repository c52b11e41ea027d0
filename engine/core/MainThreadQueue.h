#pragma once
// Work handed to the main loop from other threads (an ads SDK's callbacks, a worker's results). Any thread
// may Post; the engine runs what was posted once per frame, on the main thread, in posting order. Posters
// hold the queue weakly (Engine::mainThreadQueue), so a callback arriving after the engine is gone is
// dropped instead of touching freed memory.
//
//   std::weak_ptr<MainThreadQueue> queue = Engine::Current().mainThreadQueue();
//   sdk.OnLoaded([queue] { if (auto q = queue.lock()) q->Post([] { /* main thread */ }); });
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace sky {

class MainThreadQueue {
 public:
  using Action = std::function<void()>;

  // Any thread. An empty action is ignored.
  void Post(Action action);
  // Main thread: runs every action posted before the call; actions posted while they run wait for the next
  // call, so a callback that posts again cannot keep one frame busy. An action that throws is logged and
  // the rest still run. Returns how many ran.
  size_t RunPending();
  // Drops what was posted and not yet run.
  void Clear();
  [[nodiscard]] size_t PendingCount() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Action> pending_;
};

}  // namespace sky
