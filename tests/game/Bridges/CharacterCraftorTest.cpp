#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/Characters/Character.h"
#include "game/Characters/CharacterCraftor.h"
#include "tests/game/Bridges/BridgeScene.h"
#include "tests/support/CharacterArranger.h"

namespace sky::test {

namespace bridges_test {
namespace {

constexpr int PIECES = 4;
constexpr sky::Vector3 FOOT{0, 0, 2};

// Builders reduced to what building needs: a team colour, a stack of blocks and the building trigger.
class CharacterCraftorTest : public BridgeScene {
 protected:
  CharacterCraftorTest() {
    upper = MakeStage("Stage1", {0, PIECES * RISE, FOOT.z + PIECES * RUN + 6});
    LevelGenerator::instance->Race().stages = {stage, upper};
    bridge = MakeBridge(FOOT, PIECES);
  }

  Character* MakeBuilder(const std::string& name, const sky::Color& color, int blocks) {
    sky::GameObject* root = sky::GameObject::Create(name);
    root->SetLayer(8);
    root->transform().SetPosition({-6, 0, 0});  // away from everything until placed
    auto* character = root->AddComponent<Character>();
    sky::test::CharacterArranger::SetColor(*character, color);
    character->collectiblesParent = sky::GameObject::Create("Collectibles", &root->transform());
    character->collectiblesBackupParent = sky::GameObject::Create("CollectiblesBackup", &root->transform());
    for (int i = 0; i < blocks; ++i)
      sky::GameObject::Create("Block", &character->collectiblesParent->transform());
    sky::GameObject* craftor = sky::GameObject::Create("Craftor", &root->transform());
    craftor->SetLayer(13);
    craftor->AddComponent<sky::SphereCollider>()->SetIsTrigger(true);
    craftor->GetComponent<sky::SphereCollider>()->SetRadius(0.2f);
    // The craftor moves with its character, so it needs a body of its own to meet static triggers.
    craftor->AddComponent<sky::Rigidbody>()->SetIsKinematic(true);
    craftor->AddComponent<CharacterCraftor>();
    engine.Step();
    return character;
  }
  // Puts the builder's trigger at a point of the bridge (in the bridge's frame).
  void Reach(Character& character, sky::Vector3 local) {
    character.transform().Find("Craftor")->SetPosition(bridge->transform().TransformPoint(local));
    Seconds(3 * STEP);
  }
  // Inside piece j's trigger and the one below it (built already), short of the next one.
  static sky::Vector3 AtPiece(int j) {
    return {0, RISE * static_cast<float>(j) + 1.0f, RUN * static_cast<float>(j) - 0.1f};
  }
  static sky::Vector3 AtGate() { return {0, RISE * PIECES + 1.0f, RUN * PIECES + 0.1f}; }

  LevelStage* upper = nullptr;
  CraftableBridge* bridge = nullptr;
};

TEST_F(CharacterCraftorTest, TouchingAPieceBuildsItWithABlockFromTheStack) {
  Character* red = MakeBuilder("Red", RED, 2);
  Reach(*red, AtPiece(0));
  EXPECT_TRUE(bridge->pieces[0]->Active);
  EXPECT_EQ(bridge->pieces[0]->color, RED);
  EXPECT_EQ(red->GetCollectiblesCount(), 1);
  Reach(*red, AtPiece(1));
  EXPECT_EQ(bridge->pieces[1]->color, RED);
  EXPECT_EQ(red->GetCollectiblesCount(), 0);
  Reach(*red, AtPiece(2));
  EXPECT_FALSE(bridge->pieces[2]->Active) << "no block left";
}

TEST_F(CharacterCraftorTest, AColourThatCompletedAGateCannotPassItAgainAnotherColourRecoloursIt) {
  Character* red = MakeBuilder("Red", RED, 0);
  Reach(*red, AtGate());
  ASSERT_EQ(bridge->completedColor, RED);
  EXPECT_EQ(red->CurrentStageIndex(), 1);
  EXPECT_EQ(bridge->coloredMeshMaterials.at(0)->color(), RED);

  Character* secondRed = MakeBuilder("SecondRed", RED, 0);
  Reach(*secondRed, AtGate());
  EXPECT_EQ(secondRed->CurrentStageIndex(), 0) << "its colour already owns this gate";

  Character* blue = MakeBuilder("Blue", BLUE, 0);
  Reach(*blue, AtGate());
  EXPECT_EQ(blue->CurrentStageIndex(), 1);
  EXPECT_EQ(bridge->completedColor, BLUE);
  EXPECT_EQ(bridge->coloredMeshMaterials.at(0)->color(), BLUE);
}

TEST_F(CharacterCraftorTest, AReturnBridgesGateIsNeverPassed) {
  bridge->canReturn = true;
  Character* red = MakeBuilder("Red", RED, 0);
  Reach(*red, AtGate());
  EXPECT_EQ(red->CurrentStageIndex(), 0);
  EXPECT_EQ(bridge->completedColor, sky::Color(0, 0, 0, 0));
}

}  // namespace
}  // namespace bridges_test

}  // namespace sky::test
