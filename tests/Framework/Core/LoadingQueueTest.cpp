/*
 * Checks the two queues of the ResourceManager: the loading queue, whose named steps can wait for
 * one another, and the runtime queue of unnamed actions. Steps append to a list, so a test
 * compares the order they ran in with the order expected. Loading begins with ProcessLoadingQueue;
 * from then on the virtual clock allows one step every two frames, which is why the tests can
 * count frames exactly.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Framework/Core/Events.h"
#include "Framework/Core/ResourceManager.h"
#include "tests/Framework/Core/CoreFixture.h"

namespace sky::test {

namespace {

using sky::LogLevel;
using sky::test::CoreFixture;

class LoadingQueueTest : public CoreFixture {
 protected:
  LoadingQueueTest() {
    resources = managers->AddComponent<ResourceManager>();
    engine.Step();  // started: the runtime queue runs from here on
  }
  // Queues a step that records its own name. The name is captured by value because the step runs
  // long after the argument is gone.
  void Queue(const std::string& name, std::vector<std::string> dependencies = {}, bool highPriority = false) {
    resources->AddToLoadingQueue([this, name] { ran.push_back(name); }, name, std::move(dependencies),
                                 highPriority);
  }
  // Gives up after 1000 frames, so a queue that never finishes shows up as a failed comparison and
  // not as a hang.
  void RunToEnd() {
    resources->ProcessLoadingQueue();
    StepUntil([this] { return resources->IsLoadingDone(); }, 1000);
  }

  ResourceManager* resources = nullptr;
  std::vector<std::string> ran;
};

TEST_F(LoadingQueueTest, StepsRunInQueueOrderUnlessADependencyIsStillQueued) {
  struct Entry {
    std::string name;
    std::vector<std::string> dependencies;
    bool highPriority = false;
  };
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    std::vector<std::string> expected;
  };
  // In the first case NotificationManager is passed over while LevelManager is queued, so
  // GemManager and LevelManager run before it. In the last, C waits for A and B, and B for A: only
  // A can start, then B, then C.
  const std::vector<Case> cases = {
      {"a dependency queued later runs first",
       {{"NotificationManager", {"LevelManager"}}, {"GemManager", {}}, {"LevelManager", {}}},
       {"GemManager", "LevelManager", "NotificationManager"}},
      {"a dependency that is not queued counts as met",
       {{"NotificationManager", {"Nowhere"}}, {"GemManager", {}}},
       {"NotificationManager", "GemManager"}},
      {"a high-priority entry queued last runs first",
       {{"AdManager", {}}, {"SessionManager", {}}, {"Analytics", {}, true}},
       {"Analytics", "AdManager", "SessionManager"}},
      {"chains wait for every named step", {{"C", {"A", "B"}}, {"B", {"A"}}, {"A", {}}}, {"A", "B", "C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one manager and one list, so each must start with an empty record.
    ran.clear();
    for (const Entry& entry : c.entries)
      Queue(entry.name, entry.dependencies, entry.highPriority);
    RunToEnd();
    EXPECT_EQ(ran, c.expected);
    EXPECT_TRUE(resources->QueuedNames().empty());
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(LoadingQueueTest, OneStepEveryTwoFramesAndTheProgressFollows) {
  // Before processing starts an empty queue reports 0; once processed it reports 1, as the test of
  // the empty queue shows.
  EXPECT_EQ(resources->GetLoadingProgress(), 0.0f);  // nothing queued
  for (int i = 0; i < 8; ++i)
    Queue("Step" + std::to_string(i));
  resources->ProcessLoadingQueue();
  // The first step runs when processing starts, the next one two frames later.
  EXPECT_EQ(resources->loadingStepsFinished, 1);
  engine.Step();
  EXPECT_EQ(resources->loadingStepsFinished, 1);
  engine.Step();
  EXPECT_EQ(resources->loadingStepsFinished, 2);
  EXPECT_EQ(resources->loadingStepCount, 8);
  // Two of eight steps: 2 / 8 = 0.25.
  EXPECT_FLOAT_EQ(resources->GetLoadingProgress(), 0.25f);
  EXPECT_FALSE(resources->IsLoadingDone());

  // Six steps are left at two frames each, so the eighth runs at the end of these 12 frames.
  engine.StepFrames(12);
  EXPECT_EQ(resources->loadingStepsFinished, 8);
  EXPECT_FALSE(resources->IsLoadingDone());  // the last step still waits out its two frames
  engine.StepFrames(2);
  EXPECT_TRUE(resources->IsLoadingDone());
  EXPECT_EQ(resources->GetLoadingProgress(), 1.0f);
}

TEST_F(LoadingQueueTest, AnEmptyQueueIsDoneAtOnce) {
  resources->ProcessLoadingQueue();
  EXPECT_TRUE(resources->IsLoadingDone());
  EXPECT_EQ(resources->GetLoadingProgress(), 1.0f);
}

TEST_F(LoadingQueueTest, AThrowingStepIsLoggedAndStillCountsAsDone) {
  Queue("Before");
  resources->AddToLoadingQueue([] { throw std::runtime_error("no save folder"); }, "Broken");
  Queue("After");
  RunToEnd();
  EXPECT_EQ(ran, (std::vector<std::string>{"Before", "After"}));
  // The step that threw is counted too; otherwise the progress could not reach its end.
  EXPECT_EQ(resources->loadingStepsFinished, 3);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no save folder"));
}

TEST_F(LoadingQueueTest, ACycleRepeatsTheErrorEveryTwoFramesAndNeverFinishes) {
  Queue("Free");
  Queue("A", {"B"});
  Queue("B", {"A"});
  resources->ProcessLoadingQueue();
  // The first attempt after "Free" comes two frames later and finds A and B waiting for each
  // other, which gives the first error.
  engine.StepFrames(2);  // "Free" ran first; from here on nothing can
  const int errorsBefore = Count(LogLevel::Error, "Loop dependecies detected!");
  EXPECT_EQ(errorsBefore, 1);
  engine.StepFrames(20);
  // 20 more frames hold 10 attempts, each logging once.
  EXPECT_EQ(Count(LogLevel::Error, "Loop dependecies detected!"), errorsBefore + 10);
  EXPECT_EQ(ran, (std::vector<std::string>{"Free"}));
  EXPECT_FALSE(resources->IsLoadingDone());
  EXPECT_LT(resources->GetLoadingProgress(), 1.0f);
}

TEST_F(LoadingQueueTest, AStepMayQueueMoreStepsWithoutShiftingItself) {
  resources->AddToLoadingQueue(
      [this] {
        ran.push_back("First");
        // The front insertion moves "First" back in the queue. If the finished step were then
        // removed by its old position, "Urgent" would be dropped and "First" run again.
        Queue("Urgent", {}, true);  // to the front while "First" is being run
      },
      "First");
  Queue("Second");
  RunToEnd();
  EXPECT_EQ(ran, (std::vector<std::string>{"First", "Urgent", "Second"}));
}

TEST_F(LoadingQueueTest, TheRuntimeQueueRunsOneActionPerTwoFramesSwallowsFailuresAndEmptiesAtEnd) {
  std::vector<int> done;
  resources->AddToRuntimeQueue([&] { done.push_back(1); });
  resources->AddToRuntimeQueue([] { throw std::runtime_error("ignored"); });
  resources->AddToRuntimeQueue([&] { done.push_back(3); });
  resources->AddToRuntimeQueue([&] { done.push_back(4); });
  // Waits for the first action instead of assuming a frame for it; the counts below start from
  // there.
  StepUntil([&] { return !done.empty(); }, 10);
  engine.StepFrames(2);
  // Two frames later the throwing action has been used up as well, leaving two of the four.
  EXPECT_EQ(resources->RuntimeQueueLength(), 2u);
  engine.StepFrames(2);
  EXPECT_EQ(done, (std::vector<int>{1, 3}));
  // Unlike a loading step, a runtime action that throws leaves neither an error nor a warning.
  EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0) << log.Dump();

  // Discards the fourth action, which has not run yet.
  EventManager::Raise<Events::Core::End>();
  EXPECT_EQ(resources->RuntimeQueueLength(), 0u);
  // Time enough for three more actions, so a surviving one would have added its 4.
  engine.StepFrames(6);
  EXPECT_EQ(done, (std::vector<int>{1, 3}));
}

TEST_F(LoadingQueueTest, WithoutAResourceManagerAStepRunsAtOnceWithAWarning) {
  sky::Component::Destroy(resources);
  engine.Step();
  // Hides the fixture's list of the same name.
  bool ran = false;
  // The static call runs the step itself when there is no manager, so the caller's work is not
  // lost.
  ResourceManager::Queue([&] { ran = true; }, "Lonely");
  EXPECT_TRUE(ran);
  EXPECT_TRUE(log.ContainsExact(LogLevel::Warning,
                                "There is no ResourceManager: loading step \"Lonely\" runs at once"));
}

}  // namespace

}  // namespace sky::test
