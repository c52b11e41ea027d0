// The cost of knock-downs: one frame (a single physics step) of six characters standing on an island, and
// the same frame with five of them thrown about as ragdolls, tumbling and landing. Thrown figures that
// get up are knocked again between measured frames, so nearly every frame measured has five in the air or
// on the ground limp.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Framework/Core/CRandom.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/FrameworkTypes.h"
#include "Framework/Progression/ProgressionTypes.h"
#include "engine/anim/AnimationModule.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/LayerNames.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/nav/NavigationTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderTypes.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiTypes.h"
#include "game/Characters/NonPlayerCharacter.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Characters/RagdollController.h"
#include "game/Flow/GameManager.h"
#include "game/GameTypes.h"
#include "game/Islands/LevelStage.h"
#include "game/Level/LevelGenerator.h"
#include "tests/support/GameArranger.h"
#include "tests/support/GameData.h"

namespace sky::bench {

namespace {

// Builds a small world of one player and five opponents without booting a full level, then times
// single engine steps in it. Both benchmarks construct a fresh world outside the timed loop and
// give up with an error if any character is missing. The standing case only steps; the ragdoll
// case also checks before each step how many opponents are limp, and knocks the standing ones
// again with the timer paused. The opponents and their start places sit in two parallel lists,
// which the knock relies on.
constexpr float STEP = 0.02f;
constexpr int OPPONENTS = 5;
constexpr int SETTLE_FRAMES = 10;

std::string SourcePath(const std::string& relative) {
  return std::string(SKYSTAIRS_SOURCE_DIR) + "/" + relative;
}

// An island with the player in the middle and five opponents in a ring around it, on a virtual clock of
// one physics step per frame, with the modules a level uses for its characters.
class RagdollWorld {
 public:
  // The order matters: the data, clock and modules come first, then the managers and the stage,
  // and the characters last. Animators join the current engine's animation module when they are
  // enabled, so that module has to exist before a character is created.
  RagdollWorld() {
    ok_ = sky::test::PrepareGameData();
    sky::Screen::SetSize(576, 1280);
    sky::Resources::SetRoot(SourcePath("assets"));
    engine_.UseVirtualClock(STEP);
    engine_.AddModule<sky::InputModule>();
    engine_.AddModule<sky::ui::UiModule>();
    engine_.AddModule<sky::PhysicsModule>();
    engine_.AddModule<sky::TweenModule>();
    engine_.AddModule<sky::AnimationModule>();
    // A fixed seed makes both benchmarks start from the same sequence of CRandom draws.
    Utils::CRandom::Seed(1);

    sky::GameObject::Create("Bus")->AddComponent<EventManager>();
    sky::GameObject* managers = sky::GameObject::Create("Managers");
    managers->SetActive(false);
    generator_ = managers->AddComponent<LevelGenerator>();
    // The static instance pointers are set by hand here, on an object already made inactive, and
    // the playing state is forced below instead of being reached through the game's flow.
    LevelGenerator::instance = generator_;
    GameManager* game = managers->AddComponent<GameManager>();
    GameManager::instance = game;
    sky::test::GameArranger::SetState(*game, GameManager::State::PLAYING);

    sky::GameObject* stageObject = sky::GameObject::Create("Stage0");
    auto* stage = stageObject->AddComponent<LevelStage>();
    // One for each character: 5 opponents and the player make 6.
    stage->inputCraftablesCount = OPPONENTS + 1;
    stage->collectiblesParent = sky::GameObject::Create("Collectibles", &stageObject->transform());
    sky::GameObject* ground = sky::GameObject::Create("Ground", &stageObject->transform());
    ground->SetLayer(sky::PhysicsLayers::NameToLayer("Ground"));
    // The box is 1 high and centred at -0.5, so its top lies at y = 0, the height at which the
    // characters are placed.
    ground->transform().SetLocalPosition({0, -0.5f, 0});
    ground->AddComponent<sky::BoxCollider>()->SetSize({60, 1, 60});
    generator_->Race().stages.emplace_back(stage);

    sky::GameObject* player = sky::Resources::Instantiate(sky::TemplateRef("Characters/Player"),
                                                          sky::Vector3{}, sky::Quaternion::Identity());
    ok_ = ok_ && player != nullptr;
    if (player != nullptr) generator_->Race().player = player->GetComponent<PlayerCharacter>();
    for (int i = 0; i < OPPONENTS; ++i) {
      // Five steps of 72 degrees close the circle. For i = 1, the place is about (2.38, 0, 0.77),
      // 2.5 from the player.
      const float angle = 72.0f * static_cast<float>(i) * sky::Mathf::DEG_TO_RAD;
      const sky::Vector3 at{2.5f * std::sin(angle), 0, 2.5f * std::cos(angle)};
      sky::GameObject* object = sky::Resources::Instantiate(sky::TemplateRef("Characters/NonPlayer"), at,
                                                            sky::Quaternion::Identity());
      ok_ = ok_ && object != nullptr;
      // Skipping both lists together keeps each index pointing at the same opponent and place; the
      // short list then also makes ok() false.
      if (object == nullptr) continue;
      auto* opponent = object->GetComponent<NonPlayerCharacter>();
      generator_->Race().nonPlayers.emplace_back(opponent);
      opponents_.push_back(opponent);
      places_.push_back(at);
    }
    // Ten steps of 0.02 s let 0.2 s of game time pass before anything is measured.
    for (int frame = 0; frame < SETTLE_FRAMES; ++frame)
      engine_.Step();
  }

  [[nodiscard]] bool ok() const { return ok_ && opponents_.size() == OPPONENTS; }
  void Step() { engine_.Step(); }

  // Throws every opponent that stands again back onto its place and away from the middle.
  int KnockStandingOpponents() {
    int knocked = 0;
    for (size_t i = 0; i < opponents_.size(); ++i) {
      NonPlayerCharacter* opponent = opponents_[i].Get();
      if (opponent == nullptr || opponent->IsRagdolled()) continue;
      // Going back to the start place before each throw keeps repeated knocks from carrying a
      // figure further and further out.
      opponent->transform().SetPosition(places_[i]);
      opponent->SetKnockDown(sky::Vector3{});
      ++knocked;
    }
    return knocked;
  }

  // Counts only figures whose controller is in the RAGDOLLED state, a separate test from the
  // IsRagdolled() used when knocking. A count below five therefore need not mean that the next
  // knock finds someone to throw.
  [[nodiscard]] int Ragdolled() const {
    int count = 0;
    for (const sky::Ref<NonPlayerCharacter>& opponent : opponents_)
      if (opponent && opponent->GetRagdollController() &&
          opponent->GetRagdollController()->ragdollState == RagdollController::RagdollState::RAGDOLLED)
        ++count;
    return count;
  }

 private:
  // Members are destroyed in reverse order, so the engine goes while the log sink is still
  // installed, and the sink outlives the scope that refers to it.
  sky::CaptureLogSink log_;
  sky::ScopedLogSink logScope_{log_};
  sky::Engine engine_;
  LevelGenerator* generator_ = nullptr;
  std::vector<sky::Ref<NonPlayerCharacter>> opponents_;
  std::vector<sky::Vector3> places_;
  bool ok_ = false;
};

void BM_FrameSixCharactersStanding(benchmark::State& state) {
  auto world = std::make_unique<RagdollWorld>();
  if (!world->ok()) {
    state.SkipWithError("the characters could not be built");
    return;
  }
  for (auto _ : state)
    world->Step();
}
// The fixed count makes each run cover 1000 steps, or 20 s of game time, the same as the ragdoll
// case.
BENCHMARK(BM_FrameSixCharactersStanding)->Unit(benchmark::kMicrosecond)->Iterations(1000);

void BM_FrameSixCharactersFiveRagdolled(benchmark::State& state) {
  auto world = std::make_unique<RagdollWorld>();
  if (!world->ok()) {
    state.SkipWithError("the characters could not be built");
    return;
  }
  world->KnockStandingOpponents();
  int64_t limpFrames = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    if (world->Ragdolled() < OPPONENTS) {
      // Putting figures back and throwing them is set-up work, so it stays out of the measured
      // time; the step that follows is timed.
      state.PauseTiming();
      world->KnockStandingOpponents();
      state.ResumeTiming();
    }
    world->Step();
    limpFrames += world->Ragdolled();
    ++frames;
  }
  // The average number of limp opponents after a step, to show how far the run held its intended
  // load: 4900 over 1000 frames reports 4.9. The guard avoids dividing by zero when no frame ran.
  state.counters["ragdolls"] = frames > 0 ? static_cast<double>(limpFrames) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_FrameSixCharactersFiveRagdolled)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace

}  // namespace sky::bench

BENCHMARK_MAIN();
