#include "game/Characters/StackSeeThrough.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "game/Blocks/Block.h"
#include "game/Blocks/Collectible.h"
#include "tests/Framework/Core/CoreFixture.h"
#include "tests/game/Characters/CharacterScene.h"

namespace sky::test {

namespace {

using sky::test::CoreFixture;
using Box = StackSeeThrough::ScreenBox;

TEST(StackSeeThroughRuleTest, OnlyBlocksNearerThanTheFigureAndOverlappingItOnScreenHideIt) {
  const Box figure{0.4f, 0.2f, 0.5f, 0.4f, 10};
  const std::vector<Box> blocks{
      {0.42f, 0.3f, 0.48f, 0.35f, 9},   // over it, nearer
      {0.42f, 0.3f, 0.48f, 0.35f, 11},  // over it, but behind it
      {0.42f, 0.45f, 0.48f, 0.5f, 9},   // nearer, above it on screen
      {0.5f, 0.3f, 0.6f, 0.35f, 9},     // nearer, just touching its side
      {0.3f, 0.1f, 0.6f, 0.5f, 9.9f},   // nearer and wider than it
  };
  EXPECT_EQ(StackSeeThrough::BlocksHidingFigure(figure, blocks),
            (std::vector<bool>{true, false, false, false, true}));
  EXPECT_TRUE(StackSeeThrough::BlocksHidingFigure(figure, {}).empty());
}

// The game's view: behind and above the figure, looking down at it; the stack stands on its back.
TEST_F(CoreFixture, AStackOnTheBackHidesTheFigureWithItsLowerBlocksOnly) {
  sky::GameObject* eye = sky::GameObject::Create("Main Camera");
  auto* camera = eye->AddComponent<sky::Camera>();
  eye->transform().SetPosition({0, 11.7f, -17.4f});
  eye->transform().SetRotation(sky::Quaternion::Euler(28, 0, 0));
  const Box figure = StackSeeThrough::Project(*camera, sky::Bounds({0, 1, 0}, {0.6f, 2, 0.4f}));
  std::vector<Box> stack;
  for (int i = 0; i < 12; ++i)
    stack.push_back(
        StackSeeThrough::Project(*camera, sky::Bounds({0, 0.9f + 0.5f * i, -0.5f}, {0.8f, 0.4f, 0.5f})));
  // The same block behind the figure, and one beside it.
  stack.push_back(StackSeeThrough::Project(*camera, sky::Bounds({0, 0.9f, 3}, {0.8f, 0.4f, 0.5f})));
  stack.push_back(StackSeeThrough::Project(*camera, sky::Bounds({3, 0.9f, -0.5f}, {0.8f, 0.4f, 0.5f})));
  const std::vector<bool> hiding = StackSeeThrough::BlocksHidingFigure(figure, stack);
  ASSERT_EQ(hiding.size(), 14u);
  EXPECT_TRUE(hiding[0]);
  EXPECT_TRUE(hiding[1]);
  EXPECT_FALSE(hiding[11]);  // far above the head on screen
  int hidingCount = 0;
  for (int i = 0; i < 12; ++i) {
    // Bottom up: once a block clears the head, every block above it does too.
    if (i > 0 && hiding[i]) {
      EXPECT_TRUE(hiding[i - 1]) << i;
    }
    hidingCount += hiding[i] ? 1 : 0;
  }
  EXPECT_LT(hidingCount, 12);
  EXPECT_FALSE(hiding[12]);
  EXPECT_FALSE(hiding[13]);
}

class StackSeeThroughTest : public characters_test::CharacterScene {
 protected:
  Collectible* CarriedBlock(PlayerCharacter& player) {
    GameObject* object =
        Resources::Instantiate("Blocks/CollectibleBrick", &stage0->collectiblesParent->transform());
    EXPECT_NE(object, nullptr) << log.Dump();
    auto* block = object->GetComponent<Collectible>();
    block->Init(stage0->gameObject(), stage0->collectiblesParent.Get());
    block->Show(RED);
    player.Collect(*block);
    return block;
  }
  static MeshRenderer* RendererOf(Collectible& block) { return block.block->colorable.meshRenderer.Get(); }
};

TEST_F(StackSeeThroughTest, TheBlocksBetweenTheCameraAndThePlayerDrawSeeThroughOnlyWhileTheyHideIt) {
  engine.AddModule<RenderModule>();
  GameObject* eye = GameObject::Create("Main Camera");
  eye->SetTag("MainCamera");
  eye->AddComponent<Camera>();
  eye->transform().SetPosition({0, 11.7f, -17.4f});
  eye->transform().SetRotation(Quaternion::Euler(28, 0, 0));
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  std::vector<Collectible*> stack;
  for (int i = 0; i < 14; ++i)
    stack.push_back(CarriedBlock(*player));
  Seconds(0.3f);
  ASSERT_EQ(player->GetCollectiblesCount(), 14);
  const MaterialPtr bottomMaterial = RendererOf(*stack.front())->sharedMaterial();
  const MaterialPtr topMaterial = RendererOf(*stack.back())->sharedMaterial();
  ASSERT_NE(bottomMaterial, nullptr);
  ASSERT_NE(topMaterial, nullptr);

  eye->AddComponent<StackSeeThrough>();
  // Drawn now: the bottom block over the figure is see-through in its own colour, the top one untouched.
  Frames(1);
  const MaterialPtr drawn = RendererOf(*stack.front())->sharedMaterial();
  ASSERT_NE(drawn, nullptr);
  EXPECT_NE(drawn, bottomMaterial);
  EXPECT_TRUE(drawn->IsBlended());
  EXPECT_NEAR(drawn->color().a, bottomMaterial->color().a * StackSeeThrough::SEE_THROUGH_ALPHA, 1e-5f);
  EXPECT_FLOAT_EQ(drawn->color().r, bottomMaterial->color().r);
  EXPECT_EQ(RendererOf(*stack.back())->sharedMaterial(), topMaterial);
  // Nothing moved.
  EXPECT_EQ(player->GetCollectiblesCount(), 14);

  // Seen from the front the stack stands behind the figure, and the block gets its own material back.
  eye->transform().SetPosition({0, 11.7f, 17.4f});
  eye->transform().SetRotation(Quaternion::Euler(28, 180, 0));
  Frames(1);
  EXPECT_EQ(RendererOf(*stack.front())->sharedMaterial(), bottomMaterial);
}

}  // namespace

}  // namespace sky::test
