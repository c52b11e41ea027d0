#pragma once
// The loading queue: every long-lived manager's initialisation is one named step, run one step every two
// frames during the startup transition, in queue order except that a step waits for the steps it names as
// dependencies while they are still queued. A step that throws is logged and still counts as done. A cycle
// of dependencies is a programming error: the queue stalls and says so every two frames.
//
// Also a runtime queue of deferred actions, one run every two frames for the rest of the run.
//
//   ResourceManager::Queue([this] { Init(); }, "NotificationManager", {"LevelManager"});
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace sky {
template <class T>
class FieldTable;

class ResourceManager : public sky::Component {
 public:
  using Action = std::function<void()>;

  static constexpr int LOADING_QUEUE_BATCH_SIZE = 1;
  static constexpr int LOADING_QUEUE_UPDATE_INTERVAL_FRAMES = 2;
  static constexpr int RUNTIME_QUEUE_UPDATE_INTERVAL_FRAMES = 2;
  static constexpr const char* LOOP_ERROR = "Loop dependecies detected!";

  static sky::Ref<ResourceManager> instance;

  void Awake() override;
  void Start() override;

  // High priority goes to the front of the queue, anything else to the back.
  void AddToLoadingQueue(Action action, const std::string& name, std::vector<std::string> dependencies,
                         bool highPriority = false);
  void AddToLoadingQueue(Action action, const std::string& name, bool highPriority = false);
  // Clears loadingDone and starts working through the queue (unless that is already under way).
  sky::RoutineHandle ProcessLoadingQueue();

  [[nodiscard]] bool IsLoadingDone() const { return loadingDone; }
  // 1 when done, else the share of steps finished (0 when nothing was queued).
  [[nodiscard]] float GetLoadingProgress() const;
  [[nodiscard]] static constexpr int GetLoadingUpdateIntervalFrameCount() {
    return LOADING_QUEUE_UPDATE_INTERVAL_FRAMES;
  }
  [[nodiscard]] const std::vector<std::string>& QueuedNames() const { return loadingNames; }

  void AddToRuntimeQueue(Action action);
  [[nodiscard]] size_t RuntimeQueueLength() const { return runtimeQueue.size(); }

  // Queues on the current instance; without one the step runs at once (a test, or a tool without a
  // loading screen), logged as a warning so a missing manager in a scene does not go unnoticed.
  static void Queue(Action action, const std::string& name, std::vector<std::string> dependencies = {},
                    bool highPriority = false);

  static void Describe(sky::FieldTable<ResourceManager>& fields);

  // State, as the loading screen and tests read it.
  bool loadingDone = false;
  int loadingStepCount = 0;
  int loadingStepsFinished = 0;
  std::vector<std::string> loadingTimeMessages;
  float totalLoadingTime = 0;

 private:
  sky::Routine LoadingQueueRoutine();
  sky::Routine RuntimeQueueRoutine();
  // Index of the first entry whose dependencies are all no longer queued; -1 when there is none.
  [[nodiscard]] int FindReadyEntry() const;
  void RunEntry(int index);
  void OnEnd();

  // Three parallel lists, one entry per queued step.
  std::vector<Action> loadingQueue;
  std::vector<std::string> loadingNames;
  std::vector<std::vector<std::string>> loadingDependencies;
  std::vector<Action> runtimeQueue;
  sky::RoutineHandle loadingRoutine_;
};

}  // namespace sky
