/*
 * Checks the queue that carries work from other threads to the main loop. Post only stores a
 * function; RunPending, or a Step of the engine that holds the queue, later runs the waiting ones
 * in the order they were posted. The engine hands its queue out as a weak pointer, so a poster
 * must lock it first.
 */
#include "engine/core/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace sky::test {

namespace {

TEST(MainThreadQueueTest, WorkPostedFromOtherThreadsRunsOnTheMainLoopInOrder) {
  sky::Engine engine;
  std::shared_ptr<sky::MainThreadQueue> queue = engine.mainThreadQueue().lock();
  ASSERT_TRUE(queue);
  std::vector<int> ran;
  std::vector<std::thread::id> threads;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i)
      queue->Post([&, i] {
        ran.push_back(i);
        threads.push_back(std::this_thread::get_id());
      });
  });
  worker.join();
  // The worker has finished by now, so an empty list proves that posting by itself runs nothing.
  EXPECT_TRUE(ran.empty());
  engine.Step();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  for (std::thread::id thread : threads)
    EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST(MainThreadQueueTest, WorkPostedWhileRunningWaitsAndAFailureStopsNothing) {
  sky::CaptureLogSink log;
  sky::ScopedLogSink scope(log);
  sky::MainThreadQueue queue;
  int later = 0, after = 0;
  queue.Post([&] { queue.Post([&] { ++later; }); });
  queue.Post([] { throw std::runtime_error("boom"); });
  queue.Post([&] { ++after; });
  // The count includes the function that threw, but not the one posted during the run, which waits
  // for the next call.
  EXPECT_EQ(queue.RunPending(), 3u);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(queue.PendingCount(), 1u);
  EXPECT_TRUE(log.Contains(sky::LogLevel::Error, "boom"));
  EXPECT_EQ(queue.RunPending(), 1u);
  EXPECT_EQ(later, 1);
}

TEST(MainThreadQueueTest, PostingAfterTheEngineIsGoneIsDropped) {
  std::weak_ptr<sky::MainThreadQueue> weak;
  {
    sky::Engine engine;
    weak = engine.mainThreadQueue();
    weak.lock()->Post([] { FAIL() << "ran after the engine was gone"; });
  }
  EXPECT_TRUE(weak.expired());
}

}  // namespace

}  // namespace sky::test
