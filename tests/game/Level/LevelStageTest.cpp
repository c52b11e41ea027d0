/*
 * Tests for how a LevelStage fills itself with blocks, shares them among players' colours, hands
 * out a key and power-ups, and ranks bridges. Most tests follow one path: the fixture builds a
 * stage with a spawn area, ground is put under it, and Init lays out blocks and deals each an
 * arrival number. ShowColor and RemoveColor then act on that deal. Everything Init depends on,
 * such as ground, markers, pool templates, the bonus flag and the random seed, has to be set
 * before it is called. The last tests cover the pool itself and the bridge choice, which needs no
 * scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Framework/Progression/LevelManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/Blocks/Block.h"
#include "game/Blocks/Collectible.h"
#include "game/Islands/NotCollectiblePlace.h"
#include "game/Level/Dummy.h"
#include "tests/game/Level/LevelFixture.h"

namespace sky::test {

namespace level_test {
namespace {

using sky::Color;
using sky::LogLevel;
using sky::Vector3;

// CountColored compares these with ==, so a block has to carry exactly the colour that was shown,
// and the five must stay distinct for the counts to separate owners.
const Color RED{0.9f, 0.15f, 0.2f, 1};
const Color BLUE{0.15f, 0.35f, 0.95f, 1};
const Color GREEN{0.2f, 0.8f, 0.3f, 1};
const Color YELLOW{1.0f, 0.85f, 0.1f, 1};
const Color PURPLE{0.6f, 0.25f, 0.85f, 1};

// The size check comes first because the loop indexes both lists by the same i. An ASSERT leaves
// only this helper, so the calling test carries on after a mismatch.
void ExpectPositions(const std::vector<Vector3>& actual, const std::vector<Vector3>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE("block " + std::to_string(i));
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-4f);
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-4f);
    EXPECT_NEAR(actual[i].z, expected[i].z, 1e-4f);
  }
}

class LevelStageTest : public LevelFixture {
 protected:
  // Keeps the stage's own order, so a comparison with an expected list checks the layout order as
  // well as the places.
  static std::vector<Vector3> Positions(const LevelStage& stage) {
    std::vector<Vector3> positions;
    for (const sky::Ref<Collectible>& collectible : stage.collectibles)
      positions.push_back(collectible->transform().position());
    return positions;
  }
  static int CountColored(const LevelStage& stage, const Color& color) {
    return static_cast<int>(
        std::count_if(stage.collectibles.begin(), stage.collectibles.end(),
                      [&](const sky::Ref<Collectible>& c) { return c->ownerColor == color; }));
  }
  // Counts shown blocks whoever owns them. Next to CountColored it reveals a block that was shown
  // in an unexpected colour.
  static int CountRevealed(const LevelStage& stage) {
    return static_cast<int>(std::count_if(stage.collectibles.begin(), stage.collectibles.end(),
                                          [](const sky::Ref<Collectible>& c) { return c->colorInit; }));
  }
  // A 5 x 5 grid (x and z from 0 to 8) on ground.
  LevelStage* FullGridStage(int inputs) {
    LevelStage* stage = Stage(inputs, 0, 8, 0, 8);
    // The ground reaches 1 beyond the outermost blocks on each side, so none of the 25 is dropped
    // for standing half off the edge.
    Ground(&stage->transform(), -1, 9, -1, 9);
    return stage;
  }
};

// ---- layout -----------------------------------------------------------------------------------------------

struct GridCase {
  const char* name;
  float minX, maxX, minZ, maxZ;  // the SpawnArea markers
  float groundMinX, groundMaxX, groundMinZ, groundMaxZ;
  std::vector<std::pair<float, float>> expected;  // (x, z) in layout order: x outer, z inner
};

TEST_F(LevelStageTest, BlocksAreLaidOutOnAnInclusiveGridOfStepTwoWhereBothSidesRestOnGround) {
  // The step is 2 and the far marker counts: 0 to 4 gives x = 0, 2, 4, while 0 to 1.5 gives only
  // 0. In the "half off" case ground runs from -0.2 to 4.3, so the block at 0 has too little on
  // its left and the one at 4 too little on its right, leaving only 2. In "ground ends between
  // rows" the row at z = 2 still fits before 2.5, and the row at 4 does not.
  const std::vector<GridCase> cases = {
      {"inclusive bounds", 0, 4, 0, 2, -1, 5, -1, 3, {{0, 0}, {0, 2}, {2, 0}, {2, 2}, {4, 0}, {4, 2}}},
      {"x range shorter than 2 keeps one column", 0, 1.5f, 0, 2, -1, 5, -1, 3, {{0, 0}, {0, 2}}},
      {"single cell", 3, 3, 5, 5, -1, 5, -1, 6, {{3, 5}}},
      {"half off the ground on either side", 0, 4, 0, 0, -0.2f, 4.3f, -1, 1, {{2, 0}}},
      {"ground ends between rows", 0, 0, 0, 4, -1, 1, -1, 2.5f, {{0, 0}, {0, 2}}},
      {"no ground under the area", 0, 4, 0, 4, 10, 12, 10, 12, {}},
      {"inverted markers", 4, 0, 0, 2, -1, 5, -1, 3, {}},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    LevelStage* stage = Stage(1, c.minX, c.maxX, c.minZ, c.maxZ);
    Ground(&stage->transform(), c.groundMinX, c.groundMaxX, c.groundMinZ, c.groundMaxZ);
    stage->Init(false);
    std::vector<Vector3> expected;
    // Blocks lie at height 0.15 in each case; the table gives only x and z.
    for (auto [x, z] : c.expected)
      expected.push_back({x, 0.15f, z});
    ExpectPositions(Positions(*stage), expected);
    // The holder must exist even for the cases that lay out no block. It is an ASSERT because the
    // next lines dereference it.
    ASSERT_TRUE(stage->collectiblesParent);
    EXPECT_EQ(stage->collectiblesParent->name(), "Collectibles");
    EXPECT_EQ(&stage->collectiblesParent->transform().parent()->gameObject(), &stage->gameObject());
    for (const sky::Ref<Collectible>& collectible : stage->collectibles) {
      EXPECT_EQ(collectible->stage.Get(), &stage->gameObject());
      EXPECT_EQ(collectible->transform().parent(), &stage->collectiblesParent->transform());
    }
    // The stage goes before the next case is built. Ground left over near the origin would
    // otherwise hold up blocks in the case that expects none.
    sky::GameObject::Destroy(&stage->gameObject());
    engine.Step();
  }
  EXPECT_FALSE(log.Contains(LogLevel::Error, "")) << log.Dump();
}

TEST_F(LevelStageTest, GroundMarkedNotCollectibleGetsNoBlock) {
  // Without the marked piece this row would hold blocks at x = 0, 2 and 4. The piece spans 1.7 to
  // 2.3, so only the middle one is lost, although the plain ground still lies under it.
  LevelStage* stage = Stage(1, 0, 4, 0, 0);
  Ground(&stage->transform(), -1, 5, -1, 1);
  // A ground piece under the middle cell only, marked.
  Ground(&stage->transform(), 1.7f, 2.3f, -0.3f, 0.3f)->AddComponent<NotCollectiblePlace>();
  stage->Init(false);
  ExpectPositions(Positions(*stage), {{0, 0.15f, 0}, {4, 0.15f, 0}});
}

TEST_F(LevelStageTest, BlocksKeepClearOfTheDummyPlaceWhereTheDummyStands) {
  LevelStage* stage = Stage(1, 0, 4, 0, 4);
  Ground(&stage->transform(), -1, 5, -1, 5);
  // The marker is set 0.1 off the grid on purpose. At x = 2 the four neighbours would all be
  // exactly 2 away; here (0, 2) falls inside the limit, while (4, 2) at 2.1 stays out of it. Nine
  // cells minus two leaves the seven expected.
  Child("DummyPlace", &stage->transform(), {1.9f, 0.15f, 2});
  stage->Init(false);
  // (0, 2) is 1.9 away and (2, 2) 0.1: both too close; (2, 0) and (2, 4) are just over 2 away.
  const std::vector<Vector3> expected = {{0, 0.15f, 0}, {0, 0.15f, 4}, {2, 0.15f, 0}, {2, 0.15f, 4},
                                         {4, 0.15f, 0}, {4, 0.15f, 2}, {4, 0.15f, 4}};
  ExpectPositions(Positions(*stage), expected);
  Dummy* dummy = stage->gameObject().GetComponentInChildren<Dummy>();
  ASSERT_NE(dummy, nullptr) << log.Dump();
  ExpectPositions({dummy->transform().position()}, {{1.9f, 0.15f, 2}});
}

TEST_F(LevelStageTest, AStageWithoutSpawnAreaLaysOutNothingAndSaysSo) {
  // Built by hand because the fixture's Stage is given the bounds of a spawn area, which this
  // stage must lack.
  auto* stage = sky::GameObject::Create("Bare")->AddComponent<LevelStage>();
  stage->Init(false);
  EXPECT_TRUE(stage->collectibles.empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no SpawnArea")) << log.Dump();
}

// ---- the key ----------------------------------------------------------------------------------------------

TEST_F(LevelStageTest, TheKeyTakesThePlaceOfOneBlockAtDoubleScale) {
  LevelStage* stage = Stage(2, 0, 4, 0, 4);
  Ground(&stage->transform(), -1, 5, -1, 5);
  stage->Init(true);
  EXPECT_EQ(stage->collectibles.size(), 8u);
  // The replaced block is switched off and dropped from the stage's list, but stays under the
  // holder. The true argument includes inactive children, hence 9 here against 8 in the list.
  const std::vector<Collectible*> all = stage->collectiblesParent->GetComponentsInChildren<Collectible>(true);
  ASSERT_EQ(all.size(), 9u);
  std::vector<Collectible*> replaced;
  for (Collectible* c : all)
    if (!c->gameObject().activeSelf()) replaced.push_back(c);
  ASSERT_EQ(replaced.size(), 1u);
  sky::Transform* key = stage->transform().Find("Key");
  ASSERT_NE(key, nullptr) << log.Dump();
  EXPECT_EQ(key->parent(), &stage->transform());
  EXPECT_EQ(key->position(), replaced[0]->transform().position());
  EXPECT_EQ(key->localScale(), Vector3(2, 2, 2));
  // The shares are dealt from the blocks left: 8 / 2.
  EXPECT_EQ(stage->collectibleColorIndexes.size(), 8u);
}

TEST_F(LevelStageTest, AKeyOnAStageWithoutBlocksIsSkippedWithAWarning) {
  LevelStage* stage = Stage(1, 0, 4, 0, 4);  // no ground: no block
  // With no block to replace there is no place for the key, so Init goes on without it and only
  // warns.
  stage->Init(true);
  EXPECT_TRUE(stage->collectibles.empty());
  EXPECT_EQ(stage->transform().Find("Key"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "the key is skipped")) << log.Dump();
  EXPECT_FALSE(log.Contains(LogLevel::Error, "")) << log.Dump();
}

// ---- shares and reveals -----------------------------------------------------------------------------------

TEST_F(LevelStageTest, TwentyFiveBlocksAmongFourColoursGiveSixEachAndOneNeverShows) {
  LevelStage* stage = FullGridStage(4);
  stage->Init(false);
  ASSERT_EQ(stage->collectibles.size(), 25u);
  std::map<int, int> perIndex;
  for (int index : stage->collectibleColorIndexes)
    ++perIndex[index];
  // 25 / 4 is 6 with one left over, so 24 numbers are dealt for 25 blocks. The last block has no
  // number and stays hidden whatever colours arrive.
  EXPECT_EQ(perIndex, (std::map<int, int>{{0, 6}, {1, 6}, {2, 6}, {3, 6}}));

  // Colours passed together are numbered in list order, so RED takes share 0 and BLUE share 1.
  stage->ShowColors({RED, BLUE});
  EXPECT_EQ(CountColored(*stage, RED), 6);
  EXPECT_EQ(CountColored(*stage, BLUE), 6);
  EXPECT_EQ(CountRevealed(*stage), 12);
  // Later arrivals take the next shares, one colour at a time.
  stage->ShowColor(GREEN);
  stage->ShowColor(YELLOW);
  for (const Color& color : {RED, BLUE, GREEN, YELLOW})
    EXPECT_EQ(CountColored(*stage, color), 6);
  EXPECT_EQ(CountRevealed(*stage), 24);
  // Block j belongs to the colour that arrived as number collectibleColorIndexes[j].
  const std::vector<Color> arrival = {RED, BLUE, GREEN, YELLOW};
  // The loop runs over the numbers, not the blocks, as that list is one shorter.
  for (size_t j = 0; j < stage->collectibleColorIndexes.size(); ++j)
    EXPECT_EQ(stage->collectibles[j]->ownerColor,
              arrival[static_cast<size_t>(stage->collectibleColorIndexes[j])]);
  EXPECT_FALSE(stage->collectibles.back()->colorInit);

  // A fifth colour is more than the stage takes: nothing of it shows.
  stage->ShowColor(PURPLE);
  // The surplus colour must be reported once and leave the 24 blocks already shown as they are.
  EXPECT_EQ(Count(LogLevel::Error, "More than input player entries"), 1) << log.Dump();
  EXPECT_EQ(CountColored(*stage, PURPLE), 0);
  EXPECT_EQ(CountRevealed(*stage), 24);
}

TEST_F(LevelStageTest, SharesAreDealtAtRandomButRepeatablyForOneSeed) {
  auto deal = [this](int seed) {
    // Seeding starts each deal, so neither earlier random draws nor the order in which the two
    // calls of a comparison are evaluated can change the result.
    Utils::CRandom::Seed(seed);
    LevelStage* stage = FullGridStage(4);
    stage->Init(false);
    // Copied out because the stage that owns the list is destroyed next.
    std::vector<int> indexes = stage->collectibleColorIndexes;
    sky::GameObject::Destroy(&stage->gameObject());
    engine.Step();
    return indexes;
  };
  EXPECT_EQ(deal(11), deal(11));
  EXPECT_NE(deal(11), deal(12));
}

TEST_F(LevelStageTest, OnABonusLevelBlocksAreDrawnInTheBonusColourButStayTheirOwners) {
  auto* levels = managers->AddComponent<LevelManager>();
  // Set before Init, which picks the kind of block to take from the pool.
  levels->bonusActivated = true;
  std::string bonusBrick = BRICK_TEMPLATE;
  // The 7 characters replaced are Brick with its two quotes. Searching with the quotes avoids
  // matching a longer name that merely contains the word, and the new name is what the check below
  // recognises the bonus kind by.
  bonusBrick.replace(bonusBrick.find("\"Brick\""), 7, "\"BonusBrick\"");
  SetPoolTemplate(LevelPool::BONUS_COLLECTIBLE_BRICK, bonusBrick.c_str(), "Test/BonusBrick");
  LevelStage* stage = Stage(1, 0, 2, 0, 0);
  Ground(&stage->transform(), -1, 3, -1, 1);
  stage->Init(false);
  stage->ShowColors({RED});
  ASSERT_EQ(stage->collectibles.size(), 2u);
  for (const sky::Ref<Collectible>& collectible : stage->collectibles) {
    EXPECT_EQ(collectible->gameObject().name(), "BonusBrick");  // the kind that carries a gem
    EXPECT_EQ(collectible->ownerColor, RED);
    // Collecting goes by the owner's colour, not by the colour the block is drawn in.
    EXPECT_TRUE(collectible->CanBeCollected(RED));
    EXPECT_FALSE(collectible->CanBeCollected(CharacterColorManager::BONUS));
    ASSERT_TRUE(collectible->block);
    sky::MeshRenderer* renderer = collectible->block->colorable.meshRenderer.Get();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->sharedMaterial(), nullptr);
    EXPECT_EQ(renderer->sharedMaterial()->color(), CharacterColorManager::BONUS);
  }
}

TEST_F(LevelStageTest, RemovingAColourShrinksAndHidesOnlyItsBlocksLyingOnTheStage) {
  LevelStage* stage = FullGridStage(2);
  stage->Init(false);
  stage->ShowColors({RED, BLUE});
  engine.StepSeconds(0.5f);  // grown to full size
  // 25 / 2 gives 12 blocks to each colour.
  ASSERT_EQ(stage->GetColoredCollectibles(RED).size(), 12u);
  // A red block carried away is no longer the stage's.
  Collectible* carried = stage->GetColoredCollectibles(RED).front();
  sky::GameObject* stack = sky::GameObject::Create("Stack");
  // Changing the parent is what takes the block off the stage: it keeps its red owner and its
  // entry in the stage's list, yet GetColoredCollectibles no longer returns it.
  carried->transform().SetParent(&stack->transform());

  stage->RemoveColor(RED);
  engine.StepSeconds(0.1f);
  // Blocks count as present until their shrinking ends, so 11 are still found after 0.1 s and none
  // after 0.4 s.
  EXPECT_EQ(stage->GetColoredCollectibles(RED).size(), 11u);  // still shrinking
  engine.StepSeconds(0.3f);
  EXPECT_TRUE(stage->GetColoredCollectibles(RED).empty());
  EXPECT_EQ(stage->GetColoredCollectibles(BLUE).size(), 12u);
  EXPECT_TRUE(carried->gameObject().activeSelf());
  // Counted so that the checks in the loop cannot pass merely by matching no block.
  int hiddenRed = 0;
  for (const sky::Ref<Collectible>& c : stage->collectibles)
    if (c->ownerColor == RED && c.Get() != carried) {
      EXPECT_FALSE(c->gameObject().activeSelf());
      EXPECT_EQ(c->transform().localScale(), Vector3::Zero());
      ++hiddenRed;
    }
  EXPECT_EQ(hiddenRed, 11);
}

// ---- power-ups --------------------------------------------------------------------------------------------

TEST_F(LevelStageTest, APowerUpFloatsAboveThePlaceOfABlockThatWasPickedUp) {
  SetPoolTemplate(LevelPool::POWER_UP, POWER_UP_TEMPLATE, "Test/PowerUp");
  LevelStage* stage = Stage(1, 0, 6, 0, 0);
  Ground(&stage->transform(), -1, 7, -1, 1);
  stage->Init(false);
  ASSERT_EQ(stage->collectibles.size(), 4u);
  Collectible* picked = stage->collectibles[2].Get();
  // The block's home is its grid place, (4, 0.15, 0), and does not follow it when it is moved. The
  // power-up is therefore expected at (4, 1.15, 0), not near (50, 3, 50).
  const Vector3 home = picked->InitialPosition();
  picked->collected = true;
  picked->transform().SetPosition({50, 3, 50});  // on someone's back now
  stage->GeneratePowerUp();
  sky::Transform* powerUp = stage->transform().Find("PowerUp");
  ASSERT_NE(powerUp, nullptr) << log.Dump();
  ExpectPositions({powerUp->position()}, {home + Vector3(0, 1, 0)});
  EXPECT_NEAR(powerUp->eulerAngles().x, 35.0f, 1e-3f);
  EXPECT_NEAR(powerUp->eulerAngles().y, 0.0f, 1e-3f);
}

TEST_F(LevelStageTest, AStageWithoutBlocksGetsNoPowerUp) {
  // The template is supplied so that the missing blocks, not an empty pool, are the reason no
  // power-up appears.
  SetPoolTemplate(LevelPool::POWER_UP, POWER_UP_TEMPLATE, "Test/PowerUp");
  LevelStage* stage = Stage(1, 0, 6, 0, 0);
  stage->Init(false);
  stage->GeneratePowerUp();
  EXPECT_EQ(stage->transform().Find("PowerUp"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot hold a power-up")) << log.Dump();
}

// ---- the pool ---------------------------------------------------------------------------------------------

TEST_F(LevelStageTest, ThePoolHandsOutCopiesAndPooledKindsComeBackAgain) {
  sky::GameObject* parent = sky::GameObject::Create("Parent");
  sky::GameObject* first = pool->GetDummy(&parent->transform());
  sky::GameObject* second = pool->GetDummy(&parent->transform());
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->transform().parent(), &parent->transform());

  sky::GameObject* key = pool->GetKey(&parent->transform());
  ASSERT_NE(key, nullptr);
  // A recycled key is handed out again as the same object, switched on, where two dummies in use
  // at once must be different objects.
  pool->Recycle(key);
  EXPECT_EQ(pool->GetKey(&parent->transform()), key);
  EXPECT_TRUE(key->activeSelf());

  // Kinds the scene left without a template.
  EXPECT_EQ(pool->GetIsland(&parent->transform()), nullptr);
  // A kind without a template yields null and an error naming the kind, so callers have to be
  // ready for null.
  EXPECT_EQ(pool->GetPowerUp(&parent->transform()), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no template for the island")) << log.Dump();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no template for the power-up")) << log.Dump();
}

// ---- bridge choice ----------------------------------------------------------------------------------------

struct BridgeChoiceCase {
  const char* name;
  std::vector<LevelStage::BridgeFacts> bridges;  // {own, player's, active, nonPlayersCanPass}
  // Indexes into bridges, in ascending order; more than one means the choice is left open among
  // them.
  std::vector<int> expected;
};

TEST(LevelStageBridgeChoice, FollowsTheOrderOfPreferences) {
  // The cases run down the preferences. Any own pieces settle it: the highest count wins, the
  // first on a tie, even if closed. Next come passable bridges nobody has built on, then passable
  // ones other than the player's. With {0, 2, 2} twice, index 0 counts as the player's, leaving 1.
  // If nothing is left after that, all bridges are returned, closed ones included.
  const std::vector<BridgeChoiceCase> cases = {
      {"most own pieces wins alone", {{1, 0, 1, true}, {3, 0, 3, true}, {2, 0, 2, true}}, {1}},
      {"first of equal own counts", {{0, 0, 0, true}, {2, 0, 2, true}, {2, 0, 2, true}}, {1}},
      {"own pieces count even on a closed bridge", {{0, 0, 0, true}, {1, 0, 1, false}}, {1}},
      {"untouched passable bridges", {{0, 0, 0, true}, {0, 4, 4, true}, {0, 0, 0, true}}, {0, 2}},
      {"untouched but closed is skipped", {{0, 0, 0, false}, {0, 0, 2, true}, {0, 0, 0, true}}, {2}},
      {"away from the player's bridge", {{0, 0, 2, true}, {0, 3, 3, true}, {0, 0, 1, true}}, {0, 2}},
      {"the player's bridge is the first of equals", {{0, 2, 2, true}, {0, 2, 2, true}}, {1}},
      {"only the player's bridge is passable", {{0, 0, 1, false}, {0, 3, 3, true}}, {0, 1}},
      {"nothing passable", {{0, 0, 1, false}, {0, 0, 1, false}}, {0, 1}},
      {"no bridges", {}, {}},
  };
  for (const BridgeChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LevelStage::ChooseBestBridges(c.bridges), c.expected);
  }
}

}  // namespace
}  // namespace level_test

}  // namespace sky::test
