/*
 * Checks the table that decides which physics layers meet: loading it from the game's file or from
 * JSON text, looking layers up by name and number, building masks and reading the collision
 * matrix. The table is reached through static calls and outlives a single test, so what one test
 * loads or edits would be seen by the next; the fixture reloads the game's table when a test ends.
 * Each test loads its own table before asking about it, and several also read the captured log to
 * see what was reported.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "tests/engine/physics/PhysicsScene.h"

namespace sky::test {
namespace {

class LayersTest : public ::testing::Test {
 protected:
  // Runs even after a test stopped by an ASSERT, so a built-in or edited table does not leak into
  // a later test. The members are still alive while this body runs.
  ~LayersTest() override { PhysicsLayers::LoadFile(LayersFile()); }
  CaptureLogSink log;
  // Must stay below log: members are destroyed in reverse order, so the scope ends before the sink
  // it was given goes away.
  ScopedLogSink scope{log};
};

TEST_F(LayersTest, TheGamesTableNamesItsLayersAndWhichMeet) {
  ASSERT_TRUE(PhysicsLayers::LoadFile(LayersFile())) << log.Dump();
  for (const char* name : {"Default", "Ground", "UI", "RoadMap", "Character", "Bone", "BridgePiece",
                           "Blocker", "Collectible", "Trigger"})
    EXPECT_GE(PhysicsLayers::NameToLayer(name), 0) << name;
  EXPECT_EQ(PhysicsLayers::NameToLayer("Default"), 0);
  EXPECT_EQ(PhysicsLayers::LayerToName(PhysicsLayers::NameToLayer("Ground")), "Ground");
  struct Pair {
    const char* a;
    const char* b;
    bool meet;
  };
  for (Pair p :
       {Pair{"Character", "Ground", true}, Pair{"Character", "BridgePiece", true},
        Pair{"Character", "Blocker", true}, Pair{"Character", "Bone", false},
        Pair{"Character", "Character", false}, Pair{"Character", "Collectible", false},
        Pair{"Blocker", "Collectible", false}, Pair{"Blocker", "Bone", false}, Pair{"Bone", "Ground", true},
        Pair{"Bone", "Bone", true}, Pair{"Collectible", "Ground", true}, Pair{"Collectible", "Trigger", true},
        Pair{"Trigger", "Ground", false}, Pair{"Default", "Default", true}, Pair{"UI", "Default", false}}) {
    int a = PhysicsLayers::NameToLayer(p.a), b = PhysicsLayers::NameToLayer(p.b);
    EXPECT_EQ(PhysicsLayers::GetCollision(a, b), p.meet) << p.a << " / " << p.b;
    // The matrix must be symmetric, so each pair is asked in both orders.
    EXPECT_EQ(PhysicsLayers::GetCollision(b, a), p.meet) << p.b << " / " << p.a;
    // A layer's mask is its row of the matrix and must agree with GetCollision: Character's mask
    // holds Ground but not Bone.
    EXPECT_EQ(PhysicsLayers::CollisionMask(a).Contains(b), p.meet);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(LayersTest, MasksAreBuiltFromNames) {
  ASSERT_TRUE(PhysicsLayers::LoadFile(LayersFile()));
  LayerMask mask = LayerMask::GetMask({"Ground", "Bone"});
  // The expected bits come from the numbers the table gives, so renumbering layers in the data
  // does not break this.
  EXPECT_EQ(mask.value, (1u << LayerMask::NameToLayer("Ground")) | (1u << LayerMask::NameToLayer("Bone")));
  EXPECT_TRUE(mask.Contains(LayerMask::NameToLayer("Bone")));
  EXPECT_FALSE(mask.Contains(LayerMask::NameToLayer("Default")));
  // Layer numbers run from 0 to 31. Shifting a 32-bit value by -1 or 32 is undefined in C++, so
  // Contains must answer false without such a shift.
  EXPECT_FALSE(mask.Contains(-1));
  EXPECT_FALSE(mask.Contains(32));
  // An unknown name adds no bit and logs a warning, while the known names in the list still count.
  EXPECT_EQ(LayerMask::GetMask({"Ground", "Nowhere"}), LayerMask::GetMask({"Ground"}));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Nowhere"));
  // Failed lookups return a value rather than an error: -1 for a name, an empty string for a
  // number, whether it is out of range (40) or merely unused (3).
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);
  EXPECT_EQ(LayerMask::LayerToName(40), "");
  EXPECT_EQ(LayerMask::LayerToName(3), "");  // unnamed
}

TEST_F(LayersTest, ABadTableIsReportedAndTheBuiltInLayersHold) {
  struct Case {
    const char* what;
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {"not JSON", "{ \"layers\": ", "not valid JSON"},
      {"no layers", "{ \"collide\": {} }", "missing object \"layers\""},
      {"layer number out of range", R"({ "layers": { "32": "Far" } })", "not in 0..31"},
      {"layer number not a number", R"({ "layers": { "x": "Far" } })", "not in 0..31"},
      {"empty name", R"({ "layers": { "3": "" } })", "non-empty name"},
      {"name used twice", R"({ "layers": { "3": "A", "4": "A" } })", "used twice"},
      {"unknown name in a pair", R"({ "layers": { "0": "Default" }, "ignore": [["Default", "Sky"]] })",
       "unknown layer"},
      {"pair of three", R"({ "layers": { "0": "Default" }, "ignore": [["Default", "Default", "Default"]] })",
       "[name, name]"},
      {"both forms", R"({ "layers": { "0": "Default" }, "ignore": [], "collide": {} })", "not both"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The game's table is loaded again for each case, so that "Ground" exists beforehand and its
    // absence afterwards proves the failed load replaced the table.
    ASSERT_TRUE(PhysicsLayers::LoadFile(LayersFile()));
    // Drops what the good load logged, so the messages below can only come from LoadJson.
    log.Clear();
    EXPECT_FALSE(PhysicsLayers::LoadJson(c.json, "test.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "test.json")) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.message)) << log.Dump();
    EXPECT_EQ(PhysicsLayers::NameToLayer("Ground"), -1);  // the game's names are gone
    EXPECT_EQ(PhysicsLayers::NameToLayer("UI"), 5);       // the built-in ones hold
    // The game's table keeps Default and UI apart, so true here shows that the matrix went back to
    // the built-in one along with the names.
    EXPECT_TRUE(PhysicsLayers::GetCollision(0, 5));
  }
}

TEST_F(LayersTest, AMissingFileIsReported) {
  EXPECT_FALSE(PhysicsLayers::LoadFile("/nonexistent/Layers.json"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "/nonexistent/Layers.json"));
  EXPECT_EQ(PhysicsLayers::NameToLayer("Default"), 0);
}

TEST_F(LayersTest, IgnoreAndCollideFormsBothDescribeTheMatrix) {
  // "ignore" starts from everything meeting and takes the listed pairs out. B paired with itself
  // stops B meeting B, while A still meets A.
  ASSERT_TRUE(PhysicsLayers::LoadJson(
      R"({ "layers": { "0": "Default", "1": "A", "2": "B" }, "ignore": [["A", "B"], ["B", "B"]] })"));
  EXPECT_FALSE(PhysicsLayers::GetCollision(1, 2));
  EXPECT_FALSE(PhysicsLayers::GetCollision(2, 2));
  EXPECT_TRUE(PhysicsLayers::GetCollision(1, 1));
  EXPECT_TRUE(PhysicsLayers::GetCollision(0, 2));
  // "collide" works the other way for the layers it has as keys: A meets B and nothing else, not
  // even itself or Default. The load also replaces the earlier matrix, as pair 1, 2 turns from
  // false to true.
  ASSERT_TRUE(PhysicsLayers::LoadJson(
      R"({ "layers": { "0": "Default", "1": "A", "2": "B" }, "collide": { "A": ["B"] } })"));
  EXPECT_TRUE(PhysicsLayers::GetCollision(1, 2));
  EXPECT_TRUE(PhysicsLayers::GetCollision(2, 1));
  EXPECT_FALSE(PhysicsLayers::GetCollision(1, 1));
  EXPECT_FALSE(PhysicsLayers::GetCollision(1, 0));
  EXPECT_TRUE(PhysicsLayers::GetCollision(0, 2));  // unlisted layers keep meeting everything else
}

TEST_F(LayersTest, ChangingTheMatrixAtRunTimeChangesWhatCollides) {
  ASSERT_TRUE(PhysicsLayers::LoadFile(LayersFile()));
  Engine engine;
  engine.UseVirtualClock(0.02f);
  engine.AddModule<PhysicsModule>();
  GameObject* floor = GameObject::Create("Floor");
  floor->SetLayer(PhysicsLayers::NameToLayer("Ground"));
  floor->transform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
  GameObject* block = GameObject::Create("Block");
  block->SetLayer(PhysicsLayers::NameToLayer("Collectible"));
  block->transform().SetPosition({0, 1, 0});
  block->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
  block->AddComponent<Rigidbody>();
  // Changed after both objects exist, to show that the matrix is not fixed when a collider is
  // created. The game's table lets this pair meet.
  PhysicsLayers::SetCollision(PhysicsLayers::NameToLayer("Ground"), PhysicsLayers::NameToLayer("Collectible"),
                              false);
  for (int i = 0; i < 60; ++i)
    engine.Step(0.02f);
  // The floor spans y = -1 to 0, and a block resting on it would have its centre near 0.25. A
  // centre below -1 after 1.2 simulated seconds means it went right through.
  EXPECT_LT(block->transform().position().y, -1.0f);  // fell through
}

}  // namespace
}  // namespace sky::test
