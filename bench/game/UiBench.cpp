// The UI's share of a level frame with the HUD up (level label, progress bar, in-level buttons, the
// extra-blocks offer, the tutorial hand), headless and in a window: the layout pass, the draw list, and in a
// window the whole frame with the HUD drawn against the same frame with the canvas switched off.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "Framework/Core/UiManagerBase.h"
#include "app/AppHost.h"
#include "bench/support/BenchLevel.h"
#include "engine/ui/UiModule.h"
#include "game/Flow/GameManager.h"
#include "game/Level/LevelGenerator.h"
#include "tests/support/TestApp.h"

namespace sky::bench {

namespace {

bool HudUp() {
  return InPlay();
}

// A level in play with the idle bot (the player stands, so every frame shows the same HUD).
std::unique_ptr<sky::test::TestApp> HeadlessLevel() {
  sky::app::AppOptions options;
  options.level = 1;
  options.seed = 1;
  options.autoplayIdle = true;
  auto app = std::make_unique<sky::test::TestApp>(options);
  if (!app->Boot()) return nullptr;
  if (!StepUntil([&] { app->host().StepFrame(); }, HudUp)) return nullptr;
  app->StepSeconds(1.5f);  // the in-level buttons have faded and popped in
  return app;
}

void BM_HudLayoutHeadless(benchmark::State& state) {
  auto app = HeadlessLevel();
  sky::ui::UiModule* ui = sky::ui::UiModule::Current();
  if (!app || !ui) return state.SkipWithError("the level did not start");
  for (auto _ : state)
    ui->UpdateLayout();
}
BENCHMARK(BM_HudLayoutHeadless)->Unit(benchmark::kMicrosecond);

void BM_HudDrawListHeadless(benchmark::State& state) {
  auto app = HeadlessLevel();
  sky::ui::UiModule* ui = sky::ui::UiModule::Current();
  if (!app || !ui) return state.SkipWithError("the level did not start");
  size_t vertices = 0;
  for (auto _ : state)
    vertices = ui->BuildDrawList().vertices.size();
  state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_HudDrawListHeadless)->Unit(benchmark::kMicrosecond);

// In a window (a display is needed: run under xvfb-run): the whole frame, rendering included, with the HUD
// (range 1) and without it (range 0); the difference is what the UI costs a drawn frame.
void BM_LevelFrameInWindow(benchmark::State& state) {
  const char* whyNot = nullptr;
  std::unique_ptr<WindowedLevel> level = BootWindowedLevel(whyNot);
  if (!level) return state.SkipWithError(whyNot);
  sky::app::AppHost& host = *level->host;
  sky::UiManagerBase* main = sky::UiManagerBase::Main();
  if (main && main->canvas()) main->canvas()->SetEnabled(state.range(0) != 0);
  for (auto _ : state)
    host.StepFrame();
}
BENCHMARK(BM_LevelFrameInWindow)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

}  // namespace sky::bench

BENCHMARK_MAIN();
