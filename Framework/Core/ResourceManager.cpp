/*
 * Runs queued work in small portions so that no frame carries all of it. Steps enter through Queue
 * or AddToLoadingQueue and wait in three parallel lists; ProcessLoadingQueue starts a coroutine
 * that picks a ready step, takes it out of the lists, runs it and then waits some frames. The
 * progress figures come from counters that this walk resets and advances. A second coroutine,
 * started in Start, does the same for the runtime queue, which has no names or dependencies.
 * Exceptions are caught around every action, so one failure does not end either loop.
 */
#include "Framework/Core/ResourceManager.h"

#include <algorithm>
#include <exception>

#include "Framework/Core/CloudSaveManagerBase.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/Singleton.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"

namespace sky {

sky::Ref<ResourceManager> ResourceManager::instance;

SKY_COMPONENT(ResourceManager, "ResourceManager") {}

namespace {

// Two frames, counted at their ends, as every wait of the queues is.
sky::Routine WaitFramesAtEnd(int frames) {
  for (int i = 0; i < frames; ++i)
    co_await sky::WaitEndOfFrame();
}

// Null when no cloud manager is set; the loading walk then skips both the cloud load and the wait
// for it.
CloudSaveManagerBase* CloudHook() {
  return CloudSaveManagerBase::instance.Get();
}

}  // namespace

void ResourceManager::Awake() {
  // From here on Queue finds this instance. A Queue call made while there is none runs its step
  // immediately instead of storing it.
  Singleton::SetInstance(this, instance);
  loadingTimeMessages.clear();
  totalLoadingTime = 0;
  EventManager::Listen<Events::Core::End>(this, [this] { OnEnd(); });
}

void ResourceManager::Start() {
  StartRoutine(RuntimeQueueRoutine());
}

void ResourceManager::AddToLoadingQueue(Action action, const std::string& name,
                                        std::vector<std::string> dependencies, bool highPriority) {
  // All three lists change at the same position, because an index must mean the same step in each.
  // Inserting at the front reverses high-priority steps: queueing A and then B leaves B ahead of
  // A.
  if (highPriority) {
    loadingQueue.insert(loadingQueue.begin(), std::move(action));
    loadingNames.insert(loadingNames.begin(), name);
    loadingDependencies.insert(loadingDependencies.begin(), std::move(dependencies));
  } else {
    loadingQueue.push_back(std::move(action));
    loadingNames.push_back(name);
    loadingDependencies.push_back(std::move(dependencies));
  }
}

void ResourceManager::AddToLoadingQueue(Action action, const std::string& name, bool highPriority) {
  AddToLoadingQueue(std::move(action), name, {}, highPriority);
}

void ResourceManager::Queue(Action action, const std::string& name, std::vector<std::string> dependencies,
                            bool highPriority) {
  if (ResourceManager* resources = instance.Get()) {
    resources->AddToLoadingQueue(std::move(action), name, std::move(dependencies), highPriority);
    return;
  }
  // On this path the dependencies are ignored, since there is no queue to compare them with.
  // Exceptions are still swallowed, so the caller carries on just as it does when the step is
  // stored.
  sky::Log::Warning("There is no ResourceManager: loading step \"" + name + "\" runs at once");
  try {
    if (action) action();
  } catch (const std::exception& e) {
    sky::Log::Error("Loading step \"" + name + "\" failed: " + e.what());
  } catch (...) {
    sky::Log::Error("Loading step \"" + name + "\" failed: unknown exception");
  }
}

sky::RoutineHandle ResourceManager::ProcessLoadingQueue() {
  loadingDone = false;
  // One walker at a time: a second one would run two steps per interval and count them twice.
  if (!loadingRoutine_.IsRunning()) loadingRoutine_ = StartRoutine(LoadingQueueRoutine());
  return loadingRoutine_;
}

float ResourceManager::GetLoadingProgress() const {
  // Tested first because the counters alone cannot tell an empty finished queue from one not
  // started. With 3 of 4 steps finished the result is 0.75. It can reach 1 while loadingDone is
  // still false, as the walk waits for the cloud after its last step.
  if (loadingDone) return 1;
  if (loadingStepCount == 0) return 0;
  return static_cast<float>(loadingStepsFinished) / static_cast<float>(loadingStepCount);
}

int ResourceManager::FindReadyEntry() const {
  // Restarts from the front on each call, so order is kept among ready steps. With A (needs B) and
  // B queued, the first call returns 1; once B is removed, A is alone and the next call returns 0.
  // A step that names itself is never ready, and a name queued twice blocks until both entries are
  // gone.
  for (size_t i = 0; i < loadingQueue.size(); ++i) {
    const std::vector<std::string>& dependencies = loadingDependencies[i];
    // A dependency on a name that is not (or no longer) queued counts as met.
    bool ready =
        std::none_of(dependencies.begin(), dependencies.end(), [this](const std::string& dependency) {
          return std::find(loadingNames.begin(), loadingNames.end(), dependency) != loadingNames.end();
        });
    if (ready) return static_cast<int>(i);
  }
  return -1;
}

void ResourceManager::RunEntry(int index) {
  const auto at = static_cast<std::ptrdiff_t>(index);
  // The action and the name are taken out as locals because the erasures below destroy their
  // slots.
  Action action = std::move(loadingQueue[index]);
  std::string name = loadingNames[index];
  // Out of the lists before it runs, so a step that queues more steps cannot shift itself.
  loadingQueue.erase(loadingQueue.begin() + at);
  loadingNames.erase(loadingNames.begin() + at);
  loadingDependencies.erase(loadingDependencies.begin() + at);

  // The larger of the two totals covers steps queued during the walk: with 3 counted at the start,
  // a fourth logs as 4/4.
  sky::Log::Info("Loading step " + std::to_string(loadingStepsFinished + 1) + "/" +
                     std::to_string(std::max(loadingStepCount, loadingStepsFinished + 1)) + ": " + name,
                 this);
  try {
    if (action) action();
  } catch (const std::exception& e) {
    sky::Log::Error("Loading step \"" + name + "\" failed: " + e.what(), this);
  } catch (...) {
    sky::Log::Error("Loading step \"" + name + "\" failed: unknown exception", this);
  }
  loadingStepsFinished += 1;
}

sky::Routine ResourceManager::LoadingQueueRoutine() {
  if (CloudSaveManagerBase* cloud = CloudHook()) cloud->LoadAll(false);
  loadingStepCount = static_cast<int>(loadingQueue.size());
  loadingStepsFinished = 0;

  // Tests the live list, so a step queued by a running step is handled in this same walk.
  while (!loadingQueue.empty()) {
    for (int batch = 0; batch < LOADING_QUEUE_BATCH_SIZE && !loadingQueue.empty(); ++batch) {
      int index = FindReadyEntry();
      if (index < 0) {
        sky::Log::Error(LOOP_ERROR, this);
        // Leaves only the batch loop. The wait below still runs, so a stalled queue gives the
        // frame back instead of spinning.
        break;
      }
      RunEntry(index);
    }
    co_await WaitFramesAtEnd(LOADING_QUEUE_UPDATE_INTERVAL_FRAMES);
  }

  // The cloud manager is looked up again, since frames have passed since the first lookup.
  // loadingDone stays false until its wait is over.
  if (CloudSaveManagerBase* cloud = CloudHook()) co_await cloud->InitialWait();
  loadingDone = true;
  sky::Log::Info("Loading done", this);
}

void ResourceManager::AddToRuntimeQueue(Action action) {
  runtimeQueue.push_back(std::move(action));
}

sky::Routine ResourceManager::RuntimeQueueRoutine() {
  for (;;) {
    // Waiting comes first, so the continue below cannot loop without yielding.
    co_await WaitFramesAtEnd(RUNTIME_QUEUE_UPDATE_INTERVAL_FRAMES);
    if (runtimeQueue.empty()) continue;
    // Moved out and erased before it runs, so an action that appends to this queue cannot relocate
    // the function being executed.
    Action action = std::move(runtimeQueue.front());
    runtimeQueue.erase(runtimeQueue.begin());
    // Deferred work is best-effort by design: a failing action is dropped without a word.
    try {
      if (action) action();
    } catch (...) {
    }
  }
}

void ResourceManager::OnEnd() {
  runtimeQueue = std::vector<Action>();
}

}  // namespace sky
