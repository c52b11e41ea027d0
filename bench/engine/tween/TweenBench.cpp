// Cost of one frame with 1,000 running tweens: position tweens on objects, value tweens through a setter,
// and the same in sequences. Reported per frame; the first frames (start-up of each tween) are excluded.
// The allocs_per_frame counter counts heap allocations inside the measured frames: it should read 0.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenModule.h"
#include "engine/tween/Tweens.h"

namespace sky::bench {

namespace {

constexpr int TWEENS = 1000;

// Runs the measured frames and reports allocations per frame.
template <class Frame>
void MeasureFrames(benchmark::State& state, Frame&& frame) {
  long long before = sky::bench::AllocationCount();
  for (auto _ : state)
    frame();
  state.counters["allocs_per_frame"] = static_cast<double>(sky::bench::AllocationCount() - before) /
                                       static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.SetItemsProcessed(state.iterations() * TWEENS);
}

struct Scene {
  Scene() {
    engine.UseVirtualClock(1.0f / 60.0f);
    tweens = engine.AddModule<sky::TweenModule>(sky::TweenSettings{.tweenCapacity = 1200});
  }
  sky::Engine engine;
  sky::TweenModule* tweens;
};

void BM_FrameWithThousandTransformTweens(benchmark::State& state) {
  Scene scene;
  for (int i = 0; i < TWEENS; ++i) {
    sky::Transform& t = sky::GameObject::Create("Mover")->transform();
    sky::Tweens::Move(t, {static_cast<float>(i), 1, 0}, 1.0f + 0.001f * i).SetLoops(-1, sky::LoopType::Yoyo);
  }
  scene.engine.Step();
  MeasureFrames(state, [&] { scene.tweens->Update(1.0f / 60.0f, 1.0f / 60.0f); });
}
BENCHMARK(BM_FrameWithThousandTransformTweens)->Unit(benchmark::kNanosecond);

void BM_FrameWithThousandValueTweens(benchmark::State& state) {
  Scene scene;
  std::vector<float> values(TWEENS);
  for (int i = 0; i < TWEENS; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    sky::Tweens::To(
        nullptr, [v] { return *v; }, [v](float x) { *v = x; }, 1, 2)
        .SetEase(sky::Ease::InOutSine)
        .SetLoops(-1, sky::LoopType::Yoyo)
        .SetUpdate(i % 2 == 0);
  }
  scene.engine.Step();
  MeasureFrames(state, [&] { scene.tweens->Update(1.0f / 60.0f, 1.0f / 60.0f); });
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_FrameWithThousandValueTweens)->Unit(benchmark::kNanosecond);

void BM_FrameWithThousandTweensInSequences(benchmark::State& state) {
  Scene scene;
  // 250 endless sequences of four scale steps each, like breathing decorations.
  for (int i = 0; i < TWEENS / 4; ++i) {
    sky::Transform& t = sky::GameObject::Create("Breather")->transform();
    sky::Sequence seq = sky::Tweens::NewSequence();
    seq.Append(sky::Tweens::ScaleX(t, 1.05f, 0.5f))
        .Join(sky::Tweens::ScaleY(t, 0.95f, 0.5f))
        .Append(sky::Tweens::ScaleX(t, 1, 0.5f))
        .Join(sky::Tweens::ScaleY(t, 1, 0.5f))
        .SetLoops(-1);
  }
  scene.engine.Step();
  MeasureFrames(state, [&] { scene.tweens->Update(1.0f / 60.0f, 1.0f / 60.0f); });
}
BENCHMARK(BM_FrameWithThousandTweensInSequences)->Unit(benchmark::kNanosecond);

// The whole engine frame, tween step included, for comparison with the bare update above.
void BM_EngineFrameWithThousandTweens(benchmark::State& state) {
  Scene scene;
  for (int i = 0; i < TWEENS; ++i) {
    sky::Transform& t = sky::GameObject::Create("Mover")->transform();
    sky::Tweens::LocalMoveY(t, 2, 1.5f).SetLoops(-1, sky::LoopType::Yoyo).SetEase(sky::Ease::InOutSine);
  }
  scene.engine.Step();
  MeasureFrames(state, [&] { scene.engine.Step(); });
}
BENCHMARK(BM_EngineFrameWithThousandTweens)->Unit(benchmark::kNanosecond);

}  // namespace

}  // namespace sky::bench

BENCHMARK_MAIN();
