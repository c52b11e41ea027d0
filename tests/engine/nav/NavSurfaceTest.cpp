/*
 * Drives navigation surfaces through real game objects: colliders are placed under a surface,
 * BuildNavMesh collects them, and path queries or memory counters then show what reached the
 * shared world. The fixture registers the navigation module in its constructor, so it is there
 * before a test adds a surface. MakeLevel supplies a level with two surfaces that still have to be
 * built, and PathStatus reduces a query to its outcome. Destroy is followed by an engine step
 * before results are checked or another level is made.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMemory.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavigationModule.h"
#include "engine/physics/BoxCollider.h"
#include "tests/engine/nav/NavTestLevels.h"
#include "tests/support/EngineFixture.h"

namespace sky::test {
namespace {

// The two layers must differ: both surfaces in MakeLevel stand above the bridge boxes, and the
// mask alone decides which of them takes a box.
constexpr int GROUND_LAYER = 3;
constexpr int CRAFT_LAYER = 8;

class NavSurfaceTest : public sky::test::EngineFixture {
 protected:
  NavSurfaceTest() : sky::test::EngineFixture(0.02f) { nav = engine.AddModule<NavigationModule>(); }

  // The box is centred on its object, so the shape's centre becomes the position and its size goes
  // to the collider. The parents used here are never moved from where they were created, so shape
  // coordinates serve as world coordinates. The parent also decides which surfaces can find the
  // box.
  static BoxCollider* AddBox(Transform* parent, const BoxShape& shape, int layer, const char* name = "Box") {
    GameObject* object = GameObject::Create(name, parent);
    object->SetLayer(layer);
    object->transform().SetPosition(shape.center);
    auto* box = object->AddComponent<BoxCollider>();
    box->SetSize(shape.size);
    return box;
  }

  // A level as templates hold one: islands under the root's surface, bridges under its "CraftSurface".
  GameObject* MakeLevel(NavMeshSurface*& root, NavMeshSurface*& craft) {
    // Nothing is built here: the caller runs BuildNavMesh on the surfaces it needs, in the order
    // it wants to test. The craft object is a child of the level, so destroying the level takes
    // both surfaces with it.
    GameObject* level = GameObject::Create("Map1");
    root = level->AddComponent<NavMeshSurface>();
    root->layerMask = LayerMask::Only(GROUND_LAYER);
    for (const BoxShape& island : ThreeIslandLevel::Islands())
      AddBox(&level->transform(), island, GROUND_LAYER);
    GameObject* craftObject = GameObject::Create("CraftSurface", &level->transform());
    craft = craftObject->AddComponent<NavMeshSurface>();
    craft->layerMask = LayerMask::Only(CRAFT_LAYER);
    for (const BoxShape& step : ThreeIslandLevel::Bridges())
      AddBox(&craftObject->transform(), step, CRAFT_LAYER);
    return level;
  }

  // The returned bool is dropped because it is true for a partial path as well as a complete one;
  // the status tells them apart.
  static NavMeshPathStatus PathStatus(Vector3 from, Vector3 to) {
    NavMeshPath path;
    (void)NavMesh::CalculatePath(from, to, path);
    return path.status;
  }
  NavigationModule* nav = nullptr;
};

TEST_F(NavSurfaceTest, LevelSurfaceAndCraftSurfaceFormOneWorldAnAgentCrosses) {
  NavMeshSurface *root = nullptr, *craft = nullptr;
  MakeLevel(root, craft);
  ASSERT_TRUE(root->BuildNavMesh()) << log.Dump();
  // A box gives 6 faces of 2 triangles, so 12 for an island and 36 for three.
  EXPECT_EQ(root->collectedTriangleCount(), 3 * 12);  // the islands only: the bridges are on another layer
  // START is on the first island and GOAL on the third, with 10 m gaps between islands, so the
  // path can start but not finish.
  EXPECT_EQ(PathStatus(ThreeIslandLevel::START, ThreeIslandLevel::GOAL), NavMeshPathStatus::Partial);

  // The root surface is not built again, so a complete path needs its existing share to be joined
  // with the new one.
  ASSERT_TRUE(craft->BuildNavMesh());
  EXPECT_EQ(PathStatus(ThreeIslandLevel::START, ThreeIslandLevel::GOAL), NavMeshPathStatus::Complete);

  GameObject* runner = GameObject::Create("Opponent");
  runner->transform().SetPosition(ThreeIslandLevel::START);
  auto* agent = runner->AddComponent<NavMeshAgent>();
  ASSERT_TRUE(agent->SetDestination(ThreeIslandLevel::GOAL));
  bool arrived = false;
  // The step limit ends the test when the agent gets stuck. The route is about 43 m, so the agent
  // has to average a little over 0.043 m a step to arrive in time.
  for (int i = 0; i < 1000 && !arrived; ++i) {
    engine.Step();
    arrived = Vector3::Distance(runner->transform().position(), ThreeIslandLevel::GOAL) < 0.05f;
  }
  EXPECT_TRUE(arrived) << "stopped at z " << runner->transform().position().z;

  // Destroying the bridges' surface takes its part out of the world again.
  GameObject::Destroy(&craft->gameObject());
  engine.Step();
  EXPECT_EQ(PathStatus(ThreeIslandLevel::START, ThreeIslandLevel::GOAL), NavMeshPathStatus::Partial);
}

// One change made to the wall after the level is set up and before it is baked, with the expected
// outcome. The first case changes nothing and proves that the wall does count when no rule
// excludes it.
struct CollectCase {
  const char* name;
  std::function<void(BoxCollider& wall, GameObject& level)> prepare;
  bool wallBaked;
};

// A 6 m wide, 2 m tall wall across a 10 x 10 floor: baked, the path from one side to the other detours
// around it; not baked, it runs straight through.
TEST_F(NavSurfaceTest, CollectsOnlySolidEnabledCollidersOnItsLayersUnderIt) {
  const CollectCase cases[] = {
      {"solid, on the surface's layer", [](BoxCollider&, GameObject&) {}, true},
      {"a trigger", [](BoxCollider& wall, GameObject&) { wall.SetIsTrigger(true); }, false},
      {"on another layer", [](BoxCollider& wall, GameObject&) { wall.gameObject().SetLayer(CRAFT_LAYER); },
       false},
      {"disabled", [](BoxCollider& wall, GameObject&) { wall.SetEnabled(false); }, false},
      {"on an inactive object", [](BoxCollider& wall, GameObject&) { wall.gameObject().SetActive(false); },
       false},
      {"outside the surface's hierarchy",
       [](BoxCollider& wall, GameObject&) { wall.transform().SetParent(nullptr); }, false},
  };
  for (const CollectCase& c : cases) {
    GameObject* level = GameObject::Create("Level");
    auto* surface = level->AddComponent<NavMeshSurface>();
    surface->layerMask = LayerMask::Only(GROUND_LAYER);
    AddBox(&level->transform(), {{0, -0.5f, 0}, {10, 1, 10}}, GROUND_LAYER, "Floor");
    BoxCollider* wall = AddBox(&level->transform(), {{0, 1, 0}, {6, 2, 0.5f}}, GROUND_LAYER, "Wall");
    c.prepare(*wall, *level);
    ASSERT_TRUE(surface->BuildNavMesh()) << c.name;
    NavMeshPath path;
    // Straight through is 8 m, from z = -4 to z = 4. Around the wall the path must pass x = 3 or x
    // = -3, which makes it at least 10 m, so the 9 m limit below separates the two results. The
    // floor reaches x = 5 on both sides, which leaves room for the detour and keeps the path
    // complete in either case.
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -4}, {0, 0, 4}, path)) << c.name;
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete) << c.name;
    EXPECT_EQ(path.Length() > 9.0f, c.wallBaked) << c.name << ": path of " << path.Length();
    // Both Destroy calls come before the step because the wall is still reached through its
    // pointer after the level's call. The step then clears this case's floor and wall before the
    // next case builds its own in the same place.
    GameObject::Destroy(level);
    GameObject::Destroy(&wall->gameObject());  // the one moved out of the hierarchy
    engine.Step();
  }
}

TEST_F(NavSurfaceTest, RebuildingTheLevelFreesTheOldMeshAndRemovingTheSurfaceFreesAll) {
  // Taken before any surface exists, so the final comparison shows whether everything these loads
  // allocated was given back.
  const NavMemoryUsage before = GetNavMemoryUsage();
  int64_t firstMesh = -1, firstBake = -1;
  for (int load = 0; load < 3; ++load) {
    NavMeshSurface *root = nullptr, *craft = nullptr;
    GameObject* level = MakeLevel(root, craft);
    ASSERT_TRUE(root->BuildNavMesh());
    ASSERT_TRUE(craft->BuildNavMesh());
    // Forces the bake now, so that the counters read next include the finished mesh.
    ASSERT_TRUE(nav->EnsureBuilt());
    const NavMemoryUsage now = GetNavMemoryUsage();
    if (load == 0) {
      firstMesh = now.meshBytes;
      firstBake = now.bakeBytes;
    }
    // The same level must cost exactly the same on each load. If an old mesh stayed behind, loads
    // 1 and 2 would read higher than load 0.
    EXPECT_EQ(now.meshBytes, firstMesh) << "load " << load;
    EXPECT_EQ(now.bakeBytes, firstBake) << "load " << load;
    GameObject::Destroy(level);  // the next level replaces it, as the level generator does
    engine.Step();
  }
  EXPECT_EQ(nav->sourceCount(), 0);
  EXPECT_EQ(GetNavMemoryUsage().meshBytes, before.meshBytes);
  EXPECT_EQ(GetNavMemoryUsage().bakeBytes, before.bakeBytes);
}

TEST_F(NavSurfaceTest, DisabledSurfaceLeavesTheWorldUntilEnabledAgain) {
  NavMeshSurface *root = nullptr, *craft = nullptr;
  MakeLevel(root, craft);
  ASSERT_TRUE(root->BuildNavMesh());
  ASSERT_TRUE(craft->BuildNavMesh());
  craft->SetEnabled(false);
  // Disabling takes the share out of the world but keeps the data, which is why enabling it below
  // restores the path without another BuildNavMesh.
  EXPECT_TRUE(craft->HasData());
  EXPECT_EQ(PathStatus(ThreeIslandLevel::START, ThreeIslandLevel::GOAL), NavMeshPathStatus::Partial);
  craft->SetEnabled(true);
  EXPECT_EQ(PathStatus(ThreeIslandLevel::START, ThreeIslandLevel::GOAL), NavMeshPathStatus::Complete);
  // Unlike disabling, this discards the data itself while the surface stays enabled.
  craft->RemoveData();
  EXPECT_FALSE(craft->HasData());
  EXPECT_EQ(PathStatus(ThreeIslandLevel::START, ThreeIslandLevel::GOAL), NavMeshPathStatus::Partial);
}

TEST_F(NavSurfaceTest, NothingToCollectIsReportedAndDropsTheOldShare) {
  GameObject* level = GameObject::Create("Level");
  auto* surface = level->AddComponent<NavMeshSurface>();
  // The surface keeps its default mask, so this first build also relies on that mask including
  // layer 0.
  BoxCollider* floor = AddBox(&level->transform(), {{0, -0.5f, 0}, {10, 1, 10}}, 0);
  ASSERT_TRUE(surface->BuildNavMesh());
  EXPECT_EQ(nav->sourceCount(), 1);
  // A trigger is not collected, and the floor was the sole collider. The failed build must also
  // withdraw the earlier share, or agents would go on walking on a floor that is no longer solid.
  floor->SetIsTrigger(true);
  EXPECT_FALSE(surface->BuildNavMesh());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "found no solid colliders")) << log.Dump();
  EXPECT_FALSE(surface->HasData());
  EXPECT_EQ(nav->sourceCount(), 0);

  // The floor is made solid again so that the next failure can come from the slope setting alone.
  floor->SetIsTrigger(false);
  surface->settings.agentSlope = 95;
  EXPECT_FALSE(surface->BuildNavMesh());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "max slope")) << log.Dump();
}

}  // namespace
}  // namespace sky::test
