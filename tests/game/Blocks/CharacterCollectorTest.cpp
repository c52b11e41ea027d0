/*
 * Puts characters and blocks in a small scene and checks which blocks a character's pick-up
 * trigger takes. The fixture makes the stage, then a test adds a block and a character, runs a few
 * engine steps so that the overlap is noticed, and reads the carried count, the block's parent and
 * its owner colour. The tests make no pick-up call themselves, so the result rests on the trigger,
 * its size and the steps run.
 */
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/Characters/Character.h"
#include "game/Characters/CharacterCollector.h"
#include "game/Looks/CharacterColorManager.h"
#include "tests/game/Blocks/BlockScene.h"
#include "tests/support/CharacterArranger.h"

namespace sky::test {

namespace blocks_test {
namespace {

// Characters reduced to what picking up needs: the team colour, the stack and the pick-up trigger.
class CharacterCollectorTest : public BlockScene {
 protected:
  CharacterCollectorTest() { stage = MakeStage("Stage0", {0, 0, 0}); }

  // The pick-up sphere sits 0.5 above the feet with radius 0.6, so a block 0.3 high at the same
  // spot is 0.2 from its centre, well inside.
  Character* MakeCharacter(const std::string& name, sky::Vector3 feet, const sky::Color& color) {
    sky::GameObject* root = sky::GameObject::Create(name);
    root->SetLayer(8);
    root->transform().SetPosition(feet);
    auto* character = root->AddComponent<Character>();
    sky::test::CharacterArranger::SetColor(*character, color);
    character->collectiblesParent = sky::GameObject::Create("Collectibles", &root->transform());
    character->collectiblesParent->transform().SetLocalPosition({0, 0.75f, -0.3f});
    sky::GameObject* collector = sky::GameObject::Create("Collector", &root->transform());
    collector->SetLayer(13);
    collector->transform().SetLocalPosition({0, 0.5f, 0});
    collector->AddComponent<sky::SphereCollider>()->SetIsTrigger(true);
    collector->GetComponent<sky::SphereCollider>()->SetRadius(0.6f);
    collector->AddComponent<CharacterCollector>();
    character->collector = collector;
    return character;
  }

  // A block lying loose, dropped by a knocked-down character.
  Collectible* Dropped(sky::Vector3 at) {
    Collectible* block = Shown(*stage, at, RED);
    // SetFallen has to come second: it clears the collected flag and turns the owner grey, which
    // is what lets a character of another colour take the block.
    block->SetCollected(RED);
    block->SetFallen();
    block->rb->SetIsKinematic(true);  // resting, so the test needs no ground
    return block;
  }

  static int Carried(const Character& character) { return character.GetCollectiblesCount(); }

  LevelStage* stage = nullptr;
};

TEST_F(CharacterCollectorTest, AGreyDroppedBlockGoesToTheFirstCharacterOfAnyColourThatTouchesIt) {
  Collectible* block = Dropped({0, 0.3f, 0});
  Character* blue = MakeCharacter("Blue", {0, 0, 0}, BLUE);
  Seconds(4 * STEP);
  EXPECT_EQ(Carried(*blue), 1);
  EXPECT_EQ(block->transform().parent(), &blue->collectiblesParent->transform());
  EXPECT_EQ(block->ownerColor, BLUE);
  EXPECT_EQ(DrawnColor(*block), BLUE);
  EXPECT_TRUE(block->collected);

  // Walking into the carrier's pick-up volume takes nothing from its stack.
  Character* green = MakeCharacter("Green", {0, 0, 0.2f}, GREEN);
  // Blue's stack parent at (0, 0.75, -0.3) is about 0.56 from the centre of green's sphere at (0,
  // 0.5, 0.2), so it is within the 0.6 radius.
  Seconds(4 * STEP);
  EXPECT_EQ(Carried(*green), 0);
  EXPECT_EQ(Carried(*blue), 1);
}

TEST_F(CharacterCollectorTest, ABlockOfAnotherTeamStaysWhereItIs) {
  Collectible* red = Shown(*stage, {0, 0.3f, 0}, RED);
  Character* blue = MakeCharacter("Blue", {0, 0, 0}, BLUE);
  Seconds(6 * STEP);
  EXPECT_EQ(Carried(*blue), 0);
  EXPECT_EQ(red->transform().parent(), &stage->collectiblesParent->transform());
  EXPECT_FALSE(red->collected);

  // Red stands farther from the block than blue, about 0.36 against 0.2 from the sphere's centre,
  // and still gets it, so colour and not reach held blue back.
  Character* redCharacter = MakeCharacter("Red", {0.3f, 0, 0}, RED);
  Seconds(4 * STEP);
  EXPECT_EQ(Carried(*redCharacter), 1);
}

TEST_F(CharacterCollectorTest, ABlockThatBecomesFreeWhileTouchedIsPickedUpWithoutLeaving) {
  Collectible* block = Shown(*stage, {0, 0.3f, 0}, RED);
  Character* blue = MakeCharacter("Blue", {0, 0, 0}, BLUE);
  Seconds(4 * STEP);
  ASSERT_EQ(Carried(*blue), 0);
  block->SetFallen();  // its owner's stack fell on the blue character's feet
  block->rb->SetIsKinematic(true);
  // The block has been inside the sphere all along, so the pick-up can't depend on a new entry
  // into the trigger.
  Seconds(2 * STEP);
  EXPECT_EQ(Carried(*blue), 1);
  EXPECT_EQ(block->ownerColor, BLUE);
}

}  // namespace
}  // namespace blocks_test

}  // namespace sky::test
