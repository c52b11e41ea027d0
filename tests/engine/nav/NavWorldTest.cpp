/*
 * Feeds box geometry straight into the navigation module, without game objects, and checks baking
 * and the NavMesh queries against positions worked out from the box sizes. AddSource hands back an
 * id, or 0 when the settings are refused. Baking waits until a query or EnsureBuilt needs the
 * mesh, so several sources can share one bake and bad geometry fails there instead of in
 * AddSource. The expected edges lie 0.5 m inside the boxes, because the walkable area is shrunk by
 * the agent radius.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMemory.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationModule.h"
#include "tests/engine/nav/NavTestLevels.h"
#include "tests/support/EngineFixture.h"

namespace sky::test {
namespace {

class NavWorldTest : public sky::test::EngineFixture {
 protected:
  NavWorldTest() : sky::test::EngineFixture(0.02f) { nav = engine.AddModule<NavigationModule>(); }

  // Returns the module's id for the new source, which callers keep when they want to replace or
  // remove it later.
  uint64_t AddBoxes(const std::vector<BoxShape>& boxes, NavMeshBuildSettings settings = {}) {
    return nav->AddSource({GeometryOf(boxes), settings});
  }
  // Islands and bridges go in as a single source here. Tests that need to take the bridges away
  // add the two lists separately.
  uint64_t AddThreeIslands() {
    std::vector<BoxShape> all = ThreeIslandLevel::Islands();
    for (const BoxShape& box : ThreeIslandLevel::Bridges())
      all.push_back(box);
    return AddBoxes(all);
  }
  NavigationModule* nav = nullptr;
};

TEST_F(NavWorldTest, ThreeIslandsBakeIntoOneConnectedMesh) {
  ASSERT_NE(AddThreeIslands(), 0u);
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath(ThreeIslandLevel::START, ThreeIslandLevel::GOAL, path)) << log.Dump();
  EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
  // Stops the test before front() and back() are called on an empty list.
  ASSERT_GE(path.corners.size(), 2u);
  EXPECT_NEAR(path.corners.front().z, ThreeIslandLevel::START.z, 0.2f);
  EXPECT_NEAR(path.corners.back().y, ThreeIslandLevel::GOAL.y, 0.2f);
  EXPECT_NEAR(path.corners.back().z, ThreeIslandLevel::GOAL.z, 0.2f);
  // Straight up the middle: 43 m along z and 4 m up.
  EXPECT_NEAR(path.Length(), std::sqrt(43.0f * 43.0f + 16.0f), 0.5f);
  // Adding the source and querying it cost one bake between them.
  EXPECT_EQ(nav->Stats().bakes, 1);
}

// Separate sources (a level's islands and the surface holding its bridges) join into one walkable world;
// taking the bridges' source out cuts the islands apart again.
TEST_F(NavWorldTest, SurfacesJoinIntoOneWorldAndRemovingOneRemovesItsPart) {
  ASSERT_NE(AddBoxes(ThreeIslandLevel::Islands()), 0u);
  const uint64_t bridges = AddBoxes(ThreeIslandLevel::Bridges());
  ASSERT_NE(bridges, 0u);
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath(ThreeIslandLevel::START, ThreeIslandLevel::GOAL, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
  EXPECT_EQ(nav->Stats().bakes, 1);  // both sources went into the same bake

  // No rebuild is requested: the next query has to notice by itself that the sources have changed.
  nav->RemoveSource(bridges);
  ASSERT_TRUE(NavMesh::CalculatePath(ThreeIslandLevel::START, ThreeIslandLevel::GOAL, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Partial);
  // The first island ends at z = 5, so a last corner below that shows the path never got onto
  // another island.
  EXPECT_LT(path.corners.back().z, 5.0f);  // stuck on the first island
}

TEST_F(NavWorldTest, RebakingFreesTheMeshItReplacesAndRemovingEverySourceFreesAll) {
  const NavMemoryUsage before = GetNavMemoryUsage();
  std::vector<BoxShape> level = ThreeIslandLevel::Islands();
  for (const BoxShape& box : ThreeIslandLevel::Bridges())
    level.push_back(box);
  const uint64_t id = AddBoxes(level);
  ASSERT_TRUE(nav->EnsureBuilt());
  const NavMemoryUsage first = GetNavMemoryUsage();
  ASSERT_GT(first.meshBytes, before.meshBytes);
  ASSERT_GT(first.bakeBytes, before.bakeBytes);  // the baked polygons are kept for re-linking

  for (int rebuild = 0; rebuild < 3; ++rebuild) {
    // The id stays valid across replacements, so the RemoveSource call after the loop can still
    // use it.
    ASSERT_TRUE(nav->ReplaceSource(id, {GeometryOf(level), {}}));
    ASSERT_TRUE(nav->EnsureBuilt());
    const NavMemoryUsage now = GetNavMemoryUsage();
    // Equality, not an upper limit: the geometry is unchanged, so one leftover mesh would show at
    // once.
    EXPECT_EQ(now.meshBytes, first.meshBytes) << "rebuild " << rebuild;
    EXPECT_EQ(now.bakeBytes, first.bakeBytes) << "rebuild " << rebuild;
  }
  // One bake for the first build and one for each of the three replacements.
  EXPECT_EQ(nav->Stats().bakes, 4);

  nav->RemoveSource(id);
  // Read without a query or EnsureBuilt in between, so RemoveSource itself must have released the
  // memory.
  const NavMemoryUsage after = GetNavMemoryUsage();
  EXPECT_EQ(after.meshBytes, before.meshBytes);
  EXPECT_EQ(after.bakeBytes, before.bakeBytes);
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 1));
}

// One query and its answer; expected is left empty for misses because it is not read for them.
struct SampleCase {
  const char* name;
  Vector3 point;
  float maxDistance;
  bool found;
  Vector3 expected;
};

TEST_F(NavWorldTest, SamplePositionFindsTheNearestMeshPointWithinTheDistance) {
  ASSERT_NE(AddThreeIslands(), 0u);
  // The distances decide the outcomes. The first point is 0.8 m above the floor with a range of 1,
  // a hit; the third is 3 m above with a range of 2, a miss. The point at x = 5.5 is 1 m from the
  // mesh edge at 4.5, inside its range of 1.5. The point in the void is about 3 m from the edge of
  // the stairs, which are 3 m wide and shrunk to x = 1, so a range of 1 finds nothing.
  const SampleCase cases[] = {
      {"above island A", {1, 0.8f, 1}, 1.0f, true, {1, 0, 1}},
      {"on island B", {2, 2, 20}, 0.1f, true, {2, 2, 20}},
      {"too high above island A", {1, 3, 1}, 2.0f, false, {}},
      {"beside island A, inside the range", {5.5f, 0, 0}, 1.5f, true, {4.5f, 0, 0}},
      {"in the void between islands", {4, 0, 10}, 1.0f, false, {}},
      {"negative range", {1, 0, 1}, -1.0f, false, {}},
  };
  for (const SampleCase& c : cases) {
    NavMeshHit hit;
    EXPECT_EQ(NavMesh::SamplePosition(c.point, hit, c.maxDistance), c.found) << c.name;
    // The flag in the result must agree with the return value on a miss too, so callers may test
    // either.
    EXPECT_EQ(hit.hit, c.found) << c.name;
    if (!c.found) continue;
    EXPECT_NEAR(hit.position.x, c.expected.x, 0.2f) << c.name;
    EXPECT_NEAR(hit.position.y, c.expected.y, 0.02f) << c.name;  // floors on the cell grid are exact
    EXPECT_NEAR(hit.position.z, c.expected.z, 0.2f) << c.name;
    // Measured to the point actually reported, not to the expected one, so the tolerance can be
    // far tighter than the 0.2 m allowed for the position.
    EXPECT_NEAR(hit.distance, Vector3::Distance(c.point, hit.position), 1e-4f) << c.name;
  }
}

TEST_F(NavWorldTest, RaycastStopsAtTheMeshBoundary) {
  ASSERT_NE(AddBoxes({{{0, -0.5f, 0}, {10, 1, 10}}}), 0u);
  NavMeshHit hit;
  // Towards +x past the edge: the mesh ends a radius (0.5) inside the island's edge at x = 5.
  EXPECT_TRUE(NavMesh::Raycast({0, 0, 0}, {8, 0, 0}, hit));
  EXPECT_TRUE(hit.hit);
  EXPECT_NEAR(hit.position.x, 4.5f, 0.2f);
  // The ray runs along x, so the hit may not drift sideways.
  EXPECT_NEAR(hit.position.z, 0, 0.01f);
  // The normal points back from the boundary into the mesh, against the ray.
  EXPECT_NEAR(hit.normal.x, -1, 0.05f);
  // The ray starts at x = 0 and runs along x, so distance and x are the same number.
  EXPECT_NEAR(hit.distance, hit.position.x, 0.01f);
  // Within the island nothing stops it.
  EXPECT_FALSE(NavMesh::Raycast({-3, 0, -3}, {3, 0, 3}, hit));
  EXPECT_FALSE(hit.hit);
  // An unblocked ray reports its own end point as the position.
  EXPECT_NEAR(hit.position.x, 3, 0.01f);
  // Starting off the mesh, the line is blocked at once.
  EXPECT_TRUE(NavMesh::Raycast({0, 0, 30}, {0, 0, 31}, hit));
  EXPECT_EQ(hit.distance, 0);
}

TEST_F(NavWorldTest, PathToAnUnreachableIslandIsPartialAndOffTheMeshIsNone) {
  ASSERT_NE(AddBoxes(ThreeIslandLevel::Islands()), 0u);
  NavMeshPath path;
  // A partial path still counts as success; the status has to be read to learn that the target was
  // not reached.
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {0, 2, 20}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Partial);
  // The island ends at z = 5 and the mesh 0.5 m before that.
  EXPECT_NEAR(path.corners.back().z, 4.5f, 0.3f);  // the reachable point closest to the target
  // The same path object is passed again, so the checks below also prove that the corners of the
  // earlier result are cleared.
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {40, 0, 0}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Invalid);
  EXPECT_TRUE(path.corners.empty());
}

// The outline of a square island is the square shrunk by the agent radius.
TEST_F(NavWorldTest, DebugLinesOutlineTheWalkableArea) {
  ASSERT_NE(AddBoxes({{{0, -0.5f, 0}, {10, 1, 10}}}), 0u);
  // Nothing was queried or built before this call, so asking for the lines must itself bring the
  // mesh up to date.
  const NavMeshDebugLines lines = NavMesh::DebugLines();
  ASSERT_FALSE(lines.boundaryEdges.empty());
  float boundary = 0;
  for (const auto& [a, b] : lines.boundaryEdges) {
    boundary += Vector3::Distance(a, b);
    for (Vector3 p : {a, b}) {
      // The larger of the two coordinates is the distance to the side of a square around the
      // origin: (4.5, 1) and (-2, -4.5) both give 4.5. One comparison therefore covers all four
      // sides.
      const float edge = std::max(std::fabs(p.x), std::fabs(p.z));
      EXPECT_NEAR(edge, 4.5f, 0.2f) << p.x << ", " << p.z;
      EXPECT_NEAR(p.y, 0, 0.2f);
    }
  }
  EXPECT_NEAR(boundary, 4 * 9.0f, 2.0f);  // less a little where erosion chamfers the corners
  // Interior edges may lie anywhere inside, so they have just an upper limit: 4.5 plus the same
  // 0.2 tolerance.
  for (const auto& [a, b] : lines.interiorEdges) {
    EXPECT_LE(std::max(std::fabs(a.x), std::fabs(a.z)), 4.7f);
    EXPECT_LE(std::max(std::fabs(b.x), std::fabs(b.z)), 4.7f);
  }
  EXPECT_TRUE(lines.links.empty());
}

// Agent limits and the world to try them on. The world is a function, called afresh for each case.
struct WalkableCase {
  const char* name;
  std::vector<BoxShape> (*slope)();
  float climb;
  float maxSlope;
  bool reachable;
};

// A 0.3-high staircase and a 30 degree ramp up to a platform at y = 2.4 (z from 10).
std::vector<BoxShape> StairsToPlatform() {
  // Eight steps of 0.3 climb to 2.4, and eight of 0.625 run 5 m, from z = 5 to z = 10. That meets
  // the platform exactly, whose top is 1.9 + 0.5 = 2.4 and whose near edge is 15 - 5 = 10.
  std::vector<BoxShape> boxes = Stairs({0, 0, 5}, 8, 0.3f, 0.625f, 3);
  boxes.push_back({{0, -0.5f, 0}, {10, 1, 10}});
  boxes.push_back({{0, 1.9f, 15}, {10, 1, 10}});
  return boxes;
}

TEST_F(NavWorldTest, StepHeightAndSlopeDecideWhatIsWalkable) {
  // The steps are 0.3 high, so a climb of 0.4 takes them and 0.2 does not. The slope limit stays
  // the same, which leaves the climb to decide.
  const WalkableCase cases[] = {
      {"steps lower than the climb", &StairsToPlatform, 0.4f, 45, true},
      {"steps higher than the climb", &StairsToPlatform, 0.2f, 45, false},
  };
  for (const WalkableCase& c : cases) {
    NavMeshBuildSettings settings;
    settings.agentClimb = c.climb;
    settings.agentSlope = c.maxSlope;
    const uint64_t id = AddBoxes(c.slope(), settings);
    ASSERT_NE(id, 0u) << c.name;
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {0, 2.4f, 15}, path)) << c.name;
    EXPECT_EQ(path.status == NavMeshPathStatus::Complete, c.reachable) << c.name;
    // Without this the next case would be baked together with the geometry of this one.
    nav->RemoveSource(id);
  }
}

TEST_F(NavWorldTest, RampSteeperThanTheSlopeLimitIsNotWalkable) {
  // A 30 degree ramp from (z = 5, y = 0) up 2.4 m, as two triangles.
  const float run = 2.4f / std::tan(30.0f * Mathf::DEG_TO_RAD);
  struct Case {
    float maxSlope;
    bool reachable;
  };
  // The two limits lie on either side of the ramp's 30 degrees.
  for (const Case c : {Case{45, true}, Case{25, false}}) {
    // The ramp covers about 4.16 m along z (2.4 / tan 30). Centring the platform at 10 + run puts
    // its near edge at 5 + run, where the ramp ends at the same height.
    NavMeshGeometry geometry = GeometryOf({{{0, -0.5f, 0}, {10, 1, 10}}, {{0, 1.9f, 10 + run}, {10, 1, 10}}});
    // The ramp is a bare sheet without thickness. AddFace orders its corners so that it faces up;
    // a sheet facing down would not count as floor.
    AddFace(geometry, {-1.5f, 0, 5}, {1.5f, 0, 5}, {1.5f, 2.4f, 5 + run}, {-1.5f, 2.4f, 5 + run},
            Vector3::Up());
    NavMeshBuildSettings settings;
    settings.agentSlope = c.maxSlope;
    const uint64_t id = nav->AddSource({geometry, settings});
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {0, 2.4f, 10 + run}, path));
    EXPECT_EQ(path.status == NavMeshPathStatus::Complete, c.reachable) << c.maxSlope;
    nav->RemoveSource(id);
  }
}

TEST_F(NavWorldTest, InvalidSettingsAreRefusedAndLogged) {
  struct Case {
    const char* name;
    void (*spoil)(NavMeshBuildSettings&);
  };
  // Each entry spoils one field of otherwise default settings. The last needs its own handling
  // because comparisons such as less-than are false for a NaN, so a plain range test can let it
  // through.
  const Case cases[] = {
      {"negative radius", [](NavMeshBuildSettings& s) { s.agentRadius = -1; }},
      {"vertical slope", [](NavMeshBuildSettings& s) { s.agentSlope = 90; }},
      {"zero cell size", [](NavMeshBuildSettings& s) { s.cellSize = 0; }},
      {"agent lower than three cells", [](NavMeshBuildSettings& s) { s.agentHeight = 0.1f; }},
      {"not a number", [](NavMeshBuildSettings& s) { s.agentClimb = std::nanf(""); }},
  };
  for (const Case& c : cases) {
    NavMeshBuildSettings settings;
    c.spoil(settings);
    // Cleared for each case, so a message left by the previous one cannot satisfy the check.
    log.Clear();
    // The islands are good geometry, as other tests show, so the refusal must come from the
    // settings.
    EXPECT_EQ(nav->AddSource({GeometryOf(ThreeIslandLevel::Islands()), settings}), 0u) << c.name;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "navigation surface settings refused")) << c.name;
  }
  EXPECT_EQ(nav->sourceCount(), 0);
}

TEST_F(NavWorldTest, BadGeometryIsLoggedAndLeavesNoMesh) {
  NavMeshGeometry nothingWalkable;  // a wall only
  // The face points sideways, so there is no floor to stand on.
  AddFace(nothingWalkable, {-5, 0, 0}, {5, 0, 0}, {5, 3, 0}, {-5, 3, 0}, Vector3::Back());
  nothingWalkable.indices.insert(nothingWalkable.indices.end(), {0, 1, 99});  // out of range: skipped
  // The source is accepted with a real id, because geometry is not judged until the bake.
  ASSERT_NE(nav->AddSource({nothingWalkable, {}}), 0u);
  EXPECT_FALSE(nav->EnsureBuilt());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "navigation mesh bake failed")) << log.Dump();

  // A world far larger than the cell budget is refused, not allocated.
  NavMeshGeometry huge = GeometryOf({{{0, -0.5f, 0}, {5000, 1, 5000}}});
  // The failure logged above must not be mistaken for the one expected here.
  log.Clear();
  ASSERT_NE(nav->AddSource({huge, {}}), 0u);
  EXPECT_FALSE(nav->EnsureBuilt());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "too large")) << log.Dump();
}

TEST_F(NavWorldTest, QueriesWithoutAModuleFindNothing) {
  Engine bare;  // becomes current, has no navigation module
  NavMeshHit hit;
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::SamplePosition({}, hit, 10));
  EXPECT_FALSE(NavMesh::CalculatePath({}, {1, 0, 0}, path));
  // A ray with no mesh to run on reports blocked, so true is the failing answer here, while the
  // other queries return false.
  EXPECT_TRUE(NavMesh::Raycast({}, {1, 0, 0}, hit));
  EXPECT_TRUE(NavMesh::DebugLines().boundaryEdges.empty());
}

}  // namespace
}  // namespace sky::test
