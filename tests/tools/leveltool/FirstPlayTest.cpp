// What a first-time player meets, measured on the committed levels: every bridge shows its lane before a
// piece is built; on Map1 the straight line ahead of every spawn place runs onto a bridge; and every island
// has room for a short drag from its middle.
//
// The steering measure: at full stick the player moves MOVEMENT = 0.25 m per 0.02 s physics step, so a
// drag of SHORT_DRAG = 0.4 s (a flick) carries it at most 0.4 / 0.02 x 0.25 = 5 m (the 0.05 s smoothing only
// shortens that). From the middle of an island such a drag must stay on it, capsule (radius 0.4) and all,
// in every direction: each island is at least 2 x (5 + 0.4) = 10.8 m wide and deep. The game-side test
// (tests/game/Characters/FirstDragTest.cpp) drags the real player the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/leveltool/LevelConstants.h"

namespace sky::leveltool {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

const fs::path SOURCE = SKYSTAIRS_SOURCE_DIR;
constexpr int COMMON_LEVELS = 30;
constexpr float MOVEMENT_PER_STEP = 0.25f;
constexpr float PHYSICS_STEP = 0.02f;
constexpr float SHORT_DRAG = 0.4f;
constexpr float PLAYER_RADIUS = 0.4f;  // assets/Characters/Player.json
constexpr float SHORT_DRAG_RUN = SHORT_DRAG / PHYSICS_STEP * MOVEMENT_PER_STEP;

Json ReadMap(int level) {
  std::ifstream in(SOURCE / "assets/MapsNew" / ("Map" + std::to_string(level) + ".json"));
  return Json::parse(in);
}

const Json* Child(const Json& object, const std::string& name) {
  if (!object.contains("children")) return nullptr;
  for (const Json& child : object["children"])
    if (child.value("name", "") == name) return &child;
  return nullptr;
}

float At(const Json& object, int axis) {
  return object.contains("position") ? object["position"][axis].get<float>() : 0.0f;
}

std::vector<const Json*> Named(const Json& parent, const std::string& prefix) {
  std::vector<const Json*> found;
  if (parent.contains("children"))
    for (const Json& child : parent["children"])
      if (child.value("name", "").rfind(prefix, 0) == 0) found.push_back(&child);
  return found;
}

TEST(FirstPlayTest, EveryBridgeShowsItsLaneFromFootToTop) {
  for (int level = 1; level <= COMMON_LEVELS; ++level) {
    const Json map = ReadMap(level);
    for (const Json* stage : Named(map, "Stage"))
      for (const Json* bridge : Named(*stage, "Bridge")) {
        SCOPED_TRACE("Map" + std::to_string(level) + "/" + stage->value("name", "") + "/" +
                     bridge->value("name", ""));
        const Json* lane = Child(*bridge, "Lane");
        const Json* end = Child(*bridge, "End");
        ASSERT_TRUE(lane && end);
        const float climb = At(*end, 1);
        for (const char* part : {"Mark", "RailLeft", "RailRight"}) {
          const Json* piece = Child(*lane, part);
          ASSERT_TRUE(piece) << part;
          // Drawn only: a lane never blocks anyone or shapes the navigation mesh.
          ASSERT_EQ((*piece)["components"].size(), 1u) << part;
          EXPECT_EQ((*piece)["components"][0]["type"], "MeshRenderer") << part;
        }
        // A rail reaches from the ground at the foot to the top of the climb.
        const Json& rail = *Child(*lane, "RailRight");
        const Json& size = rail["components"][0]["mesh"]["size"];
        const float reach = std::max(size[1].get<float>(), size[2].get<float>());
        const float pitch = rail.contains("rotation") ? rail["rotation"][0].get<float>() : 0.0f;
        const float rise = pitch != 0 ? reach * std::sin(-pitch * std::numbers::pi_v<float> / 180) : reach;
        EXPECT_NEAR(rise, climb, 0.01f);
        EXPECT_GT(At(rail, 0), BRIDGE_WIDTH * 0.5f);  // beside the steps, not on them
      }
  }
}

TEST(FirstPlayTest, OnMap1TheStraightLineAheadOfEverySpawnRunsOntoABridge) {
  const Json map = ReadMap(1);
  const Json* stage = Child(map, "Stage1");
  ASSERT_TRUE(stage);
  const Json* spawns = Child(*stage, "SpawnPlaces");
  ASSERT_TRUE(spawns);
  ASSERT_FALSE((*spawns)["children"].empty());
  for (const Json& spawn : (*spawns)["children"]) {
    const float x = At(spawn, 0);
    bool onABridge = false;
    for (const Json* bridge : Named(*stage, "Bridge"))
      if (!bridge->contains("rotation") &&
          std::fabs(At(*bridge, 0) - x) + PLAYER_RADIUS <= BRIDGE_WIDTH * 0.5f &&
          At(*bridge, 2) > At(spawn, 2))
        onABridge = true;
    EXPECT_TRUE(onABridge) << "spawn at x = " << x;
  }
}

TEST(FirstPlayTest, AShortDragFromAnIslandsMiddleStaysOnIt) {
  EXPECT_FLOAT_EQ(SHORT_DRAG_RUN, 5.0f);
  for (const fs::directory_entry& entry : fs::directory_iterator(SOURCE / "tools/leveltool/levels")) {
    std::ifstream in(entry.path());
    int line = 0;
    for (std::string text; std::getline(in, text);) {
      ++line;
      if (text.rfind("stage ", 0) != 0) continue;
      float width = 0, depth = 0;
      ASSERT_EQ(std::sscanf(text.c_str(), "stage width=%f depth=%f", &width, &depth), 2) << text;
      const float room = std::min(width, depth) * 0.5f;
      EXPECT_GE(room, SHORT_DRAG_RUN + PLAYER_RADIUS)
          << entry.path().filename().string() << ":" << line << ": " << text;
    }
  }
}

}  // namespace
}  // namespace sky::leveltool
