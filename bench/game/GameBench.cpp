// Whole-game costs on the real scenes, headless: one frame of a level in play, building a level, and start-up
// to the first frame a player can tap.
#include <benchmark/benchmark.h>

#include <memory>

#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Progression/LevelManager.h"
#include "game/Bot/AutoplayBot.h"
#include "game/Flow/GameManager.h"
#include "game/Level/LevelGenerator.h"
#include "tests/support/TestApp.h"

namespace sky::bench {

namespace {

constexpr int STEP_CAP = 60 * 60;

bool LevelReadyToPlay() {
  return GameManager::CurrentState() == GameManager::State::READY_TO_PLAY && LevelGenerator::instance &&
         LevelGenerator::instance->IsLevelReady();
}

// Boots the game and steps until `done` holds (or a minute of game time has passed).
template <class Done>
bool StepUntil(sky::test::TestApp& app, Done done) {
  for (int i = 0; i < STEP_CAP; ++i) {
    if (done()) return true;
    app.host().StepFrame();
  }
  return done();
}

std::unique_ptr<sky::test::TestApp> BootLevel(int level, bool autoplay) {
  sky::app::AppOptions options;
  options.level = level;
  options.seed = 1;
  options.autoplay = autoplay;
  auto app = std::make_unique<sky::test::TestApp>(options);
  if (!app->Boot()) return nullptr;
  StepUntil(*app, [] {
    return LevelReadyToPlay() && LevelManager::instance &&
           LevelManager::instance->GetCommonLevelNumber() == 1;
  });
  return app;
}

// One frame of Map1 while the bot plays: the player running, collecting and building, every block laid out,
// the opponents standing. Restarts the level whenever it ends so every measured frame is a playing one.
void BM_Map1FrameInPlay(benchmark::State& state) {
  auto app = BootLevel(1, true);
  if (!app) {
    state.SkipWithError("the game did not boot");
    return;
  }
  // The bot taps on after each end, so the level restarts and play goes on.
  if (AutoplayBot* bot = app->host().autoplayBot()) bot->continueAfterEnd = true;
  StepUntil(*app, [] { return GameManager::CurrentState() == GameManager::State::PLAYING; });
  for (auto _ : state) {
    if (GameManager::CurrentState() != GameManager::State::PLAYING) {
      state.PauseTiming();
      StepUntil(*app, [] { return GameManager::CurrentState() == GameManager::State::PLAYING; });
      state.ResumeTiming();
    }
    app->host().StepFrame();
  }
}
BENCHMARK(BM_Map1FrameInPlay)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// Building Map1 again: destroying the old level, loading the template, the navigation bake, placing the
// characters and laying out every block (the frames of its five settling physics steps included).
void BM_Map1LevelBuild(benchmark::State& state) {
  auto app = BootLevel(1, false);
  if (!app) {
    state.SkipWithError("the game did not boot");
    return;
  }
  for (auto _ : state) {
    EventManager::Raise(Events::Progression::LoadLevel(LevelType::COMMON, 1));
    StepUntil(*app, [] { return LevelGenerator::instance && LevelGenerator::instance->IsLevelReady(); });
  }
}
BENCHMARK(BM_Map1LevelBuild)->Unit(benchmark::kMillisecond)->Iterations(20);

// From a cold start (startup scene, loading queue, game scene, first level) to the first frame that accepts
// the tap that starts the level.
void BM_StartUpToFirstInteractiveFrame(benchmark::State& state) {
  for (auto _ : state) {
    sky::test::TestApp app;
    if (!app.Boot()) {
      state.SkipWithError("the game did not boot");
      return;
    }
    StepUntil(app, LevelReadyToPlay);
  }
}
BENCHMARK(BM_StartUpToFirstInteractiveFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

}  // namespace sky::bench

BENCHMARK_MAIN();
