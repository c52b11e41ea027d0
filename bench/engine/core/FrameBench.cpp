// Cost of the frame loop itself: 10,000 active objects whose components each do a little work per update,
// and the same with a routine per object.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"

namespace sky::bench {

namespace {

class Spinner : public sky::Component {
 public:
  // At the benchmark's 1/60 s clock this adds 1.5 per frame.
  void Update() override { angle += sky::Time::deltaTime() * 90.0f; }
  float angle = 0;
};

class Waiter : public sky::Component {
 public:
  // Never finishes: each resume counts one tick and suspends until the next frame, so the cost
  // measured is one resume per object per frame.
  sky::Routine Loop() {
    for (;;) {
      ++ticks;
      co_await sky::NextFrame();
    }
  }
  int ticks = 0;
};

void BM_FrameWithTenThousandUpdates(benchmark::State& state) {
  sky::Engine engine;
  engine.UseVirtualClock(1.0f / 60.0f);
  for (int i = 0; i < 10'000; ++i)
    sky::GameObject::Create("Spinner")->AddComponent<Spinner>();
  // One untimed frame, so that any first-frame work for the new objects stays out of the
  // measurement.
  engine.Step();
  for (auto _ : state)
    engine.Step();
  // Counts objects, not frames; the figure must match the creation loop above.
  state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(BM_FrameWithTenThousandUpdates)->Unit(benchmark::kMicrosecond);

void BM_FrameWithTenThousandRoutines(benchmark::State& state) {
  sky::Engine engine;
  engine.UseVirtualClock(1.0f / 60.0f);
  for (int i = 0; i < 10'000; ++i) {
    Waiter* waiter = sky::GameObject::Create("Waiter")->AddComponent<Waiter>();
    waiter->StartRoutine(waiter->Loop());
  }
  engine.Step();
  for (auto _ : state)
    engine.Step();
  state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(BM_FrameWithTenThousandRoutines)->Unit(benchmark::kMicrosecond);

// The baseline for the two benchmarks above: an engine to which no objects are added, left on its
// default clock.
void BM_EmptyFrame(benchmark::State& state) {
  sky::Engine engine;
  for (auto _ : state)
    engine.Step();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kNanosecond);

}  // namespace

}  // namespace sky::bench

BENCHMARK_MAIN();
