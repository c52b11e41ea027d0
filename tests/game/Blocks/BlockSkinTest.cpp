/*
 * Checks how block skins and colours choose materials and models. SkinsMaterialManager hands out
 * one material per base and colour, and blocks laid out by BlockScene draw with those shared
 * materials. Skin changes are raised as events, as a block listens for them itself, and the tests
 * then look at its model, material and colliders. Because materials are shared, recolouring must
 * move a block to another material and never paint the one it has.
 */
#include <gtest/gtest.h>

#include "Framework/Core/Events.h"
#include "Framework/Skins/UnlockableSkin.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "game/Looks/SkinsMaterialManager.h"
#include "tests/game/Blocks/BlockScene.h"

namespace sky::test {

namespace blocks_test {
namespace {

class BlockSkinTest : public BlockScene {
 protected:
  BlockSkinTest() {
    manager = sky::GameObject::Create("SkinsMaterialManager")->AddComponent<SkinsMaterialManager>();
    // The two bases differ in shader and blend mode, so a test can tell from a finished material
    // which base it was made from. The defaults are Lit for the plain base and Unlit with
    // transparency for "ice".
    manager->defaultMaterial = sky::Material::Create(sky::Shader::Lit, sky::Color::White(), "BlockDefault");
    auto ice = sky::Material::Create(sky::Shader::Unlit, sky::Color::White(), "BlockIce");
    ice->blend = sky::BlendMode::Transparent;
    manager->specialMaterials.push_back({"ice", ice});
    stage = MakeStage("Stage0", {0, 0, 0});
  }

  static UnlockableSkin Skin(const char* id, const char* templatePath) {
    UnlockableSkin skin;
    skin.id = id;
    skin.skinTemplate = sky::TemplateRef(templatePath);
    return skin;
  }

  SkinsMaterialManager* manager = nullptr;
  LevelStage* stage = nullptr;
};

TEST_F(BlockSkinTest, BlocksOfOneSkinAndColourShareOneMaterial) {
  Collectible* a = Shown(*stage, {0, 0.15f, 0}, RED);
  Collectible* b = Shown(*stage, {2, 0.15f, 0}, RED);
  Collectible* c = Shown(*stage, {4, 0.15f, 0}, BLUE);
  // Compares addresses, not colours: two equal but separate materials would fail here.
  EXPECT_EQ(&DrawnMaterial(*a), &DrawnMaterial(*b));
  EXPECT_NE(&DrawnMaterial(*a), &DrawnMaterial(*c));
  EXPECT_EQ(manager->GetMaterial("", RED), manager->GetMaterial("", RED));
}

TEST_F(BlockSkinTest, RecolouringOneBlockNeverRecoloursAnother) {
  Collectible* a = Shown(*stage, {0, 0.15f, 0}, RED);
  Collectible* b = Shown(*stage, {2, 0.15f, 0}, RED);
  // Both blocks draw with the same material at this point, so painting it in place would turn the
  // second block blue as well.
  a->SetColor(BLUE);
  EXPECT_EQ(DrawnColor(*a), BLUE);
  EXPECT_EQ(DrawnColor(*b), RED);
  EXPECT_EQ(manager->defaultMaterial->color(), sky::Color::White()) << "the base is never painted";
}

struct BaseCase {
  const char* skinId;
  bool special;
};

// An id with no entry among the special materials, such as "crate", falls back to the default base
// and gets the very same material as an empty id. "ice" takes the colour but keeps its own shader
// and blend mode.
TEST_F(BlockSkinTest, OnlySkinsWithASpecialMaterialLeaveTheDefaultOne) {
  const BaseCase cases[] = {{"", false}, {"default", false}, {"crate", false}, {"ice", true}};
  for (const BaseCase& c : cases) {
    SCOPED_TRACE(c.skinId);
    std::shared_ptr<sky::Material> material = manager->GetMaterial(c.skinId, GREEN);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->color(), GREEN);
    EXPECT_EQ(material->shader, c.special ? sky::Shader::Unlit : sky::Shader::Lit);
    EXPECT_EQ(material->blend, c.special ? sky::BlendMode::Transparent : sky::BlendMode::Opaque);
  }
  EXPECT_NE(manager->GetMaterial("ice", GREEN), manager->GetMaterial("", GREEN));
  EXPECT_EQ(manager->GetMaterial("crate", GREEN), manager->GetMaterial("", GREEN))
      << "every skin without its own base shares the default one";
}

TEST_F(BlockSkinTest, ABlockSkinChangeSwapsTheModelAndKeepsTheColourAndState) {
  Collectible* block = Shown(*stage, {0, 0.15f, 0}, RED);
  // This reference does not keep the old model alive: it turns false once the object is destroyed,
  // which the check after the step relies on.
  sky::Ref<Block> before = block->block;
  UnlockableSkin ice = Skin("ice", "Skins/Blocks/Ice");

  // The block answers the event before Raise returns, since the checks below run without a step.
  // The old model is switched off at once, so two models are never active together while it waits
  // to be destroyed.
  EventManager::Raise(Events::Skins::SkinChanged("block", &ice));
  ASSERT_NE(block->block.Get(), before);
  EXPECT_EQ(block->skinId, "ice");
  EXPECT_EQ(block->block->transform().parent(), &block->transform());
  EXPECT_FALSE(before->gameObject().activeSelf()) << "the old model is gone at once";
  EXPECT_EQ(DrawnColor(*block), RED);
  EXPECT_EQ(DrawnMaterial(*block).shader, sky::Shader::Unlit) << "the ice skin's own base";
  // The new model has to take over the collider state of a shown block: trigger on, physics
  // collider off.
  EXPECT_TRUE(block->block->trigger->enabled());
  EXPECT_FALSE(block->block->physicsCollider->enabled());

  engine.Step();
  EXPECT_FALSE(before) << "destroyed at the end of the frame";
  // A later recolour must start from the skin the block now has, not fall back to the default
  // base.
  block->SetColor(BLUE);
  EXPECT_EQ(DrawnMaterial(*block).shader, sky::Shader::Unlit);
  EXPECT_EQ(DrawnColor(*block), BLUE);
}

// The event names the "color" group, not "block", so a block in a level keeps the colour it was
// shown with.
TEST_F(BlockSkinTest, AColourSkinChangeLeavesGameBlocksAlone) {
  Collectible* block = Shown(*stage, {0, 0.15f, 0}, RED);
  UnlockableSkin green = Skin("green", "Skins/Colors/Green");
  EventManager::Raise(Events::Skins::SkinChanged("color", &green));
  EXPECT_EQ(block->ownerColor, RED);
}

TEST_F(BlockSkinTest, DisplayBlocksStackOnTheirSiblingsWithoutColliders) {
  sky::GameObject* shelf = sky::GameObject::Create("Preview");
  std::vector<Collectible*> blocks;
  for (int i = 0; i < 3; ++i) {
    sky::GameObject* object = sky::Resources::Instantiate("Blocks/CollectibleBrick", &shelf->transform());
    auto* block = object->GetComponent<Collectible>();
    // Set before the first step, after which the stacking and the disabled colliders are checked.
    block->isForSkin = true;
    blocks.push_back(block);
  }
  engine.Step();
  for (size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE(i);
    // Each block sits 0.35 above the sibling before it, 0.3 plus a gap of 0.05, so the three stand
    // at 0, 0.35 and 0.7 in the shelf's local space.
    EXPECT_NEAR(blocks[i]->transform().localPosition().y, (0.3f + 0.05f) * static_cast<float>(i), 1e-4f);
    for (sky::Collider* collider : blocks[i]->gameObject().GetComponentsInChildren<sky::Collider>(true))
      EXPECT_FALSE(collider->enabled());
  }
}

}  // namespace
}  // namespace blocks_test

}  // namespace sky::test
