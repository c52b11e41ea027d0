/*
 * Checks when a gem block pays. The fixture turns the level into a bonus one through
 * LevelManager::instance and stores the count of every AddGems event in gemsAdded; the tests then
 * pick blocks up with Collect, or call the gem's OnCollect directly, and compare the whole list. A
 * gem pays once until it is reset: a dropped block picked up again gives nothing more, while a gem
 * that went back to the pool and came out again can pay anew.
 */
#include <gtest/gtest.h>

#include "Framework/Progression/LevelManager.h"
#include "game/Blocks/Collectible.h"
#include "game/Looks/CharacterColorManager.h"
#include "game/Pickups/GemController.h"
#include "tests/game/Pickups/PickupScene.h"

namespace sky::test {

namespace pickups_test {
namespace {

// A bonus level: the level sequence says so, and its blocks are the bonus template that carries a gem.
class GemTest : public PickupScene {
 protected:
  // The flag and the instance are in place before a test body lays out its first block, so a test
  // that wants a common level just clears the flag.
  GemTest() {
    sky::GameObject* sequence = sky::GameObject::Create("Sequence");
    sequence->SetActive(false);
    sequence->AddComponent<LevelManager>()->bonusActivated = true;
    LevelManager::instance = sequence->GetComponent<LevelManager>();
    // Keeping the counts apart instead of summing them tells three events of 1 from one event of
    // 3.
    EventManager::Listen<Events::Progression::AddGems>(
        listener, [this](const Events::Progression::AddGems& added) { gemsAdded.push_back(added.count); });
  }

  Collectible* LayOutBonusBlock(sky::Vector3 at, const sky::Color& color) {
    sky::GameObject* object =
        sky::Resources::Instantiate("Blocks/BonusCollectibleBrick", &stage0->collectiblesParent->transform());
    EXPECT_NE(object, nullptr) << log.Dump();
    object->transform().SetPosition(at);
    auto* block = object->GetComponent<Collectible>();
    block->Init(stage0->gameObject(), stage0->collectiblesParent.Get());
    block->Show(color, CharacterColorManager::BONUS);
    return block;
  }

  static GemController& GemOf(const Collectible& block) {
    auto* gem = block.gameObject().GetComponentInChildren<GemController>();
    EXPECT_NE(gem, nullptr);
    return *gem;
  }

  std::vector<int> gemsAdded;
};

TEST_F(GemTest, EveryBlockPickedUpOnABonusLevelAddsOneGemAndADroppedOneNothingMore) {
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  std::vector<Collectible*> blocks;
  for (int i = 0; i < 3; ++i)
    blocks.push_back(LayOutBonusBlock({3.0f + static_cast<float>(i), 0.15f, 3}, RED));
  Seconds(0.3f);
  for (Collectible* block : blocks) {
    const GemController& gem = GemOf(*block);
    EXPECT_TRUE(gem.model->activeInHierarchy()) << "a gem shows on every bonus block";
    EXPECT_TRUE(gem.auraEffect->activeInHierarchy());
    EXPECT_FALSE(gem.collectEffect->activeSelf());
  }

  for (Collectible* block : blocks)
    player->Collect(*block);
  EXPECT_EQ(gemsAdded, (std::vector<int>{1, 1, 1}));
  for (Collectible* block : blocks) {
    const GemController& gem = GemOf(*block);
    EXPECT_TRUE(gem.destroyed);
    EXPECT_FALSE(gem.auraEffect->activeInHierarchy());
    EXPECT_TRUE(gem.collectEffect->activeSelf());
  }

  // Knocked over, the stack lies grey on the ground; picked up again it pays nothing.
  Seconds(0.3f);
  player->SetKnockDown({0, 0, -1});
  Seconds(0.1f);
  ASSERT_EQ(player->GetCollectiblesCount(), 0);
  NonPlayerCharacter* opponent = SpawnOpponent({-4, 0, 0});
  for (Collectible* block : blocks) {
    ASSERT_TRUE(block->fallen);
    opponent->Collect(*block);
  }
  // The count of 3 shows that the opponent really took the blocks, so the unchanged list below
  // means spent gems and not a failed pick-up.
  EXPECT_EQ(opponent->GetCollectiblesCount(), 3);
  EXPECT_EQ(gemsAdded, (std::vector<int>{1, 1, 1}));
}

TEST_F(GemTest, OnACommonLevelABlockPaysNoGem) {
  LevelManager::instance->bonusActivated = false;
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  // The block still comes from the bonus template, gem included; the cleared flag is what must
  // keep it from paying.
  Collectible* block = LayOutBonusBlock({3, 0.15f, 3}, RED);
  Seconds(0.3f);
  player->Collect(*block);
  EXPECT_EQ(player->GetCollectiblesCount(), 1);
  EXPECT_TRUE(gemsAdded.empty());
}

// A pooled gem handed out again is a fresh gem.
TEST_F(GemTest, AGemFromThePoolIsWholeAgainWhenHandedOut) {
  // PickupScene fills the brick, power-up and key slots but not this one, so it has to be set
  // before GetGem.
  pool->pooledTemplates[LevelPool::GEM].objectTemplate = sky::TemplateRef("Pickups/Gem");
  sky::GameObject* object = pool->GetGem(&stage0->transform());
  ASSERT_NE(object, nullptr) << log.Dump();
  auto* gem = object->GetComponent<GemController>();
  gem->OnCollect();
  // The second call must raise nothing: the list stays {1}.
  gem->OnCollect();
  EXPECT_EQ(gemsAdded, (std::vector<int>{1}));
  pool->Recycle(object);
  // Getting the same object back keeps `gem` pointing at the one under test; a different object
  // would say nothing about the reset.
  ASSERT_EQ(pool->GetGem(&stage0->transform()), object);
  EXPECT_FALSE(gem->destroyed);
  EXPECT_TRUE(gem->model->activeSelf());
  EXPECT_TRUE(gem->auraEffect->activeSelf());
  EXPECT_FALSE(gem->collectEffect->activeSelf());
  gem->OnCollect();
  EXPECT_EQ(gemsAdded, (std::vector<int>{1, 1}));
}

}  // namespace
}  // namespace pickups_test

}  // namespace sky::test
