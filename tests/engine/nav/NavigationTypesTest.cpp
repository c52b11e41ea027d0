/*
 * Builds game objects from JSON templates and checks that navigation components receive their
 * authored fields, survive saving and loading, and report bad values precisely. SetUp loads the
 * layer names and registers the component types before any text is parsed, because templates refer
 * to both by name. Build turns text into an object or null, and Errors() then holds the reason.
 * TearDown puts the shared layer tables back.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/data/LayerNames.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshLink.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavigationModule.h"
#include "engine/nav/NavigationTypes.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsTypes.h"
#include "tests/engine/data/DataTestFixture.h"

namespace sky::test {
namespace {

// A surface that bakes only the "Ground" box under it, and the other navigation components, each field away
// from its default.
constexpr std::string_view LEVEL = R"({
  "name": "Level",
  "components": [{ "type": "NavMeshSurface", "layerMask": ["Ground"],
                   "settings": { "agentRadius": 0.3, "agentHeight": 1.8, "agentClimb": 0.5, "agentSlope": 40,
                                 "cellSize": 0.1, "cellHeight": 0.1, "minRegionArea": 1 } }],
  "children": [
    { "name": "Island", "layer": "Ground", "components": [{ "type": "BoxCollider", "size": [10, 1, 10] }] },
    { "name": "Prop", "position": [0, 1, 0], "components": [{ "type": "BoxCollider" }] },
    { "name": "Runner", "components": [{ "type": "NavMeshAgent", "speed": 5, "acceleration": 20,
        "angularSpeed": 360, "stoppingDistance": 0.2, "radius": 0.3, "height": 1.8, "baseOffset": 0.1,
        "updatePosition": false, "updateRotation": false, "obstacleAvoidanceType": "Medium" }] },
    { "name": "Ladder", "components": [{ "type": "NavMeshLink", "startPoint": [0, 0, -1],
        "endPoint": [0, 2, 1],
        "width": 0.5, "bidirectional": false, "costModifier": 2 }] },
    { "name": "Player", "components": [{ "type": "NavMeshObstacle", "center": [0, 0.9, 0], "radius": 0.4,
        "height": 1.8 }] }
  ]
})";

class NavigationTypesTest : public sky::test::DataTest {
 protected:
  // The base fixture goes first, then the layer table, since the lookup hands out names from it.
  // Registration has to leave the error log empty, or the exact comparisons in the tests would
  // pick up foreign messages.
  void SetUp() override {
    DataTest::SetUp();
    ASSERT_TRUE(PhysicsLayers::LoadFile(SKYSTAIRS_SOURCE_DIR "/assets/Physics/Layers.json"));
    // Connects the data code to the physics layer table, so that a name such as "Ground" in a
    // template resolves to a layer number and is written back as a name.
    LayerNames::SetLookup(&PhysicsLayers::NameToLayer, &PhysicsLayers::LayerToName);
    RegisterPhysicsTypes();
    RegisterNavigationTypes();
    ASSERT_EQ(Errors(), "");
    engine.UseVirtualClock(0.02f);
    engine.AddModule<NavigationModule>();
  }
  // The lookup and the layer table are static and outlive the fixture, so they are reset here, or
  // later tests in the same process would inherit them.
  void TearDown() override {
    LayerNames::ResetLookup();
    PhysicsLayers::ResetToDefaults();
    DataTest::TearDown();
  }

  // Parsing and instantiating are separate steps, and a failed parse gives null. The name passed
  // here comes back as the "Tests/Navigation.json" prefix of error messages. The parsed template
  // is released on return, while the object built from it lives on.
  static GameObject* Build(std::string_view text) {
    std::shared_ptr<const Template> parsed = Resources::LoadFromText(text, "Tests/Navigation");
    return parsed ? Resources::Instantiate(*parsed) : nullptr;
  }
};

TEST_F(NavigationTypesTest, AuthoredFieldsReachEveryComponent) {
  GameObject* level = Build(LEVEL);
  ASSERT_NE(level, nullptr) << Errors();

  // The empty path stands for the level object itself; the other lookups name one of its children.
  auto& surface = Get<NavMeshSurface>(level, "");
  // Compared through the layer name, so the test does not depend on the number that the layer file
  // gives to "Ground".
  EXPECT_EQ(surface.layerMask, LayerMask::GetMask({"Ground"}));
  EXPECT_FLOAT_EQ(surface.settings.agentRadius, 0.3f);
  EXPECT_FLOAT_EQ(surface.settings.agentHeight, 1.8f);
  EXPECT_FLOAT_EQ(surface.settings.agentClimb, 0.5f);
  EXPECT_FLOAT_EQ(surface.settings.agentSlope, 40);
  EXPECT_FLOAT_EQ(surface.settings.cellSize, 0.1f);
  EXPECT_FLOAT_EQ(surface.settings.cellHeight, 0.1f);
  EXPECT_FLOAT_EQ(surface.settings.minRegionArea, 1);
  // The mask decides what is baked: the island's 12 triangles, not the prop's.
  ASSERT_TRUE(surface.BuildNavMesh()) << Errors();
  EXPECT_EQ(surface.collectedTriangleCount(), 12);

  auto& agent = Get<NavMeshAgent>(level, "Runner");
  EXPECT_FLOAT_EQ(agent.speed, 5);
  EXPECT_FLOAT_EQ(agent.acceleration, 20);
  EXPECT_FLOAT_EQ(agent.angularSpeed, 360);
  EXPECT_FLOAT_EQ(agent.stoppingDistance, 0.2f);
  EXPECT_FLOAT_EQ(agent.radius, 0.3f);
  EXPECT_FLOAT_EQ(agent.height, 1.8f);
  EXPECT_FLOAT_EQ(agent.baseOffset, 0.1f);
  EXPECT_FALSE(agent.updatePosition);
  EXPECT_FALSE(agent.updateRotation);
  EXPECT_EQ(agent.obstacleAvoidanceType, ObstacleAvoidanceType::Medium);

  auto& link = Get<NavMeshLink>(level, "Ladder");
  EXPECT_EQ(link.startPoint, (Vector3{0, 0, -1}));
  EXPECT_EQ(link.endPoint, (Vector3{0, 2, 1}));
  EXPECT_FLOAT_EQ(link.width, 0.5f);
  EXPECT_FALSE(link.bidirectional);
  EXPECT_FLOAT_EQ(link.costModifier, 2);

  auto& obstacle = Get<NavMeshObstacle>(level, "Player");
  EXPECT_EQ(obstacle.center, (Vector3{0, 0.9f, 0}));
  EXPECT_FLOAT_EQ(obstacle.radius, 0.4f);
  EXPECT_FLOAT_EQ(obstacle.height, 1.8f);
}

TEST_F(NavigationTypesTest, SavedLevelLoadsBackEqual) {
  GameObject* level = Build(LEVEL);
  ASSERT_NE(level, nullptr) << Errors();
  // Saving reads the live components, not the original text, so a field that was lost while
  // loading would be missing here.
  Json saved = Resources::SaveTemplate(*level);
  // The mask is stored as layer names, not as a number, so saved levels remain readable and do not
  // depend on layer numbering.
  EXPECT_EQ(saved["components"][0]["layerMask"], Json::parse(R"(["Ground"])"));
  // Index 2 is the third child, "Runner"; its enum is likewise saved by name.
  EXPECT_EQ(saved["children"][2]["components"][0]["obstacleAvoidanceType"], "Medium");
  // Goes through text again, so the output must also satisfy the parser.
  GameObject* reloaded = Build(saved.dump());
  ASSERT_NE(reloaded, nullptr) << Errors();
  // Two saves are compared, not a save with LEVEL, so differences in how the authored text was
  // written do not matter.
  EXPECT_EQ(Resources::SaveTemplate(*reloaded), saved);
}

TEST_F(NavigationTypesTest, BadValuesAreReportedWithTheirField) {
  // entry is a single component; error is the part of the message after the file and object names,
  // which the loop adds.
  struct Case {
    std::string entry;
    std::string error;
  };
  // Each message names the component and the exact field. List positions count from zero, so
  // "Lava", the second entry, is reported as layerMask[1]. A nested unknown key is reported
  // against the "settings" field that holds it.
  const Case cases[] = {
      {R"({"type": "NavMeshAgent", "obstacleAvoidanceType": "Best"})",
       R"(component "NavMeshAgent": field "obstacleAvoidanceType": unknown name "Best" )"
       R"((one of None, Low, Medium, Good, High))"},
      {R"({"type": "NavMeshAgent", "speed": "fast"})",
       R"(component "NavMeshAgent": field "speed": expected a number, got a string)"},
      {R"({"type": "NavMeshSurface", "layerMask": ["Ground", "Lava"]})",
       R"(component "NavMeshSurface": field "layerMask[1]": unknown layer "Lava")"},
      {R"({"type": "NavMeshSurface", "settings": {"agentRadius": 0.3, "agentSize": 2}})",
       R"(component "NavMeshSurface": field "settings": unknown field "agentSize")"},
      {R"({"type": "NavMeshLink", "endPoint": [0, 1]})",
       R"(component "NavMeshLink": field "endPoint": expected [x, y, z], got [0,1])"},
  };
  for (const Case& c : cases) {
    log.Clear();
    // One bad field rejects the whole template, so no half-configured object is created.
    EXPECT_EQ(Build(R"({ "name": "Thing", "components": [)" + c.entry + "] }"), nullptr) << c.entry;
    // The complete log is compared, so a second message for the same mistake would fail the test
    // too.
    EXPECT_EQ(Errors(), "Tests/Navigation.json: Thing: " + c.error + "\n") << c.entry;
  }
}

}  // namespace
}  // namespace sky::test
