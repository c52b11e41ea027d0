/*
 * Checks how a bridge piece turns from hidden to built. SetActive records the builder's colour,
 * shows the mesh and fades a material borrowed from a pool from white to the drawn colour; when
 * the fade ends or is killed, the borrowed material goes back and the piece switches to a static
 * one shared per colour. Pool and static materials belong to the CraftPiece class, not to a
 * bridge, so BridgeScene resets them around each test to keep the counts predictable. The tests
 * build a bridge, activate pieces and step the virtual clock past the fade.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/tween/Tweens.h"
#include "tests/game/Bridges/BridgeScene.h"

namespace sky::test {

namespace bridges_test {
namespace {

using CraftPieceTest = BridgeScene;

constexpr float ANIMATION = CraftPiece::COLOR_ANIMATION_DURATION;
// The checks need a pool of at least 3, since POOL - 3 is unsigned and would wrap below that, and
// of fewer than 12 so that a bridge of 12 pieces can exhaust it.
constexpr size_t POOL = CraftPiece::ANIMATED_MATERIALS_POOL_SIZE;

TEST_F(CraftPieceTest, PiecesStartHiddenAndUnbuilt) {
  CraftableBridge* bridge = MakeBridge({0, 0, 2}, 4);
  ASSERT_EQ(bridge->pieces.size(), 4u);
  for (const sky::Ref<CraftPiece>& piece : bridge->pieces) {
    EXPECT_FALSE(piece->Active);
    // A colour of all zeros, alpha included, marks a piece that nobody owns.
    EXPECT_EQ(piece->color, sky::Color(0, 0, 0, 0));
    EXPECT_FALSE(piece->meshRenderer->visible());
  }
  // The argument picks the state to count: false counts unbuilt pieces, true built ones.
  EXPECT_EQ(bridge->GetActiveCraftPiecesCount(false), 4);
  EXPECT_EQ(bridge->GetActiveCraftPiecesCount(true), 0);
}

TEST_F(CraftPieceTest, ABuiltPieceShowsAndTurnsFromWhiteToItsColourInHalfASecond) {
  CraftableBridge* bridge = MakeBridge({0, 0, 2}, 4);
  CraftPiece& piece = *bridge->pieces[0];
  piece.SetActive(RED);
  EXPECT_TRUE(piece.Active);
  EXPECT_EQ(piece.color, RED);
  EXPECT_TRUE(piece.meshRenderer->visible());
  // Read before any frame has run, so white is set by SetActive itself and not by the first tick
  // of the fade.
  EXPECT_EQ(Drawn(piece).color(), sky::Color::White());

  Seconds(ANIMATION / 2);
  sky::Color halfway = Drawn(piece).color();
  // Green tells the progress best: it falls from 1 to RED's 0.1, so half-way it must lie strictly
  // between the two ends.
  EXPECT_LT(halfway.g, 0.99f);
  EXPECT_GT(halfway.g, RED.g + 0.01f);
  // Seconds rounds to whole frames of 0.02 s; two frames more make sure the fade has ended.
  Seconds(ANIMATION / 2 + 2 * STEP);
  EXPECT_EQ(Drawn(piece).color(), RED);
  // Compares pointers, not colours: the piece must have left its borrowed material for the shared
  // one.
  EXPECT_EQ(piece.meshRenderer->sharedMaterials().at(0), CraftPiece::staticMaterials.at(RED));
}

TEST_F(CraftPieceTest, FinishedPiecesShareOneMaterialPerColourAcrossBridges) {
  CraftableBridge* first = MakeBridge({0, 0, 2}, 3);
  CraftableBridge* second = MakeBridge({5, 0, 2}, 3);
  first->pieces[0]->SetActive(RED);
  first->pieces[1]->SetActive(BLUE);
  second->pieces[2]->SetActive(RED);
  Seconds(ANIMATION + 2 * STEP);
  EXPECT_EQ(&Drawn(*first->pieces[0]), &Drawn(*second->pieces[2]));
  EXPECT_NE(&Drawn(*first->pieces[0]), &Drawn(*first->pieces[1]));
  // Three pieces were built in two colours, so one entry per colour gives two.
  EXPECT_EQ(CraftPiece::staticMaterials.size(), 2u);
}

TEST_F(CraftPieceTest, AnotherColourOverwritesAPieceAndTheSameColourChangesNothing) {
  CraftableBridge* bridge = MakeBridge({0, 0, 2}, 5);
  for (int j = 0; j < 3; ++j)
    bridge->pieces[static_cast<size_t>(j)]->SetActive(RED);
  Seconds(ANIMATION + 2 * STEP);

  CraftPiece& piece = *bridge->pieces[1];
  piece.SetActive(RED);
  // No frame has run since the second SetActive, so a restarted fade would show as white here.
  EXPECT_EQ(Drawn(piece).color(), RED) << "no new animation for its own colour";
  // A full pool confirms that the repeated colour borrowed nothing.
  EXPECT_EQ(CraftPiece::animatedMaterialPool.size(), POOL);

  piece.SetActive(BLUE);
  EXPECT_EQ(Drawn(piece).color(), sky::Color::White());
  Seconds(ANIMATION + 2 * STEP);
  EXPECT_EQ(piece.color, BLUE);
  EXPECT_EQ(Drawn(piece).color(), BLUE);
  // Of the five pieces, 0 and 2 are red, 1 is blue, and 3 and 4 are unbuilt: two red, one blue,
  // three active, two inactive.
  EXPECT_EQ(bridge->GetColorCraftPiecesCount(RED), 2);
  EXPECT_EQ(bridge->GetColorCraftPiecesCount(BLUE), 1);
  EXPECT_EQ(bridge->GetActiveCraftPiecesCount(true), 3);
  EXPECT_EQ(bridge->GetActiveCraftPiecesCount(false), 2);
}

TEST_F(CraftPieceTest, ABonusPieceBelongsToItsBuilderButIsDrawnInTheOverrideColour) {
  CraftableBridge* bridge = MakeBridge({0, 0, 2}, 2);
  CraftPiece& piece = *bridge->pieces[0];
  // The first colour decides who owns the piece, the second only what is drawn.
  piece.SetActive(RED, BLUE);
  Seconds(ANIMATION + 2 * STEP);
  EXPECT_EQ(piece.color, RED);
  EXPECT_EQ(Drawn(piece).color(), BLUE);
}

TEST_F(CraftPieceTest, AnimatingPiecesBorrowFromThePoolAndGiveBackWhenDone) {
  CraftableBridge* bridge = MakeBridge({0, 0, 2}, 12);
  // MakeBridge ends with an engine step, which has already run the pieces' Start.
  ASSERT_EQ(CraftPiece::animatedMaterialPool.size(), POOL) << "filled when the first piece started";
  for (int j = 0; j < 3; ++j)
    bridge->pieces[static_cast<size_t>(j)]->SetActive(RED);
  EXPECT_EQ(CraftPiece::animatedMaterialPool.size(), POOL - 3);
  EXPECT_NE(&Drawn(*bridge->pieces[0]), &Drawn(*bridge->pieces[1])) << "each animates its own material";
  Seconds(ANIMATION + 2 * STEP);
  EXPECT_EQ(CraftPiece::animatedMaterialPool.size(), POOL);

  // More pieces than the pool holds: it grows by the extra materials and keeps them.
  for (const sky::Ref<CraftPiece>& piece : bridge->pieces)
    piece->SetActive(BLUE);
  EXPECT_TRUE(CraftPiece::animatedMaterialPool.empty());
  Seconds(ANIMATION + 2 * STEP);
  // The materials made for the overflow are returned like the others, so the pool ends at one per
  // piece, 12, and not at its first size.
  EXPECT_EQ(CraftPiece::animatedMaterialPool.size(), 12u);
}

TEST_F(CraftPieceTest, AKilledAnimationGivesItsMaterialBackAndShowsTheFinalColour) {
  CraftableBridge* bridge = MakeBridge({0, 0, 2}, 3);
  CraftPiece& piece = *bridge->pieces[0];
  piece.SetActive(RED);
  Seconds(ANIMATION / 2);
  // Holding the pointer lets the end of the test look for this very material, and keeps its
  // address from being reused meanwhile.
  std::shared_ptr<sky::Material> borrowed = piece.meshRenderer->sharedMaterials().at(0);

  sky::Tweens::KillTweensOf(&piece);
  // No frame runs after the kill, so the clean-up has to happen within KillTweensOf.
  EXPECT_EQ(CraftPiece::animatedMaterialPool.size(), POOL);
  EXPECT_EQ(piece.meshRenderer->sharedMaterials().at(0), CraftPiece::staticMaterials.at(RED));

  // The material it gave back animates another piece without touching this one.
  bridge->pieces[1]->SetActive(BLUE);
  Seconds(ANIMATION + 2 * STEP);
  EXPECT_EQ(Drawn(piece).color(), RED);
  EXPECT_EQ(CraftPiece::animatedMaterialPool.size(), POOL);
  // The search compares addresses: the same material must be back, not a replacement that merely
  // keeps the count right.
  EXPECT_NE(
      std::find(CraftPiece::animatedMaterialPool.begin(), CraftPiece::animatedMaterialPool.end(), borrowed),
      CraftPiece::animatedMaterialPool.end());
}

TEST_F(CraftPieceTest, OverwritingOrDestroyingAPieceMidAnimationLosesNoMaterial) {
  CraftableBridge* bridge = MakeBridge({0, 0, 2}, 3);
  bridge->pieces[0]->SetActive(RED);
  bridge->pieces[1]->SetActive(RED);
  Seconds(ANIMATION / 2);
  bridge->pieces[0]->SetActive(BLUE);
  // Two pieces are fading, so two materials are out; an overwrite that forgot the first one would
  // leave POOL - 3.
  EXPECT_EQ(CraftPiece::animatedMaterialPool.size(), POOL - 2);
  sky::GameObject::Destroy(&bridge->pieces[1]->gameObject());
  // The step lets the destruction take effect before the pool is counted; only piece 0 still
  // borrows then.
  engine.Step();
  EXPECT_EQ(CraftPiece::animatedMaterialPool.size(), POOL - 1);
  Seconds(ANIMATION + 2 * STEP);
  EXPECT_EQ(CraftPiece::animatedMaterialPool.size(), POOL);
  EXPECT_EQ(Drawn(*bridge->pieces[0]).color(), BLUE);
}

TEST_F(CraftPieceTest, ThePoolIsFilledOncePerRunNotOncePerLevel) {
  CraftableBridge* first = MakeBridge({0, 0, 2}, 3);
  ASSERT_EQ(CraftPiece::animatedMaterialPool.size(), POOL);
  sky::GameObject::Destroy(&first->gameObject());
  engine.Step();
  // Its pieces run Start again; filling the pool each time would leave more than POOL materials.
  MakeBridge({0, 0, 2}, 3);  // the next level's bridge
  EXPECT_EQ(CraftPiece::animatedMaterialPool.size(), POOL);
}

}  // namespace
}  // namespace bridges_test

}  // namespace sky::test
