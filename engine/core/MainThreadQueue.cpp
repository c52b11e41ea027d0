/*
 * Collects closures under a mutex and runs them in batches with the mutex released, so a running
 * action can call Post without deadlocking.
 */
#include "engine/core/MainThreadQueue.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace sky {

void MainThreadQueue::Post(Action action) {
  if (!action) return;
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(action));
}

size_t MainThreadQueue::RunPending() {
  std::vector<Action> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(pending_);
  }
  const size_t count = batch.size();
  for (Action& action : batch) {
    try {
      action();
    } catch (const std::exception& error) {
      Log::Error(std::string("A callback handed to the main loop failed: ") + error.what());
    } catch (...) {
      Log::Error("A callback handed to the main loop failed");
    }
  }
  // Destroys the actions and their captures before the lock is taken, as a captured object's
  // destructor may call back into the queue.
  batch.clear();
  // Hands the storage back, so a steady trickle of callbacks allocates nothing per frame.
  std::lock_guard lock(mutex_);
  // Swapping with a non-empty queue would discard actions posted during the run.
  if (pending_.empty()) pending_.swap(batch);
  return count;
}

void MainThreadQueue::Clear() {
  std::lock_guard lock(mutex_);
  pending_.clear();
}

size_t MainThreadQueue::PendingCount() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

}  // namespace sky
