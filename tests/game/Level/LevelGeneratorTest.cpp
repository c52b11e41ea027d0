/*
 * Exercises the level builder from loading a template to the end of a race. Most tests drive a
 * LevelGenerator on the fixture's virtual clock: they ask for a level, step until it reports
 * ready, then inspect the stages, characters, blocks, keys and pool it left behind. Others skip
 * the building and fill the generator's race state by hand, so that progress, roster, end order
 * and camera can be checked against known stages and positions. Several hooks and queries are
 * static and outlive a single call, so a test that sets one puts it back to null itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Framework/ChestRoom/KeyAvailability.h"
#include "Framework/Core/SceneTransitionManager.h"
#include "Framework/Progression/LevelManager.h"
#include "Framework/Progression/ProgressionConfig.h"
#include "Framework/Skins/UnlockableSkin.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/Blocks/Collectible.h"
#include "game/Camera/CameraController.h"
#include "game/Characters/NonPlayerCharacter.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Characters/Roster.h"
#include "game/Islands/Podium.h"
#include "game/Level/LevelGenerator.h"
#include "game/Race/RaceState.h"
#include "tests/game/Level/LevelFixture.h"
#include "tests/support/CharacterArranger.h"

namespace sky::test {

namespace level_test {
namespace {

using sky::Color;
using sky::LogLevel;
using sky::Vector3;

// Gives each test a started generator and two ways to a race: BuildLevel loads a real template
// from the data folder, while Player, Opponent and Stages make bare pieces for a test to put into
// Race() itself.
class LevelGeneratorTest : public LevelFixture {
 protected:
  LevelGeneratorTest() {
    // The generator sits on its own object rather than on managers, so a test can add further
    // generators and destroy them without touching the buses or the pool.
    generator = sky::GameObject::Create("LevelGenerator")->AddComponent<LevelGenerator>();
    engine.Step();  // Start: the listeners
  }

  // Steps until the bake routine has placed everybody, at most the settling steps the scene switch waits.
  bool BuildLevel(LevelType type, int number) {
    // Calls the handler directly, which leaves the event route to be covered by its own test. The
    // call only begins the work; readiness comes in later steps.
    generator->OnLoadLevel(type, number);
    // The bound turns a level that never becomes ready into a false result instead of an endless
    // loop. A caller that expects success should assert on the result before touching stages or
    // the player.
    for (int step = 0; step < LevelGenerator::SETTLING_PHYSICS_STEPS && !generator->IsLevelReady(); ++step)
      engine.Step();
    return generator->IsLevelReady();
  }

  // Makes a racer outside any level. Stage and failed flag are set through CharacterArranger, and
  // x and y stay 0, so only stage, z and failure tell two racers apart. The racer is not entered
  // into Race(); the caller does that.
  sky::GameObject* MakeCharacter(const char* text, const char* path, int stage, float z,
                                 bool failed = false) {
    sky::GameObject* object = sky::Resources::Instantiate(*sky::Resources::LoadFromText(text, path));
    auto* character = object->GetComponent<sky::Character>();
    sky::test::CharacterArranger::SetStage(*character, stage);
    sky::test::CharacterArranger::SetFailed(*character, failed);
    object->transform().SetPosition({0, 0, z});
    return object;
  }
  PlayerCharacter* Player(int stage, float z, bool failed = false) {
    return MakeCharacter(PLAYER_TEMPLATE, "Test/Player", stage, z, failed)->GetComponent<PlayerCharacter>();
  }
  NonPlayerCharacter* Opponent(int stage, float z, bool failed = false) {
    return MakeCharacter(NON_PLAYER_TEMPLATE, "Test/NonPlayer", stage, z, failed)
        ->GetComponent<NonPlayerCharacter>();
  }
  // Replaces the race's stage list with bare stages that have no spawn area or blocks, enough for
  // counting and index lookups. Clearing drops the references, not the stage objects of an earlier
  // call, which stay in the engine.
  void Stages(int count) {
    generator->Race().stages.clear();
    for (int i = 0; i < count; ++i)
      generator->Race().stages.emplace_back(sky::GameObject::Create("Stage")->AddComponent<LevelStage>());
  }

  LevelGenerator* generator = nullptr;
};

// Needs no engine, as the path is worked out from type and number alone. The challenge path is
// held only to being non-empty and different from the common one, so its folder can change without
// breaking this test.
TEST(LevelGeneratorPaths, EveryKindOfLevelHasATemplatePath) {
  EXPECT_EQ(LevelGenerator::GetTemplatePath(LevelType::COMMON, 3), "MapsNew/Map3");
  EXPECT_EQ(LevelGenerator::GetTemplatePath(LevelType::BONUS, 2), "Maps/Bonus2");
  EXPECT_FALSE(LevelGenerator::GetTemplatePath(LevelType::CHALLENGE, 1).empty());
  EXPECT_NE(LevelGenerator::GetTemplatePath(LevelType::CHALLENGE, 1),
            LevelGenerator::GetTemplatePath(LevelType::COMMON, 1));
}

// ---- building a level ---------------------------------------------------------------------------------

TEST_F(LevelGeneratorTest, BuildsTheLevelAfterSettlingAndPlacesEveryCharacterOnItsOwnSpawnPlace) {
  // BuildLevel is not used here because it would run straight through to the ready state; a single
  // step lets the test look at the level root while the characters are still to come.
  generator->OnLoadLevel(LevelType::COMMON, 1);
  engine.Step();
  EXPECT_FALSE(generator->IsLevelReady());  // still settling
  ASSERT_TRUE(generator->GetLevel());
  EXPECT_EQ(generator->GetLevel()->name(), "Level");
  for (int step = 0; step < LevelGenerator::SETTLING_PHYSICS_STEPS && !generator->IsLevelReady(); ++step)
    engine.Step();
  ASSERT_TRUE(generator->IsLevelReady()) << log.Dump();

  sky::Transform* map = generator->GetLevel()->transform().Find("Map1");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->position(), Vector3::Zero());
  EXPECT_EQ(generator->GetSurface(), map->gameObject().GetComponent<sky::NavMeshSurface>());
  // Valid stage indices are 0 and 1; asking for index 2, one past the end, must give null rather
  // than fail.
  ASSERT_EQ(generator->GetStageCount(), 2);
  EXPECT_EQ(generator->GetStage(0)->gameObject().name(), "Stage0");
  EXPECT_EQ(generator->GetStage(1)->gameObject().name(), "Stage1");
  EXPECT_EQ(generator->GetStage(2), nullptr);
  EXPECT_EQ(generator->GetStage(1)->GetIndex(), 1);
  EXPECT_NE(generator->GetPodium(), nullptr);

  ASSERT_TRUE(generator->Race().player);
  ASSERT_EQ(generator->Race().nonPlayers.size(), 2u);
  // The player comes first in this list, followed by the two opponents, so index 0 can be compared
  // with the race's player.
  const std::vector<sky::Character*> all = generator->GetAllCharacters();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], generator->Race().player.Get());
  EXPECT_EQ(generator->Race().player->GetColor(), CharacterColorManager::GetPlayerSkinColor());

  // Collects the free places of the first stage. Each character found on one removes it below, so
  // a second character on the same place finds no match and fails the test.
  std::vector<Vector3> spawnPositions;
  for (const sky::Transform* spawn : generator->GetStage(0)->GetSpawnPlaces())
    spawnPositions.push_back(spawn->position());
  std::vector<Color> teamColors;
  for (const sky::Character* character : all) {
    EXPECT_EQ(character->transform().parent(), &generator->GetLevel()->transform());
    // The comparison is exact, without tolerance: a character that has drifted from its place,
    // even slightly, counts as off it.
    auto spot = std::find(spawnPositions.begin(), spawnPositions.end(), character->transform().position());
    ASSERT_NE(spot, spawnPositions.end()) << "a character off the spawn places";
    spawnPositions.erase(spot);
    teamColors.push_back(character->GetColor());
  }
  // Compares each pair once. Three teams give the pairs 0-1, 0-2 and 1-2.
  for (size_t i = 0; i < teamColors.size(); ++i)
    for (size_t j = i + 1; j < teamColors.size(); ++j)
      EXPECT_TRUE(CharacterColorManager::AreColorsDistinct(teamColors[i], teamColors[j]));

  // The first stage shows every team's share (25 blocks / 3 = 8 each); the next stage shows nothing yet.
  const LevelStage* first = generator->GetStage(0);
  // The division rounds down: 3 teams with 8 blocks each account for 24 of the 25, and one block
  // is in no team's share.
  ASSERT_EQ(first->collectibles.size(), 25u);
  for (const Color& color : teamColors)
    EXPECT_EQ(first->GetColoredCollectibles(color).size(), 8u);
  // The later stage must already have its blocks laid out but not yet coloured, so having blocks
  // and showing them are checked separately.
  const LevelStage* second = generator->GetStage(1);
  EXPECT_FALSE(second->collectibles.empty());
  for (const sky::Ref<Collectible>& collectible : second->collectibles)
    EXPECT_FALSE(collectible->colorInit);
  EXPECT_FALSE(log.Contains(LogLevel::Error, "")) << log.Dump();
}

// Goes through the event bus instead of calling the handler, so it fails if the generator did not
// register its listener during the step in the fixture's constructor.
TEST_F(LevelGeneratorTest, TheLoadLevelEventBuildsTheLevel) {
  EventManager::Raise(Events::Progression::LoadLevel(LevelType::COMMON, 1));
  for (int step = 0; step < LevelGenerator::SETTLING_PHYSICS_STEPS && !generator->IsLevelReady(); ++step)
    engine.Step();
  EXPECT_TRUE(generator->IsLevelReady()) << log.Dump();
  EXPECT_NE(generator->GetLevel()->transform().Find("Map1"), nullptr);
}

TEST_F(LevelGeneratorTest, ALevelThatCannotBeBuiltIsReportedAndSkipped) {
  // Four common templates are configured; the folder holds only the first three.
  auto config = std::make_shared<ProgressionConfig>();
  // The count decides where the search wraps: after template 4 of 4 the next one is number 1,
  // which is why Map1 is expected below.
  config->commonLevelCount = 4;
  managers->AddComponent<Progression>()->config = sky::AssetRef<ProgressionConfig>(config);
  std::vector<std::string> reported;
  // The hook is static and holds a reference to the local list, so it has to be cleared before
  // this test returns.
  LevelGenerator::SetLevelLoadFailedHook([&](const std::string& path) { reported.push_back(path); });
  // The failure counter is static and may already hold failures from earlier tests in the same
  // process, so the test compares the difference and not the total.
  const int failuresBefore = LevelGenerator::LevelLoadFailureCount();

  // Succeeds although template 4 cannot be built, because the builder moves on to another template
  // within the same request.
  EXPECT_TRUE(BuildLevel(LevelType::COMMON, 4)) << log.Dump();
  LevelGenerator::SetLevelLoadFailedHook(nullptr);
  EXPECT_NE(generator->GetLevel()->transform().Find("Map1"), nullptr);  // the next template, counted round
  EXPECT_EQ(reported, std::vector<std::string>{"MapsNew/Map4"});
  EXPECT_EQ(LevelGenerator::LevelLoadFailureCount(), failuresBefore + 1);
  EXPECT_TRUE(log.ContainsExact(
      LogLevel::Error,
      "LevelGenerator: the level template \"MapsNew/Map4\" could not be built; it is skipped"))
      << log.Dump();
}

TEST_F(LevelGeneratorTest, ANewLevelReplacesThePreviousOneAndMoreTeamsThanColoursStillGetDistinctColours) {
  ASSERT_TRUE(BuildLevel(LevelType::COMMON, 1)) << log.Dump();
  // These references turn false once their objects are destroyed, which lets the test see that the
  // old level and its player are really gone.
  sky::Ref<sky::GameObject> previous = generator->GetLevel();
  sky::Ref<PlayerCharacter> previousPlayer = generator->Race().player;

  // Seven teams: the player's colour, five from the palette and one made up.
  ASSERT_TRUE(BuildLevel(LevelType::COMMON, 2)) << log.Dump();
  EXPECT_FALSE(previous);
  EXPECT_FALSE(previousPlayer);
  // Counts objects named "Level" that have no parent; each match adds 1. A result of 2 would mean
  // that the old root survived the rebuild.
  int levelRoots = 0;
  engine.VisitAllObjects(true, [&](sky::GameObject& object) {
    levelRoots += object.name() == "Level" && object.transform().parent() == nullptr;
  });
  EXPECT_EQ(levelRoots, 1);
  EXPECT_NE(generator->GetLevel()->transform().Find("Map2"), nullptr);
  ASSERT_EQ(generator->GetStageCount(), 1);
  // Six opponents and the player make the seven teams, one more than the player's colour and the
  // five palette colours can serve.
  ASSERT_EQ(generator->Race().nonPlayers.size(), 6u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no distinct opponent colour is left")) << log.Dump();
  std::vector<Color> teamColors;
  for (const sky::Character* character : generator->GetAllCharacters())
    teamColors.push_back(character->GetColor());
  // Seven colours give 21 pairs. The made-up colour must differ from the six others as well, and
  // the message names the pair that clashes.
  for (size_t i = 0; i < teamColors.size(); ++i)
    for (size_t j = i + 1; j < teamColors.size(); ++j)
      EXPECT_TRUE(CharacterColorManager::AreColorsDistinct(teamColors[i], teamColors[j])) << i << ", " << j;
  EXPECT_FALSE(log.Contains(LogLevel::Error, "")) << log.Dump();
}

TEST_F(LevelGeneratorTest, FewerSpawnPlacesThanInputsPlaceOneCharacterPerPlaceWithAWarning) {
  // The template asks for 3 inputs but offers 2 spawn places. The places win: the level still
  // becomes ready, with two characters and a warning.
  ASSERT_TRUE(BuildLevel(LevelType::COMMON, 3)) << log.Dump();
  EXPECT_EQ(generator->GetAllCharacters().size(), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "2 spawn places for inputCraftablesCount 3")) << log.Dump();
  // Only the teams that exist show their blocks.
  int revealed = 0;
  // A block with colorInit set has been given a team colour, so the sum is the number of revealed
  // blocks.
  for (const sky::Ref<Collectible>& collectible : generator->GetStage(0)->collectibles)
    revealed += collectible->colorInit;
  // The share is still worked out from the three inputs, not from the two characters: 15 / 3 = 5
  // blocks per team, so 10 are revealed and the absent team's 5 stay hidden.
  EXPECT_EQ(revealed, 2 * (15 / 3));
}

// The chest room answers whether a key hides in a level; until it does, none does.
TEST_F(LevelGeneratorTest, AKeyTakesThePlaceOfOneBlockOnOneStageOnlyWhenTheChestRoomHasOne) {
  // Counts the active direct children of a stage named "Key", the name given in KEY_TEMPLATE.
  // Renaming that template would make the count 0 in every case.
  auto keysIn = [this](const LevelStage& stage) {
    int keys = 0;
    for (const sky::Transform* child : stage.transform().children())
      keys += child->gameObject().name() == "Key" && child->gameObject().activeSelf() ? 1 : 0;
    return keys;
  };
  ASSERT_TRUE(BuildLevel(LevelType::COMMON, 1)) << log.Dump();
  // The baseline without a key. Both stages are added up because the test does not fix which of
  // them will receive the key.
  const size_t blocksWithout =
      generator->GetStage(0)->collectibles.size() + generator->GetStage(1)->collectibles.size();
  EXPECT_EQ(keysIn(*generator->GetStage(0)) + keysIn(*generator->GetStage(1)), 0);

  // Set before the build because the answer is needed while the level is laid out. It is cleared
  // right afterwards, as the static query would otherwise reach the third build and later tests.
  ChestRoom::SetKeyAvailableQuery([] { return true; });
  ASSERT_TRUE(BuildLevel(LevelType::COMMON, 1)) << log.Dump();
  ChestRoom::SetKeyAvailableQuery(nullptr);
  EXPECT_EQ(keysIn(*generator->GetStage(0)) + keysIn(*generator->GetStage(1)), 1);
  const size_t blocksWith =
      generator->GetStage(0)->collectibles.size() + generator->GetStage(1)->collectibles.size();
  // One block fewer in total shows that the key replaced a block and was not simply added beside
  // them.
  EXPECT_EQ(blocksWith + 1, blocksWithout) << "the key stands in place of a block";

  ASSERT_TRUE(BuildLevel(LevelType::COMMON, 1)) << log.Dump();
  EXPECT_EQ(keysIn(*generator->GetStage(0)) + keysIn(*generator->GetStage(1)), 0) << "an empty answer is no";
}

TEST_F(LevelGeneratorTest, PooledObjectsGoBackToThePoolWhenTheLevelIsReplaced) {
  // The fixture leaves the gem slot of the pool without a template, so this test must fill it
  // before asking for gems.
  SetPoolTemplate(LevelPool::GEM, GEM_TEMPLATE, "Test/Gem");
  ASSERT_TRUE(BuildLevel(LevelType::COMMON, 1)) << log.Dump();
  LevelStage* stage = generator->GetStage(1);
  // Both gems hang under a stage of the level about to be replaced, so they would be destroyed
  // along with it unless they are handed back first.
  sky::GameObject* gem = pool->GetGem(&stage->transform());
  sky::GameObject* later = pool->GetGem(&stage->transform());
  ASSERT_NE(gem, nullptr);
  ASSERT_NE(later, nullptr);
  // Starts a return delayed by 5 seconds, so at the rebuild one gem is plainly in use and the
  // other has a return pending.
  pool->Recycle(later, 5.0f, false);  // on its way back already
  const sky::TemplateRef& gemTemplate = pool->pooledTemplates[LevelPool::GEM].objectTemplate;
  ASSERT_EQ(pool->IdleCount(gemTemplate), 0u);

  ASSERT_TRUE(BuildLevel(LevelType::COMMON, 1)) << log.Dump();
  engine.Step();
  sky::Ref<sky::GameObject> gemRef(gem), laterRef(later);
  ASSERT_TRUE(gemRef);
  ASSERT_TRUE(laterRef);
  // Only the plain gem is idle at this point. The other must survive the rebuild but keep to its
  // own timer, so that it does not enter the pool twice.
  EXPECT_EQ(pool->IdleCount(gemTemplate), 1u);
  EXPECT_FALSE(gem->activeSelf());
  EXPECT_EQ(gem->transform().parent(), &pool->transform());
  // Just over the 5 second delay, after which the second gem joins the first and the idle count
  // goes from 1 to 2.
  engine.StepSeconds(5.1f);
  EXPECT_EQ(pool->IdleCount(gemTemplate), 2u);
}

// The scene's block template: a pooled kind, of which the layout makes fresh copies.
constexpr const char* REUSABLE_BRICK_TEMPLATE = R"({
  "name": "Brick", "layer": "Collectible",
  "components": [{"type": "Collectible", "block": "Model", "rb": "."}, {"type": "Rigidbody", "isKinematic": true},
                 {"type": "ReusableObject"}],
  "children": [{
    "name": "Model", "layer": "Collectible",
    "components": [
      {"type": "Block", "colorable": {"meshRenderer": "Model", "materialIndex": 0}},
      {"type": "MeshRenderer", "mesh": {"primitive": "Box", "size": [0.6, 0.3, 0.4]},
       "material": {"shader": "Lit", "colors": {"_Color": "#ffffff"}}}
    ]
  }]
})";

TEST_F(LevelGeneratorTest, FiftyRebuildsLeaveAsManyObjectsAndPooledCopiesAsTheFirst) {
  // Swaps the fixture's block for one that carries a ReusableObject, so blocks can be recycled
  // through the pool and not only created and destroyed.
  SetPoolTemplate(LevelPool::COLLECTIBLE_BRICK, REUSABLE_BRICK_TEMPLATE, "Test/ReusableBrick");
  const sky::TemplateRef& brickTemplate = pool->pooledTemplates[LevelPool::COLLECTIBLE_BRICK].objectTemplate;
  // Each level also hands out an extra block from the pool, as the rewarded offer does.
  auto build = [&] {
    // Checks inside the lambda return false instead of asserting, since a gtest ASSERT needs a
    // function returning void; the caller asserts on the result.
    if (!BuildLevel(LevelType::COMMON, 1)) return false;
    LevelStage* stage = generator->GetStage(0);
    if (stage == nullptr || pool->GetCollectibleBrickReusable(&stage->transform()) == nullptr) return false;
    // Without this step the objects of the replaced level could still be counted, and the
    // comparison with the first build would be off.
    engine.Step();  // the old level's deferred destruction
    return true;
  };
  ASSERT_TRUE(build()) << log.Dump();
  ASSERT_FALSE(generator->GetStage(0)->collectibles.empty());
  // Taken after one complete build and its clean-up step, so it stands for a settled level. Each
  // later rebuild must arrive at exactly these counts.
  const size_t objects = engine.ObjectCount();
  const int underPool = pool->transform().childCount();
  // Starts at 1 because the baseline build was the first: 49 rebuilds follow, 50 levels in all.
  // Exact equality catches even one object left behind per rebuild.
  for (int rebuild = 1; rebuild < 50; ++rebuild) {
    ASSERT_TRUE(build()) << "rebuild " << rebuild << "\n" << log.Dump();
    ASSERT_EQ(engine.ObjectCount(), objects) << "rebuild " << rebuild;
    ASSERT_EQ(pool->transform().childCount(), underPool) << "rebuild " << rebuild;
    // The extra block came back with the old level and went out again with the new one.
    ASSERT_EQ(pool->IdleCount(brickTemplate), 0u) << "rebuild " << rebuild;
  }
  EXPECT_FALSE(log.Contains(LogLevel::Error, "")) << log.Dump();
}

TEST_F(LevelGeneratorTest, AMissingTemplateLeavesAnEmptyLevelRootAndAnError) {
  // No level count is configured in this test, and the request ends without a playable level.
  // BuildLevel uses up all its steps and returns false.
  EXPECT_FALSE(BuildLevel(LevelType::COMMON, 99));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "MapsNew/Map99")) << log.Dump();
  ASSERT_TRUE(generator->GetLevel());
  EXPECT_EQ(generator->GetLevel()->transform().childCount(), 0);
  EXPECT_EQ(generator->GetStageCount(), 0);
  EXPECT_FALSE(generator->Race().player);
  // With neither stages nor a player the progress must be 0, which also means that no division by
  // a stage count of zero takes place.
  EXPECT_EQ(generator->GetPlayerProgress(), 0);
  // Runs well on after the failure to make sure that no belated step of the build places
  // characters in the empty root.
  engine.StepFrames(20);
  EXPECT_TRUE(generator->GetAllCharacters().empty());
}

TEST_F(LevelGeneratorTest, TheSceneSwitchWaitsForTheSettlingSteps) {
  // The transition manager has to exist before the generator starts. The fixture's own generator
  // started earlier without one, hence the second generator made below.
  auto* transitions = managers->AddComponent<SceneTransitionManager>();
  auto* late = sky::GameObject::Create("LateGenerator")->AddComponent<LevelGenerator>();
  engine.Step();
  // At the fixture's physics step of 0.02 s, twelve steps make a delay of 0.24 s.
  EXPECT_FLOAT_EQ(transitions->extraSceneLoadDelay, 12 * sky::Time::fixedDeltaTime());
  (void)late;
}

// ---- the height of a stacked block ---------------------------------------------------------------------

TEST_F(LevelGeneratorTest, TheStackStepIsTheBlockHeightPlusAGapOrFixedOnBonusLevels) {
  ASSERT_TRUE(BuildLevel(LevelType::COMMON, 1)) << log.Dump();
  // The height is measured on laid-out blocks, so they must have reached full size first; a block
  // still growing would give too small a value.
  engine.StepSeconds(0.5f);  // the first stage's blocks have grown
  auto* levels = managers->AddComponent<LevelManager>();

  // Cleared so that the value checked below can only come from the Start event.
  generator->Race().collectibleHeight = 0;
  EventManager::Raise<Events::Progression::Start>();
  // The 0.3 is the y size of the model's box in BRICK_TEMPLATE; changing that template means
  // changing this number and the 0.35 further down.
  EXPECT_NEAR(generator->Race().collectibleHeight, 0.3f + LevelGenerator::COLLECTIBLE_HEIGHT_GAP, 1e-4f);
  EXPECT_FALSE(generator->Race().wasBonus);

  // A block skin of another height.
  UnlockableSkin tall;
  tall.id = "tall";
  tall.skinTemplate = sky::TemplateRef(sky::Resources::LoadFromText(
      R"({"name": "Tall", "components": [{"type": "MeshRenderer", "mesh": {"primitive": "Box", "size": [0.5, 0.8, 0.5]}}]})",
      "Test/TallBlock"));
  EventManager::Raise(Events::Skins::SkinChanged("block", &tall));
  // The skin's box is 0.8 high, and the gap of 0.05 brings the step to 0.85. The width and depth
  // of 0.5 play no part.
  EXPECT_NEAR(generator->Race().collectibleHeight, 0.85f, 1e-4f);
  // The same tall template under another kind of skin. Since the height already is 0.85, this
  // checks that a hat does not disturb the value set by the block skin.
  EventManager::Raise(Events::Skins::SkinChanged("hat", &tall));
  EXPECT_NEAR(generator->Race().collectibleHeight, 0.85f, 1e-4f);  // only block skins count
  // The preview is over: measured again on the laid-out blocks.
  EventManager::Raise<Events::Skins::SkinPreviewEnd>();
  EXPECT_NEAR(generator->Race().collectibleHeight, 0.35f, 1e-4f);

  // On a bonus level the fixed height replaces the measured one, although the same blocks are
  // still laid out. The race also remembers the bonus in wasBonus, which the end of the level
  // consults.
  levels->bonusActivated = true;
  EventManager::Raise<Events::Progression::Start>();
  EXPECT_FLOAT_EQ(generator->Race().collectibleHeight, LevelGenerator::BONUS_COLLECTIBLE_HEIGHT);
  EXPECT_TRUE(generator->Race().wasBonus);
}

// ---- registry answers -----------------------------------------------------------------------------------

TEST_F(LevelGeneratorTest, PlayerProgressIsTheTruncatedShareOfStagesPassed) {
  struct Case {
    int stages, playerStage, expected;
  };
  // The share is cut off, not rounded: 2 of 3 is 66.67 and gives 66, 6 of 7 is 85.7 and gives 85.
  // The last row has no stages and must give 0 rather than divide by zero.
  const std::vector<Case> cases = {{3, 0, 0}, {3, 1, 33},  {3, 2, 66}, {3, 3, 100},
                                   {1, 0, 0}, {1, 1, 100}, {7, 6, 85}, {0, 0, 0}};
  // One player serves all the cases; each case moves it to another stage and swaps the stage list
  // around it.
  PlayerCharacter* player = Player(0, 0);
  generator->Race().player = player;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stages) + " stages, player on " + std::to_string(c.playerStage));
    Stages(c.stages);
    sky::test::CharacterArranger::SetStage(*player, c.playerStage);
    EXPECT_EQ(generator->GetPlayerProgress(), c.expected);
  }
}

// The race's door follows the level builder that is the instance: its race while it lives, none after.
TEST_F(LevelGeneratorTest, TheCurrentRaceIsTheInstancesRaceAndNoneWithoutOne) {
  ASSERT_EQ(LevelGenerator::instance.Get(), generator);
  EXPECT_EQ(sky::RaceState::Current(), &generator->Race());
  // With two stages, index 1 is the last valid one. Both 2 and -1 must give null, so callers may
  // ask for the stage before or after the current one.
  Stages(2);
  EXPECT_EQ(sky::RaceStage(sky::RaceState::Current(), 1), generator->GetStage(1));
  EXPECT_EQ(sky::RaceStage(sky::RaceState::Current(), 2), nullptr);
  EXPECT_EQ(sky::RaceStage(sky::RaceState::Current(), -1), nullptr);

  auto* newer = sky::GameObject::Create("Newer")->AddComponent<LevelGenerator>();
  EXPECT_EQ(sky::RaceState::Current(), &newer->Race()) << "the newest builder is the instance";
  // Destroying the newest builder does not hand the role back: the first generator is still alive,
  // yet no race is current afterwards.
  sky::Engine::Current().Destroy(&newer->gameObject());
  engine.Step();
  EXPECT_EQ(sky::RaceState::Current(), nullptr);
  // The helpers accept a null race, giving a count of 0 and a null stage, so code that runs
  // between levels need not check first.
  EXPECT_EQ(sky::RaceStageCount(sky::RaceState::Current()), 0);
  EXPECT_EQ(sky::RaceStage(nullptr, 0), nullptr);
}

// Everybody racing, the player first, then the opponents in placing order; gone figures left out.
TEST_F(LevelGeneratorTest, TheRosterIsThePlayerThenTheOpponentsInOrderWithoutTheGone) {
  PlayerCharacter* player = Player(0, 0);
  NonPlayerCharacter* first = Opponent(0, 1);
  NonPlayerCharacter* gone = Opponent(0, 2);
  NonPlayerCharacter* last = Opponent(0, 3);
  generator->Race().player = player;
  generator->Race().nonPlayers = {sky::Ref<NonPlayerCharacter>(first), sky::Ref<NonPlayerCharacter>(gone),
                                  sky::Ref<NonPlayerCharacter>(last)};
  // Destruction is deferred, so the step after it is needed before the reference in the opponent
  // list turns empty. The entry itself stays in the list and the roster has to pass over it.
  sky::Engine::Current().Destroy(&gone->gameObject());
  engine.Step();
  const std::vector<sky::Character*> expected{player, first, last};
  EXPECT_EQ(sky::Roster(generator->Race()), expected);
  EXPECT_EQ(generator->GetAllCharacters(), expected);
  // Without a player the roster begins with the first opponent; it must not contain a null in the
  // player's position.
  generator->Race().player = nullptr;
  EXPECT_EQ(sky::Roster(generator->Race()), (std::vector<sky::Character*>{first, last}));
  EXPECT_EQ(sky::PlayerProgress(generator->Race()), 0) << "no player, no progress";
}

TEST_F(LevelGeneratorTest, TheEndOrderIsFurthestStageThenFurthestZWithoutTheFailed) {
  struct Entry {
    int stage;
    float z;
    bool failed;
  };
  struct Case {
    const char* name;
    std::vector<Entry> characters;  // the first is the player
    std::vector<int> expected;
  };
  // In the first row the player has the largest z, 9, but stands on stage 0 and so comes last
  // behind stages 2 and 1. In the failed row the player is furthest of all and still left out, and
  // z 5 then beats z 0 on the same stage.
  const std::vector<Case> cases = {
      {"stage first", {{0, 9, false}, {2, 0, false}, {1, 5, false}}, {1, 2, 0}},
      {"then z", {{1, 2, false}, {1, 7, false}, {1, 4, false}}, {1, 2, 0}},
      {"equals keep the player first, then creation order",
       {{1, 3, false}, {1, 3, false}, {1, 3, false}},
       {0, 1, 2}},
      {"the failed are left out", {{2, 0, true}, {1, 0, false}, {1, 5, false}}, {2, 1}},
      {"everybody failed", {{0, 0, true}, {1, 0, true}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<sky::Character*> characters;
    for (size_t i = 0; i < c.characters.size(); ++i) {
      const Entry& e = c.characters[i];
      // The casts give both branches of the conditional the same type. Racers from earlier cases
      // stay in the engine, which does no harm because OrderForEnd gets an explicit list.
      characters.push_back(i == 0 ? static_cast<sky::Character*>(Player(e.stage, e.z, e.failed))
                                  : static_cast<sky::Character*>(Opponent(e.stage, e.z, e.failed)));
    }
    std::vector<sky::Character*> expected;
    for (int index : c.expected)
      expected.push_back(characters[static_cast<size_t>(index)]);
    EXPECT_EQ(LevelGenerator::OrderForEnd(characters), expected);
  }
}

// ---- the end of a level -------------------------------------------------------------------------------

class LevelEndTest : public LevelGeneratorTest {
 protected:
  // Sets up a finished race without building a level, so there is no podium. The leader is the
  // opponent at stage 1, z 8: it beats the player at z 3 on the same stage, and also the opponent
  // at z 20, who is only on stage 0. It is second in the opponent list, so picking the first entry
  // would be noticed.
  LevelEndTest() {
    sky::GameObject* cameraObject = sky::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<sky::Camera>();
    camera = cameraObject->AddComponent<CameraController>();
    start = sky::GameObject::Create("Start");
    engine.Step();
    player = Player(1, 3);
    ahead = Opponent(1, 8);
    generator->Race().player = player;
    generator->Race().nonPlayers = {sky::Ref<NonPlayerCharacter>(Opponent(0, 20)),
                                    sky::Ref<NonPlayerCharacter>(ahead)};
    Stages(2);
  }
  CameraController* camera = nullptr;
  // A neutral target for the camera; if it is still the target after the event, the camera did not
  // jump.
  sky::GameObject* start = nullptr;
  PlayerCharacter* player = nullptr;
  NonPlayerCharacter* ahead = nullptr;
};

TEST_F(LevelEndTest, TheCameraJumpsToTheLeaderUnlessThePlayerFellOrTheLevelWasABonus) {
  struct Case {
    const char* name;
    bool playerFailed;
    bool bonus;
    bool win;
    bool toLeader;
  };
  // The leader is decided by position and not by the result, so the camera goes to the opponent
  // ahead even in the row where the player won. A fall or a bonus level each suffice to keep it
  // where it was.
  const std::vector<Case> cases = {
      {"an opponent reached the podium first", false, false, false, true},
      {"the player fell off", true, false, false, false},
      {"the player won", false, false, true, true},
      {"a bonus level ended", false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each case, as a jump in one row would otherwise carry over and hide a missing jump
    // in the next.
    camera->target = start;
    sky::test::CharacterArranger::SetFailed(*player, c.playerFailed);
    generator->Race().wasBonus = c.bonus;
    if (c.win) {
      EventManager::Raise(Events::Progression::Win(100, false, 0));
    } else {
      // The second argument is true when the player is still standing, meaning that the race was
      // lost to an opponent and not by falling.
      EventManager::Raise(Events::Progression::Fail(generator->GetPlayerProgress(), !c.playerFailed));
    }
    EXPECT_EQ(camera->target.Get(), c.toLeader ? &ahead->gameObject() : start);
  }
}

// Skipping counts as a plain win: the reward is 100, with no perfect bonus. The missing podium
// brings a warning but must not hold back the Win event.
TEST_F(LevelEndTest, SkippingRaisesAWinOfOneHundred) {
  std::vector<Events::Progression::Win> wins;
  EventManager::Listen<Events::Progression::Win>(
      managers, [&](const Events::Progression::Win& w) { wins.push_back(w); });
  EventManager::Raise<Events::Progression::SkipLevel>();
  ASSERT_EQ(wins.size(), 1u);
  EXPECT_EQ(wins[0].reward, 100);
  EXPECT_FALSE(wins[0].perfect);
  EXPECT_EQ(wins[0].perfectReward, 0);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no Podium")) << log.Dump();
}

TEST_F(LevelGeneratorTest, TheSkippedLevelPutsThePlayerOnTheFirstPlace) {
  ASSERT_TRUE(BuildLevel(LevelType::COMMON, 1)) << log.Dump();
  const Podium* podium = generator->GetPodium();
  ASSERT_NE(podium, nullptr);
  EventManager::Raise<Events::Progression::SkipLevel>();
  // Leaves time for the player to arrive before its position is read. Only x and z are compared,
  // within 0.05; the height is not checked.
  engine.StepSeconds(2);
  const Vector3 place = podium->GetRankPosition(1);
  EXPECT_NEAR(generator->Race().player->transform().position().x, place.x, 0.05f);
  EXPECT_NEAR(generator->Race().player->transform().position().z, place.z, 0.05f);
}

// ---- the podium ---------------------------------------------------------------------------------------

TEST_F(LevelFixture, PodiumPlacesStandZOffsetBeyondTheirMarkersAndPastTheListOnTheLast) {
  // Uses the plain LevelFixture, as a podium can answer for its places without a generator.
  auto* podium = sky::GameObject::Create("Podium")->AddComponent<Podium>();
  podium->transform().SetPosition({0, 5, 30});
  // With no markers the podium's own position is the base, and the default offset of 2.5 is added
  // to z: 30 + 2.5 = 32.5.
  EXPECT_EQ(podium->GetRankPosition(1), Vector3(0, 5, 32.5f));  // no markers: the podium itself
  for (float x : {0.0f, -2.0f, 2.0f}) {
    sky::GameObject* mark = Child("Place", &podium->transform(), {x, 6, 30});
    podium->ranks.emplace_back(mark);
  }
  podium->zOffset = 1;
  // Ranks count from 1, so rank 1 is the first marker. The height of 6 comes from the marker and
  // not from the podium at 5, and z is 30 + 1 = 31.
  EXPECT_EQ(podium->GetRankPosition(1), Vector3(0, 6, 31));
  EXPECT_EQ(podium->GetRankPosition(3), Vector3(2, 6, 31));
  // Ranks outside the list are held to its ends: 5 with three markers gives the third, and 0 gives
  // the first.
  EXPECT_EQ(podium->GetRankPosition(5), Vector3(2, 6, 31));
  EXPECT_EQ(podium->GetRankPosition(0), Vector3(0, 6, 31));
}

TEST_F(LevelGeneratorTest, ConfettiPlaysWhenAnOpponentIsRankedAfterThePlayerFell) {
  ASSERT_TRUE(BuildLevel(LevelType::COMMON, 1)) << log.Dump();
  Podium* podium = generator->GetPodium();
  std::vector<sky::ParticleSystem*> confetti;
  for (int i = 0; i < 2; ++i) {
    sky::GameObject* effect = Child("Confetti", &podium->transform(), {});
    confetti.push_back(effect->AddComponent<sky::ParticleSystem>());
    // The effects start inactive, so ranking the opponents must both activate their objects and
    // start them playing; the two are checked separately below.
    effect->SetActive(false);
    podium->confettiParticles.emplace_back(confetti.back());
  }
  generator->RankExceptPlayer();
  for (sky::ParticleSystem* effect : confetti) {
    EXPECT_TRUE(effect->gameObject().activeSelf());
    EXPECT_TRUE(effect->isPlaying());
  }
}

}  // namespace
}  // namespace level_test

}  // namespace sky::test
