// Cost of one animation frame of a level's characters: six stick figures (19 bones each) on the game's
// controller, advanced by the module as a frame does. One iteration is one frame, so the time column reads
// ns per frame; allocs_per_frame counts heap
// allocations inside the measured frames and should read 0.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"

#include <string>
#include <vector>

#include "engine/anim/AnimationAssets.h"
#include "engine/anim/AnimationModule.h"
#include "engine/anim/Animator.h"
#include "engine/anim/StickFigureSkeleton.h"
#include "engine/core/Engine.h"
#include "engine/data/Resources.h"

namespace sky::bench {

namespace {

constexpr int FIGURES = 6;
constexpr float FRAME = 1.0f / 60.0f;

struct Level {
  Level() {
    sky::Resources::SetRoot(SKYSTAIRS_SOURCE_DIR "/assets");
    engine.UseVirtualClock(FRAME);
    module = engine.AddModule<sky::AnimationModule>();
    auto controller = sky::AnimationAssets::LoadController("Animations/StickFigure");
    if (!controller) std::abort();
    for (int i = 0; i < FIGURES; ++i) {
      sky::GameObject* root = sky::GameObject::Create("Figure" + std::to_string(i));
      sky::BuildStickFigureSkeleton(*root);
      auto* animator = root->AddComponent<sky::Animator>();
      animator->SetController(controller);
      animators.push_back(animator);
    }
  }
  sky::Engine engine;
  sky::AnimationModule* module = nullptr;
  std::vector<sky::Animator*> animators;
};

void MeasureFrames(benchmark::State& state, Level& level) {
  for (int i = 0; i < 10; ++i)  // bind and settle before measuring
    level.module->Advance(FRAME, FRAME);
  long long before = sky::bench::AllocationCount();
  for (auto _ : state)
    level.module->Advance(FRAME, FRAME);
  state.counters["allocs_per_frame"] = static_cast<double>(sky::bench::AllocationCount() - before) /
                                       static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.SetItemsProcessed(state.iterations() * FIGURES);
}

// Every figure running: one clip sampled per figure.
void BM_SixFiguresRunning(benchmark::State& state) {
  Level level;
  for (sky::Animator* animator : level.animators)
    animator->SetBool("isRunning", true);
  MeasureFrames(state, level);
}
BENCHMARK(BM_SixFiguresRunning);

// Every figure in a never-ending cross-fade from Run to Celebrate: two clips sampled and blended.
void BM_SixFiguresCrossFading(benchmark::State& state) {
  Level level;
  for (sky::Animator* animator : level.animators) {
    animator->Play("Run");
    animator->CrossFade("Celebrate", 1e9f);
  }
  MeasureFrames(state, level);
}
BENCHMARK(BM_SixFiguresCrossFading);

}  // namespace

}  // namespace sky::bench

BENCHMARK_MAIN();
