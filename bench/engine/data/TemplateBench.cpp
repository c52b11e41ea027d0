// Cost of building level-sized instances: parsing a template of 500 blocks, instantiating it, and cloning one
// block the way a pool refills.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"

namespace sky::bench {

namespace {

class BenchBlock : public sky::Component {
 public:
  sky::Color color;
  float height = 0;
  sky::Ref<sky::GameObject> stage;
  std::vector<int> neighbours;
  static void Describe(sky::FieldTable<BenchBlock>& fields);
};

// The names given here are the keys LevelText writes for each block's component, so the two must
// change together.
SKY_COMPONENT(BenchBlock, "BenchBlock") {
  fields.Add("color", &BenchBlock::color).Add("height", &BenchBlock::height);
  fields.Add("stage", &BenchBlock::stage).Add("neighbours", &BenchBlock::neighbours);
}

constexpr int BLOCK_COUNT = 500;

// Builds the template as JSON text: a root with two children, "Stage" and "Blocks", the latter
// holding all the blocks.
std::string LevelText() {
  sky::Json blocks = sky::Json::array();
  for (int i = 0; i < BLOCK_COUNT; ++i) {
    // Integer division lays the blocks out in rows of ten: block 123 gets position (3, 0, 12),
    // rotation 270 about y and neighbours 122 and 124. The first and last blocks get -1 and 500,
    // which match no block; they are stored as plain numbers.
    blocks.push_back({{"name", "Block" + std::to_string(i)},
                      {"position", {i % 10, 0, i / 10}},
                      {"rotation", {0, i % 4 * 90, 0}},
                      {"components",
                       {{{"type", "BenchBlock"},
                         {"color", "#FF8800"},
                         {"height", 0.25},
                         {"stage", "Stage"},
                         {"neighbours", {i - 1, i + 1}}}}}});
  }
  sky::Json level = {
      {"name", "Level"},
      {"children", {{{"name", "Stage"}, {"layer", 3}}, {{"name", "Blocks"}, {"children", blocks}}}}};
  return level.dump();
}

void BM_ParseLevelTemplate(benchmark::State& state) {
  // Built once outside the loop, so only the parsing is timed.
  std::string text = LevelText();
  for (auto _ : state)
    benchmark::DoNotOptimize(sky::Resources::LoadFromText(text, "Bench/Level"));
  state.SetItemsProcessed(state.iterations() * BLOCK_COUNT);
}
BENCHMARK(BM_ParseLevelTemplate)->Unit(benchmark::kMicrosecond);

void BM_InstantiateLevelTemplate(benchmark::State& state) {
  sky::Engine engine;
  auto level = sky::Resources::LoadFromText(LevelText(), "Bench/Level");
  for (auto _ : state) {
    sky::GameObject* instance = sky::Resources::Instantiate(*level);
    // Destroying the instance is kept off the clock, yet done every iteration so that copies do
    // not pile up in the engine.
    state.PauseTiming();
    engine.DestroyImmediate(instance);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * BLOCK_COUNT);
}
BENCHMARK(BM_InstantiateLevelTemplate)->Unit(benchmark::kMicrosecond);

// Copies a live object from an instantiated level, not a parsed template. The path to Block7
// depends on the names LevelText gives. One iteration is one block, so the time reads as cost per
// clone.
void BM_CloneBlock(benchmark::State& state) {
  sky::Engine engine;
  auto level = sky::Resources::LoadFromText(LevelText(), "Bench/Level");
  sky::GameObject* instance = sky::Resources::Instantiate(*level);
  sky::GameObject& block = instance->transform().Find("Blocks/Block7")->gameObject();
  for (auto _ : state) {
    sky::GameObject* copy = sky::Resources::Instantiate(block);
    state.PauseTiming();
    engine.DestroyImmediate(copy);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CloneBlock)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace sky::bench

BENCHMARK_MAIN();
