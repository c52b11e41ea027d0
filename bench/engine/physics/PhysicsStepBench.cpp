// One physics step of a level-sized scene: 400 static or kinematic colliders (island floors, bridge pieces
// with blockers, a grid of kinematic blocks with pick-up triggers), 6 character controllers running with
// their pick-up triggers, 60 dynamic blocks and 6 ragdolls lying at rest. Each iteration is one frame of
// exactly one physics step, so the time per iteration is the cost of a step (plus the end-of-frame sync).
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/RagdollBuilder.h"

namespace sky::bench {

namespace {

using namespace sky;

// Runs in a circle around its start, with gravity, as the player does.
class Runner final : public Component {
 public:
  void FixedUpdate() override {
    auto* controller = gameObject().GetComponent<CharacterController>();
    angle += 0.1f;  // a circle of radius 2.5 at 0.25 per step
    if (controller->isGrounded() && velocityY < 0) velocityY = -5;
    velocityY -= 0.5f;
    controller->Move({std::cos(angle) * 0.25f, velocityY * 0.02f, std::sin(angle) * 0.25f});
  }
  float angle = 0;
  float velocityY = 0;
};

GameObject* Place(const char* name, Vector3 position, const char* layer, Transform* parent = nullptr) {
  GameObject* object = GameObject::Create(name, parent);
  object->SetLayer(PhysicsLayers::NameToLayer(layer));
  object->transform().SetPosition(position);
  return object;
}

BoxCollider* AddBox(GameObject* object, Vector3 size, bool trigger = false) {
  auto* box = object->AddComponent<BoxCollider>();
  box->SetSize(size);
  box->SetIsTrigger(trigger);
  return box;
}

struct Level {
  int staticOrKinematic = 0;
};

Level BuildLevel() {
  Level level;
  // Three islands of 8 x 8 floor tiles: 192 static boxes.
  for (int island = 0; island < 3; ++island)
    for (int x = 0; x < 8; ++x)
      for (int z = 0; z < 8; ++z) {
        AddBox(Place("Tile", {x * 2.0f - 7, -0.5f + island * 3.0f, z * 2.0f + island * 30.0f}, "Ground"),
               {2, 1, 2});
        ++level.staticOrKinematic;
      }
  // Two bridges of 20 pieces between the islands, each piece with its blocker: 80.
  for (int bridge = 0; bridge < 2; ++bridge)
    for (int piece = 0; piece < 20; ++piece) {
      Vector3 at{0, bridge * 3.0f + piece * 0.15f, 16.0f + bridge * 30.0f + piece * 0.7f};
      AddBox(Place("Piece", at, "BridgePiece"), {2, 0.2f, 0.7f});
      AddBox(Place("Blocker", at + Vector3{0, 1, 0.3f}, "Blocker"), {2, 2, 0.05f});
      level.staticOrKinematic += 2;
    }
  // A grid of 128 blocks on kinematic bodies, each a pick-up trigger, on the first island.
  for (int x = 0; x < 16; ++x)
    for (int z = 0; z < 8; ++z) {
      GameObject* block = Place("Block", {x * 0.9f - 7, 0.26f, z * 1.8f + 0.5f}, "Collectible");
      AddBox(block, {0.5f, 0.5f, 0.5f}, true);
      block->AddComponent<Rigidbody>()->SetIsKinematic(true);
      ++level.staticOrKinematic;
    }
  // 60 dropped blocks, dynamic, on the second island.
  for (int i = 0; i < 60; ++i) {
    GameObject* block =
        Place("Dropped", {(i % 10) * 1.2f - 6, 3.5f + (i / 10) * 0.6f, 31 + (i / 10) * 1.5f}, "Collectible");
    AddBox(block, {0.5f, 0.5f, 0.5f});
    block->AddComponent<Rigidbody>();
  }
  // Six ragdolls on the third island.
  for (int i = 0; i < 6; ++i)
    sky::test::BuildRagdoll({i * 2.0f - 5, 6.2f, 64});
  return level;
}

void AddRunners() {
  for (int i = 0; i < 6; ++i) {
    GameObject* runner = Place("Runner", {i * 2.0f - 5, 0.05f, 4}, "Character");
    auto* controller = runner->AddComponent<CharacterController>();
    controller->SetRadius(0.4f);
    controller->SetHeight(1.8f);
    controller->SetCenter({0, 0.9f, 0});
    runner->AddComponent<Runner>();
    // The pick-up trigger the character carries.
    AddBox(Place("Collector", {i * 2.0f - 5, 0.5f, 4}, "Trigger", &runner->transform()), {1, 1, 1}, true);
  }
}

void BM_LevelPhysicsStep(benchmark::State& state) {
  PhysicsLayers::LoadFile(std::string(SKYSTAIRS_SOURCE_DIR) + "/assets/Physics/Layers.json");
  Engine engine;
  engine.UseVirtualClock(0.02f);
  PhysicsModule* physics = engine.AddModule<PhysicsModule>();
  Level level = BuildLevel();
  // Let the dropped blocks and the ragdolls come to rest before the runners start.
  for (int i = 0; i < 400; ++i)
    engine.Step(0.02f);
  AddRunners();
  engine.Step(0.02f);
  for (auto _ : state)
    engine.Step(0.02f);
  PhysicsStats stats = physics->Stats();
  int grounded = 0;
  for (CharacterController* runner : engine.FindObjectsOfType<CharacterController>())
    grounded += runner->isGrounded();
  state.counters["runnersGrounded"] = grounded;
  state.counters["staticOrKinematic"] = level.staticOrKinematic;
  state.counters["bodies"] = stats.bodies;
  state.counters["awakeBodies"] = stats.activeBodies;
  state.counters["triggerContacts"] = stats.triggerContacts;
}
BENCHMARK(BM_LevelPhysicsStep)->Unit(benchmark::kMicrosecond);

// The queries gameplay runs every step per character: a ground sphere, a push capsule on the bones, a bridge
// ray.
void BM_CharacterQueries(benchmark::State& state) {
  PhysicsLayers::LoadFile(std::string(SKYSTAIRS_SOURCE_DIR) + "/assets/Physics/Layers.json");
  Engine engine;
  engine.UseVirtualClock(0.02f);
  engine.AddModule<PhysicsModule>();
  BuildLevel();
  for (int i = 0; i < 400; ++i)
    engine.Step(0.02f);
  const LayerMask ground = LayerMask::GetMask({"Ground"});
  const LayerMask bones = LayerMask::GetMask({"Bone"});
  const LayerMask pieces = LayerMask::GetMask({"BridgePiece"});
  int hits = 0;
  for (auto _ : state) {
    for (int c = 0; c < 6; ++c) {
      Vector3 at{c * 2.0f - 5, 0, 4};
      hits += Physics::CheckSphere(at + Vector3{0, 0.2f, 0}, 0.35f, ground);
      hits += static_cast<int>(
          Physics::OverlapCapsule(at, at + Vector3{0, 1.7f, 0}, 0.5f, bones, QueryTriggerInteraction::Ignore)
              .size());
      hits += Physics::Raycast(at + Vector3{0, 0, -0.2f}, Vector3::Down(), 3, pieces,
                               QueryTriggerInteraction::Ignore);
    }
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * 18);
}
BENCHMARK(BM_CharacterQueries)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace sky::bench

BENCHMARK_MAIN();
