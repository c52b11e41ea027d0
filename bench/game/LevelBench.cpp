// The level's budget on the real scenes, headless, on the first, a middle and the last template: one frame of
// a full race (the bot, every opponent, every block), building a level, and both again after the level has
// been rebuilt a dozen times in one process, where anything a build leaves behind would show. Each
// benchmark boots the game afresh, so repetitions measure the same frames.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>

#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/SceneTransitionManager.h"
#include "bench/support/BenchLevel.h"
#include "engine/nav/NavigationModule.h"
#include "game/Flow/GameManager.h"
#include "game/Islands/LevelPool.h"
#include "game/Level/LevelGenerator.h"
#include "tests/support/RaceRun.h"

namespace sky::bench {

namespace {

using sky::test::BootIntoRace;
using sky::test::TestApp;

constexpr int MAPS[] = {1, 15, 30};
constexpr int REBUILDS = 12;
constexpr int RACE_FRAMES = 2000;

bool LevelReady() {
  return LevelGenerator::instance && LevelGenerator::instance->IsLevelReady();
}

bool Playing() {
  return GameManager::CurrentState() == GameManager::State::PLAYING;
}

// Boots on `map` and steps until it waits for the tap that starts it: nothing of the level runs yet.
std::unique_ptr<TestApp> BootReadyToPlay(int map) {
  sky::app::AppOptions options;
  options.level = map;
  options.seed = 1;
  auto app = std::make_unique<TestApp>(options);
  if (!app->Boot()) return nullptr;
  if (!StepUntil(*app, [] {
        return GameManager::CurrentState() == GameManager::State::READY_TO_PLAY && LevelReady();
      }))
    return nullptr;
  return app;
}

// Builds a level as a load of the level sequence does: the old one torn down, the template instantiated, the
// Init that follows the load (the opponents' colours), the navigation bake and the block layout over the
// frames of the settling physics steps.
bool BuildLevel(TestApp& app, int map) {
  EventManager::Raise(Events::Progression::LoadLevel(LevelType::COMMON, map));
  EventManager::Raise<Events::Core::Init>();
  return StepUntil(app, LevelReady);
}

// The restart a player gets by tapping after the end: the scene transition builds the level again and the
// bot taps to play.
bool RestartIntoPlay(TestApp& app) {
  SceneTransitionManager* transitions = SceneTransitionManager::instance.Get();
  if (transitions == nullptr) return false;
  if (!StepUntil(app, [transitions] { return !transitions->IsTransitionRunning(); })) return false;
  transitions->RestartGameScene();
  return StepUntil(app, [] { return !Playing(); }) && StepUntil(app, Playing);
}

// The heap in use, glibc's count with mapped blocks included.
double HeapMegabytes() {
  const struct mallinfo2 heap = mallinfo2();
  return static_cast<double>(heap.uordblks + heap.hblkhd) / 1e6;
}

// Scene objects, idle copies under the level pool, the heap grown since the boot of this benchmark's game
// and the last bake: what must stay flat however often the level is rebuilt.
void ReportLevelCounters(benchmark::State& state, TestApp& app, double heapAtBoot) {
  state.counters["objects"] = static_cast<double>(app.engine().ObjectCount());
  state.counters["heapSinceBootMB"] = HeapMegabytes() - heapAtBoot;
  if (LevelPool* pool = LevelPool::instance.Get())
    state.counters["poolObjects"] = static_cast<double>(pool->transform().childCount());
  if (sky::NavigationModule* navigation = sky::NavigationModule::Current())
    state.counters["bakeMs"] = navigation->Stats().bakeMilliseconds;
}

// Race frames: the bot collecting and building, the opponents gathering, building and climbing. A race that
// ends before the frames are done is restarted as a player would, so every measured frame is one of play on
// the same template.
void RaceFrames(benchmark::State& state, int map, int restartsBefore) {
  auto app = BootIntoRace(map, 1, false);
  const double heapAtBoot = HeapMegabytes();
  for (int i = 0; app && i < restartsBefore; ++i)
    if (!RestartIntoPlay(*app)) app.reset();
  if (!app) {
    state.SkipWithError("the game did not reach play");
    return;
  }
  for (auto _ : state) {
    if (!Playing()) {
      state.PauseTiming();
      const bool restarted = RestartIntoPlay(*app);
      state.ResumeTiming();
      if (!restarted) {
        state.SkipWithError("the game did not reach play again");
        return;
      }
    }
    app->host().StepFrame();
  }
  ReportLevelCounters(state, *app, heapAtBoot);
}

void BM_RaceFrame(benchmark::State& state) {
  RaceFrames(state, static_cast<int>(state.range(0)), 0);
}

// The same after twelve restarts of the level in the same process.
void BM_RaceFrameRebuild12(benchmark::State& state) {
  RaceFrames(state, static_cast<int>(state.range(0)), REBUILDS);
}

// One build of the level in a process that has built it `buildsBefore` times already after the boot's own
// build: the old level of the same template torn down, the new one built.
void LevelBuild(benchmark::State& state, int map, int buildsBefore) {
  for (auto _ : state) {
    state.PauseTiming();
    auto app = BootReadyToPlay(map);
    const double heapAtBoot = HeapMegabytes();
    bool ready = app != nullptr;
    for (int i = 0; ready && i < buildsBefore; ++i)
      ready = BuildLevel(*app, map);
    if (!ready) {
      state.SkipWithError("the level was not built");
      return;
    }
    state.ResumeTiming();
    if (!BuildLevel(*app, map)) {
      state.SkipWithError("the level was not built");
      return;
    }
    state.PauseTiming();
    ReportLevelCounters(state, *app, heapAtBoot);
    app.reset();
    state.ResumeTiming();
  }
}

void BM_LevelBuild(benchmark::State& state) {
  LevelBuild(state, static_cast<int>(state.range(0)), 0);
}

// The twelfth build of the level in one process.
void BM_LevelRebuild12(benchmark::State& state) {
  LevelBuild(state, static_cast<int>(state.range(0)), REBUILDS - 1);
}

void MapArgs(benchmark::internal::Benchmark* benchmark) {
  for (int map : MAPS)
    benchmark->Arg(map);
}

BENCHMARK(BM_RaceFrame)->Apply(MapArgs)->Unit(benchmark::kMicrosecond)->Iterations(RACE_FRAMES);
BENCHMARK(BM_RaceFrameRebuild12)->Apply(MapArgs)->Unit(benchmark::kMicrosecond)->Iterations(RACE_FRAMES);
BENCHMARK(BM_LevelBuild)->Apply(MapArgs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LevelRebuild12)->Apply(MapArgs)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

}  // namespace sky::bench

BENCHMARK_MAIN();
