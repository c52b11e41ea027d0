// Navigation costs of one level: baking the three-island level, and one crowd step with six opponents
// walking it (and the player's obstacle among them).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMemory.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavigationModule.h"
#include "tests/engine/nav/NavTestLevels.h"

namespace sky {
namespace {

using test::BoxShape;
using test::GeometryOf;
using test::ThreeIslandLevel;

// Joins islands and bridges into one geometry, so a single source describes the whole walkable
// level.
NavMeshSource ThreeIslandSource() {
  std::vector<BoxShape> all = ThreeIslandLevel::Islands();
  for (const BoxShape& box : ThreeIslandLevel::Bridges())
    all.push_back(box);
  return {GeometryOf(all), {}};
}

void BM_BakeThreeIslandLevel(benchmark::State& state) {
  Engine engine;
  auto* nav = engine.AddModule<NavigationModule>();
  const NavMeshSource source = ThreeIslandSource();
  const uint64_t id = nav->AddSource(source);
  // Cleared just before the loop so that the peak reported below comes from the measured bakes,
  // not from anything earlier in the process.
  ResetNavMemoryPeaks();
  for (auto _ : state) {
    // The source is handed in again on every pass to give EnsureBuilt a mesh to bake; without it,
    // later passes would have nothing new to build.
    nav->ReplaceSource(id, source);
    benchmark::DoNotOptimize(nav->EnsureBuilt());
  }
  const NavMeshStats stats = nav->Stats();
  const NavMemoryUsage memory = GetNavMemoryUsage();
  state.counters["polygons"] = stats.polygons;
  state.counters["meshKiB"] = static_cast<double>(memory.meshBytes) / 1024.0;
  state.counters["bakePeakKiB"] = static_cast<double>(memory.bakePeakBytes) / 1024.0;
}
BENCHMARK(BM_BakeThreeIslandLevel)->Unit(benchmark::kMillisecond);

// Six agents run from the first island to the last and back; state.range(0) says whether a moving obstacle
// (the player) crosses their way.
void BM_CrowdStepSixAgents(benchmark::State& state) {
  Engine engine;
  engine.UseVirtualClock(0.02f);
  auto* nav = engine.AddModule<NavigationModule>();
  (void)nav->AddSource(ThreeIslandSource());
  std::vector<NavMeshAgent*> agents;
  std::vector<Vector3> goals;
  // Starts are 1.2 apart, from x = -3 to x = 3, and each goal keeps its agent's x.
  for (int i = 0; i < 6; ++i) {
    GameObject* object = GameObject::Create("Opponent");
    object->transform().SetPosition({-3.0f + 1.2f * static_cast<float>(i), 0, -3});
    agents.push_back(object->AddComponent<NavMeshAgent>());
    goals.push_back({-3.0f + 1.2f * static_cast<float>(i), 4, 40});
    agents.back()->SetDestination(goals.back());
  }
  GameObject* player = GameObject::Create("Player");
  // The player object exists and moves in both variants, so the difference between them is the
  // obstacle component alone.
  if (state.range(0) != 0) player->AddComponent<NavMeshObstacle>();
  float playerZ = 0;
  for (auto _ : state) {
    // The module is stepped directly rather than through Engine::Step, which keeps the rest of the
    // frame out of the time.
    nav->OnPhysicsStep(0.02f);
    // The player advances 0.1 per step and jumps back to z = -4 once past 44. Its height follows
    // the way up: 0 before z = 5, then a ramp, then 2 from z = 15; at z = 10 it is 2 * 5 / 10 = 1.
    playerZ = playerZ > 44 ? -4 : playerZ + 0.1f;
    player->transform().SetPosition(
        {0, playerZ < 5 ? 0.0f : (playerZ < 15 ? 2.0f * (playerZ - 5) / 10 : 2.0f), playerZ});
    for (size_t i = 0; i < agents.size(); ++i) {
      // Agents still waiting for a path or still walking keep their goal; the others are sent
      // back, so the crowd does not come to a standstill during a long run.
      if (agents[i]->pathPending() || agents[i]->remainingDistance() > 0.2f) continue;
      // z flips first and y is chosen from the new z, so the order matters: a goal at z = 40
      // becomes z = -3 with y = 0, and the next turn restores z = 40 with y = 4.
      goals[i].z = goals[i].z > 20 ? -3.0f : 40.0f;
      goals[i].y = goals[i].z > 20 ? 4.0f : 0.0f;
      agents[i]->SetDestination(goals[i]);
    }
  }
  state.counters["agents"] = nav->Stats().agents;
}
BENCHMARK(BM_CrowdStepSixAgents)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
