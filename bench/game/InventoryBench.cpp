// The end-of-level gem effects: a 90-gem reward burst flying into the gem counter while the counter counts
// up, the frames of a level in play, headless and in a window. Range 1 keeps a burst in flight at every
// frame (a new one starts as soon as the last is gone), range 0 is the same level without, so the
// difference is what the effects cost a frame. Counters: the gems in flight per frame on average, and the
// UI vertices of the last frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "Framework/CommonUI/InventoryEffectsManager.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "app/AppHost.h"
#include "bench/support/BenchLevel.h"
#include "engine/ui/UiModule.h"
#include "game/Flow/GameManager.h"
#include "tests/support/TestApp.h"

namespace sky::bench {

namespace {

constexpr int BURST_GEMS = 90;
// A reward button's place in a 576 x 1280 screen: the lower middle, as far from the counter as they come.
constexpr sky::Vector3 REWARD_BUTTON{288, 330, 0};

// Starts a reward burst when none is in flight; the gems in flight now.
int KeepBurstInFlight() {
  const InventoryEffectsManager* effects = InventoryEffectsManager::instance.Get();
  if (effects == nullptr) return 0;
  if (effects->availableGemEffectCount() == effects->gemEffects().size()) {
    EventManager::Raise(Events::Progression::AddGems(BURST_GEMS));
    EventManager::Raise(Events::UI::AddGemParticlesWorld(REWARD_BUTTON, BURST_GEMS));
  }
  int live = 0;
  for (const GemParticleEffect& effect : effects->gemEffects())
    live += int(effect.particles.size());
  return live;
}

void BM_GemBurstFrameHeadless(benchmark::State& state) {
  sky::app::AppOptions options;
  options.level = 1;
  options.seed = 1;
  options.autoplayIdle = true;
  sky::test::TestApp app(options);
  if (!app.Boot() || !StepUntil([&] { app.host().StepFrame(); }, InPlay))
    return state.SkipWithError("the level did not start");
  app.StepSeconds(1.5f);
  const bool bursts = state.range(0) != 0;
  double live = 0;
  for (auto _ : state) {
    if (bursts) live += KeepBurstInFlight();
    app.host().StepFrame();
  }
  state.counters["gems_in_flight"] = live / double(state.iterations());
}
BENCHMARK(BM_GemBurstFrameHeadless)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(600);

// In a window (a display is needed: run under xvfb-run): the same frames drawn and presented.
void BM_GemBurstFrameInWindow(benchmark::State& state) {
  const char* whyNot = nullptr;
  std::unique_ptr<WindowedLevel> level = BootWindowedLevel(whyNot);
  if (!level) return state.SkipWithError(whyNot);
  sky::app::AppHost& host = *level->host;
  const bool bursts = state.range(0) != 0;
  double live = 0;
  for (auto _ : state) {
    if (bursts) live += KeepBurstInFlight();
    host.StepFrame();
  }
  state.counters["gems_in_flight"] = live / double(state.iterations());
  if (sky::ui::UiModule* ui = sky::ui::UiModule::Current())
    state.counters["ui_vertices"] = double(ui->drawList().vertices.size());
}
BENCHMARK(BM_GemBurstFrameInWindow)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

}  // namespace sky::bench

BENCHMARK_MAIN();
