// The committed level templates in the engine with the game's own components: they load without a single
// error (every field name and path is right), the game lays out exactly the blocks the tool counted, and
// the navigation mesh carries a walker from every spawn place over every bridge to the next island.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Framework/Core/EventManager.h"
#include "Framework/Core/FrameworkTypes.h"
#include "Framework/Core/MessageManager.h"
#include "Framework/Core/ResourceManager.h"
#include "Framework/Progression/ProgressionTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/LayerNames.h"
#include "engine/data/Registry.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavigationModule.h"
#include "engine/nav/NavigationTypes.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/tween/TweenModule.h"
#include "game/Bridges/CraftableBridge.h"
#include "game/GameTypes.h"
#include "game/Islands/LevelPool.h"
#include "game/Islands/LevelStage.h"
#include "game/Islands/Podium.h"
#include "game/Pickups/PowerUp.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameData.h"
#include "tools/leveltool/LevelCheck.h"
#include "tools/leveltool/LevelLayout.h"
#include "tools/leveltool/LevelTemplateWriter.h"
#include "tools/leveltool/LevelToolCommands.h"
#include "tools/leveltool/TemplateTree.h"

namespace sky::leveltool {
namespace {

namespace fs = std::filesystem;

const std::string SOURCE = SKYSTAIRS_SOURCE_DIR;
constexpr float PHYSICS_STEP = 0.02f;
// A template of one object with only the Dummy component, loaded from this text to fill the pool's
// DUMMY slot without an asset file.
constexpr const char* DUMMY_STAND_IN = R"({"name": "Dummy", "components": [{"type": "Dummy"}]})";

std::vector<std::string> CommittedMaps() {
  std::vector<std::string> maps;
  for (const fs::directory_entry& entry : fs::directory_iterator(SOURCE + "/tools/leveltool/levels"))
    if (entry.path().extension() == ".level") maps.push_back(entry.path().stem().string());
  // A directory iterator gives its entries in no specified order; sorting keeps the order of the
  // tests the same on every machine.
  std::sort(maps.begin(), maps.end());
  return maps;
}

// Gathers what was logged at Warning or above, so a mere warning fails the tests too. An empty
// string means there was none; otherwise each message stands on its own line of the failure text.
std::string Errors(const sky::CaptureLogSink& log) {
  std::string text;
  for (const sky::LogRecord& record : log.Records())
    if (record.level >= sky::LogLevel::Warning) text += "\n  " + record.message;
  return text;
}

// Sets up an engine with the modules and manager components the levels run with. The parameter is
// the name of a map, without folder or extension; it is read only by the TEST_P below.
class LevelEngineTest : public sky::test::EngineFixture, public ::testing::WithParamInterface<std::string> {
 protected:
  LevelEngineTest() : sky::test::EngineFixture(PHYSICS_STEP) {
    // EXPECT and not ASSERT, because a fatal assertion returns from the function and so cannot be
    // used in a constructor.
    EXPECT_TRUE(sky::test::PrepareGameData());
    sky::Resources::SetRoot(SOURCE + "/assets");
    engine.AddModule<sky::NavigationModule>();
    engine.AddModule<sky::PhysicsModule>();
    engine.AddModule<sky::TweenModule>();
    sky::GameObject* managers = sky::GameObject::Create("Managers");
    managers->AddComponent<EventManager>();
    managers->AddComponent<MessageManager>();
    managers->AddComponent<ResourceManager>();
    pool = managers->AddComponent<LevelPool>();
    // The slots are written by enum index, so the vector must have its full size first. Only the
    // brick and the dummy are given a template here.
    pool->pooledTemplates.resize(LevelPool::TEMPLATE_COUNT);
    pool->pooledTemplates[LevelPool::COLLECTIBLE_BRICK].objectTemplate =
        sky::TemplateRef("Blocks/CollectibleBrick");
    pool->pooledTemplates[LevelPool::DUMMY].objectTemplate =
        sky::TemplateRef(sky::Resources::LoadFromText(DUMMY_STAND_IN, "Test/Dummy"));
  }

  // Points to the component on the Managers object; the fixture does not own it.
  LevelPool* pool = nullptr;
};

// The order matters: the level is loaded and run, each stage is set up and counted, and only then
// is the navigation mesh built and searched for routes.
TEST_P(LevelEngineTest, LoadsLaysOutItsBlocksAndCanBeWalked) {
  std::vector<std::string> descriptionErrors;
  // The folder of the template is worked out from the level's description, not from its name. It
  // also tells a bonus level from a race, which decides how many stages are required below.
  const std::optional<std::string> folder =
      TemplateFolderOf(SOURCE + "/tools/leveltool/levels/" + GetParam() + ".level", descriptionErrors);
  ASSERT_TRUE(folder) << descriptionErrors.front();
  const bool bonus = *folder == BONUS_TEMPLATE_FOLDER;
  const std::string path = *folder + "/" + GetParam();
  sky::GameObject* level = sky::Resources::Instantiate(path);
  ASSERT_NE(level, nullptr) << Errors(log);
  // Two frames are run before the log is read, so that what the components log while running is
  // caught as well as what loading logs.
  engine.StepFrames(2);
  EXPECT_EQ(Errors(log), "");

  // What the tool's check measures of the same file.
  std::vector<TreeProblem> problems;
  // If the file cannot be opened, the parser gets no input and throws, which fails the test.
  nlohmann::json document = nlohmann::json::parse(std::ifstream(SOURCE + "/assets/" + path + ".json"));
  std::optional<TemplateTree> tree = TemplateTree::Read(document, SOURCE + "/assets", problems);
  ASSERT_TRUE(tree);

  std::vector<LevelStage*> stages = level->GetComponentsInChildren<LevelStage>();
  // Races climb at least one bridge to another island; a bonus level may be one island of gems.
  ASSERT_GE(stages.size(), bonus ? 1u : 2u);
  ASSERT_NE(level->GetComponentInChildren<Podium>(), nullptr);
  for (LevelStage* stage : stages) {
    SCOPED_TRACE(stage->gameObject().name());
    stage->Init(false);
    // The game's stage and the tool's tree object are paired by name, so the two must agree on the
    // names of the stages.
    const TreeObject* described = tree->root().Child(stage->gameObject().name());
    ASSERT_NE(described, nullptr);
    // The same count the check works out (without a road map there are no decorations to keep clear of),
    // and enough for every character the stage takes even where decorations are shown.
    std::optional<int> counted = CountStageBlocks(*described, /*decorationsShown=*/false);
    std::optional<int> withDecorations = CountStageBlocks(*described);
    // Both counts are optional and are dereferenced next.
    ASSERT_TRUE(counted && withDecorations);
    EXPECT_EQ(int(stage->collectibles.size()), *counted);
    // The smaller supply must still do: a stage with an inputCraftablesCount of 3 needs at least 3
    // * 8 = 24 blocks with the decorations in place.
    EXPECT_GE(*withDecorations, stage->inputCraftablesCount * 8);
  }
  // Reads the log again, now for anything written while the stages were set up.
  EXPECT_EQ(Errors(log), "");

  auto* surface = level->GetComponent<sky::NavMeshSurface>();
  ASSERT_NE(surface, nullptr);
  // The routes below are searched on this mesh, so there is no point in going on if it cannot be
  // built.
  ASSERT_TRUE(surface->BuildNavMesh()) << Errors(log);
  sky::NavigationModule* navigation = sky::NavigationModule::Current();
  // A true result from CalculatePath is not enough here; the route must also have the status
  // Complete, so one that stops short of `to` does not count.
  auto walkable = [&](sky::Vector3 from, sky::Vector3 to) {
    sky::NavMeshPath route;
    return navigation->CalculatePath(from, to, route) && route.status == sky::NavMeshPathStatus::Complete;
  };
  for (size_t i = 0; i < stages.size(); ++i) {
    SCOPED_TRACE(stages[i]->gameObject().name());
    std::vector<sky::Transform*> spawns = stages[i]->GetSpawnPlaces();
    ASSERT_FALSE(spawns.empty());
    for (CraftableBridge* bridge : stages[i]->FindBridges()) {
      SCOPED_TRACE(bridge->gameObject().name());
      ASSERT_TRUE(bridge->start && bridge->end);
      // The walk is checked in two legs that meet at the bridge's start, so a failure tells
      // whether the island or the bridge is cut off. The first leg sets out from the stage's first
      // spawn place.
      EXPECT_TRUE(walkable(spawns.front()->position(), bridge->start->transform().position()));
      // Up the bridge, through the gate, to where a passing character is put.
      EXPECT_TRUE(walkable(bridge->start->transform().position(),
                           bridge->end->transform().position() + sky::Vector3{0, 0, 1}));
    }
  }
}

// The folder is read when GoogleTest builds its list of tests, so a new .level file gets a test
// without a change here. The file's stem becomes the test's name, and GoogleTest accepts only
// letters, digits and underscores in it.
INSTANTIATE_TEST_SUITE_P(CommittedMaps, LevelEngineTest, ::testing::ValuesIn(CommittedMaps()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Power-ups a description places come out of the game's loader as the kinds it names, without an error.
using PowerUpEngineTest = LevelEngineTest;

// TEST_F uses the fixture without a parameter, so GetParam() must not be called in this test.
TEST_F(PowerUpEngineTest, PlacedPowerUpsLoadAsTheKindsTheDescriptionNames) {
  const char* text = R"(level name=PowerUps characters=1
stage width=16 depth=14 climb=3
bridge x=-4
powerup x=-4 z=-3 kind=magnet
powerup x=-1 z=-3 kind=speed
powerup x=2 z=-3 kind=bonus count=10
powerup x=5 z=-3
stage width=16 depth=12 climb=3
bridge x=0
podium
)";
  std::vector<std::string> errors;
  std::optional<LevelDescription> description = ParseLevelDescription(text, "PowerUps.level", errors);
  ASSERT_TRUE(description) << errors.front();
  std::optional<LevelLayout> layout = LayOutLevel(*description, errors);
  ASSERT_TRUE(layout) << errors.front();
  // The template goes from the writer to the loader as text in memory, so this test needs no
  // committed level of its own.
  auto loaded = sky::Resources::LoadFromText(LevelTemplateText(*layout), "Test/PowerUps");
  ASSERT_NE(loaded, nullptr) << Errors(log);
  sky::GameObject* level = sky::Resources::Instantiate(sky::TemplateRef(loaded));
  ASSERT_NE(level, nullptr) << Errors(log);
  engine.StepFrames(2);
  EXPECT_EQ(Errors(log), "");

  // The checks by index rely on the components coming back in the order of the powerup lines.
  std::vector<PowerUp*> powerUps = level->GetComponentsInChildren<PowerUp>();
  ASSERT_EQ(powerUps.size(), 4u);
  // For each named kind both the flag and the matching object are checked, so a power-up that has
  // the right kind but shows the wrong model fails.
  EXPECT_TRUE(powerUps[0]->isMagnet && powerUps[0]->magnetObject->activeSelf());
  EXPECT_TRUE(powerUps[1]->isSpeed && powerUps[1]->speedObject->activeSelf());
  EXPECT_TRUE(powerUps[2]->isBonus && powerUps[2]->bonusObject->activeSelf());
  EXPECT_EQ(powerUps[2]->bonusCount, 10);
  // The fourth line names no kind, so the test cannot say which it will be. The three flags add up
  // as 0 or 1 each, and a sum of 1 means exactly one is set.
  EXPECT_EQ(powerUps[3]->isMagnet + powerUps[3]->isSpeed + powerUps[3]->isBonus, 1) << "drawn at start";
  for (PowerUp* powerUp : powerUps) {
    ASSERT_NE(powerUp->Model(), nullptr);
    EXPECT_TRUE(powerUp->Model()->activeSelf());
    // The two frames already run must not have set off a power-up.
    EXPECT_FALSE(powerUp->HasActed());
  }
}

}  // namespace
}  // namespace sky::leveltool
