/*
 * Plays characters through collecting, building, passing gates, falling, reviving, climbing and
 * being knocked down, in the world that CharacterScene sets up. A typical test spawns a character,
 * lays out blocks or bridges, calls the character's methods directly, and lets frames or seconds
 * pass before reading what takes time. Win and fail events are read from the scene's record of
 * raised events. Where playing up to a situation would take long, the arrangers write the stage,
 * state or failure straight into the character. The gate tests share a second stage and a
 * connecting bridge.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Framework/Skins/UnlockableSkin.h"
#include "engine/anim/Animator.h"
#include "game/Blocks/Collectible.h"
#include "game/Characters/RagdollController.h"
#include "game/Events/GameEvents.h"
#include "game/Islands/LevelPool.h"
#include "game/Looks/CharacterColorManager.h"
#include "tests/game/Characters/CharacterScene.h"
#include "tests/support/CharacterArranger.h"
#include "tests/support/GameArranger.h"
#include "tests/support/PlayerArranger.h"

namespace sky::test {

namespace characters_test {
namespace {

using CharacterTest = CharacterScene;

constexpr sky::Vector3 AWAY{0, 0, -10};  // where bridges stand clear of the player

// Makes a block that belongs to the stage and shows it in the given colour. It is moved to its
// place before Init, so Init already sees the final position. Tests wait a moment after this
// before collecting.
Collectible* LayOutBlock(LevelStage& stage, sky::Vector3 at, const sky::Color& color) {
  sky::GameObject* object =
      sky::Resources::Instantiate("Blocks/CollectibleBrick", &stage.collectiblesParent->transform());
  EXPECT_NE(object, nullptr);
  object->transform().SetPosition(at);
  auto* block = object->GetComponent<Collectible>();
  block->Init(stage.gameObject(), stage.collectiblesParent.Get());
  block->Show(color);
  return block;
}

// ---- collecting ---------------------------------------------------------------------------------------

TEST_F(CharacterTest, BlocksOfTheOwnColourAndDroppedOnesStackUpOnTheBackOthersStay) {
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  Collectible* own1 = LayOutBlock(*stage0, {5, 0, 5}, RED);
  Collectible* own2 = LayOutBlock(*stage0, {6, 0, 5}, RED);
  Collectible* foreign = LayOutBlock(*stage0, {7, 0, 5}, BLUE);
  Collectible* dropped = LayOutBlock(*stage0, {8, 0, 5}, BLUE);
  Seconds(0.3f);
  // This makes the difference between the two blue blocks: the fallen one may be taken by anyone,
  // the other only by its own colour.
  dropped->SetFallen();
  // The refused block comes second on purpose. The stack must close up without a gap, so own2
  // lands at index 1 and the dropped block at index 2.
  for (Collectible* block : {own1, foreign, own2, dropped})
    player->Collect(*block);
  Seconds(0.3f);
  ASSERT_EQ(player->GetCollectiblesCount(), 3);
  EXPECT_EQ(&foreign->transform().parent()->gameObject(), stage0->collectiblesParent.Get());
  EXPECT_FALSE(foreign->collected);
  EXPECT_TRUE(dropped->collected);
  EXPECT_EQ(dropped->ownerColor, RED) << "a grey block takes the collector's colour";
  const float height = generator->Race().collectibleHeight;
  const Collectible* stacked[] = {own1, own2, dropped};
  for (int i = 0; i < 3; ++i) {
    const sky::Transform& t = stacked[i]->transform();
    EXPECT_EQ(t.parent(), &player->collectiblesParent->transform());
    // Each block sits as many block heights up as there are blocks below it, scaled by its own y
    // scale: the third one is at twice the height.
    EXPECT_NEAR(t.localPosition().y, height * static_cast<float>(i) * t.localScale().y, 1e-4f) << i;
    EXPECT_NEAR(t.localPosition().x, 0, 1e-4f);
  }
  // Once carried, touching it again changes nothing.
  player->Collect(*own1);
  EXPECT_EQ(player->GetCollectiblesCount(), 3);
}

TEST_F(CharacterTest, SetBlocksHeightRelaysTheStackAndExplodingScattersItAsFreeBodies) {
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  std::vector<Collectible*> blocks;
  for (int i = 0; i < 3; ++i)
    blocks.push_back(LayOutBlock(*stage0, {3.0f + static_cast<float>(i), 0, 3}, RED));
  Seconds(0.3f);
  for (Collectible* block : blocks)
    player->Collect(*block);
  Seconds(0.3f);
  // The height is shared by the race, and blocks already carried are laid out anew by
  // SetBlocksHeight. With 0.5 the three sit at 0, 0.5 and 1 times their scale.
  generator->Race().collectibleHeight = 0.5f;
  player->SetBlocksHeight();
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(blocks[static_cast<size_t>(i)]->transform().localPosition().y,
                0.5f * static_cast<float>(i) * blocks[static_cast<size_t>(i)]->transform().localScale().y,
                1e-5f);

  // Taken as a world height, because exploding moves the blocks to another parent and local
  // heights would no longer compare.
  const float y = blocks[0]->transform().position().y;
  player->ExplodeCollectibles();
  EXPECT_EQ(player->GetCollectiblesCount(), 0);
  Seconds(0.2f);
  for (Collectible* block : blocks) {
    EXPECT_EQ(block->transform().parent(), &stage0->collectiblesParent->transform());
    EXPECT_TRUE(block->collected) << "exploded blocks cannot be picked up again";
    EXPECT_FALSE(block->rb->isKinematic());
  }
  EXPECT_GT(blocks[0]->transform().position().y, y) << "thrown upwards";
}

TEST_F(CharacterTest, ExtraBlocksJoinTheStackAndVanishWhenSpent) {
  sky::GameObject* pools = sky::GameObject::Create("Pools");
  // The pool never becomes active here, so its own life cycle does not run and the shared instance
  // is set by hand below.
  pools->SetActive(false);
  auto* pool = pools->AddComponent<LevelPool>();
  pool->pooledTemplates.resize(LevelPool::TEMPLATE_COUNT);
  pool->pooledTemplates[LevelPool::COLLECTIBLE_BRICK].objectTemplate =
      sky::TemplateRef("Blocks/CollectibleBrickReusable");
  LevelPool::instance = pool;
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});

  // The rewarded offer: ten at once, laid out by the block's own height.
  player->AddExtraBlocks(10, false);
  ASSERT_EQ(player->GetCollectiblesCount(), 10);
  const std::vector<sky::Transform*> stack = player->collectiblesParent->transform().children();
  for (size_t i = 0; i < stack.size(); ++i) {
    const auto* block = stack[i]->gameObject().GetComponent<Collectible>();
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->canNotRestore);
    EXPECT_TRUE(block->collected) << "carried blocks are not picked up again";
    // The spacing is 0.35 for each block below, so the tenth block sits at 3.15 times its scale.
    EXPECT_NEAR(stack[i]->localPosition().y,
                (0.3f + 0.05f) * static_cast<float>(i) * stack[i]->localScale().y, 1e-4f);
  }

  // A power-up: one after the other they grow on top of what is carried.
  player->AddExtraBlocks(2, true);
  ASSERT_EQ(player->GetCollectiblesCount(), 12);
  // Ten blocks plus two make twelve, so index 11 is the newest and topmost one.
  sky::Transform& top = *player->collectiblesParent->transform().GetChild(11);
  // After one frame the block is still under half its size; 0.3 seconds later it has grown fully.
  // Reading it in both places shows that it grows instead of popping in.
  Frames(1);
  EXPECT_LT(top.localScale().x, 0.5f);
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(top.localScale().x, 1);
  // Eleven blocks lie below. This time the spacing is the race's shared height, not the 0.35 of
  // the blocks added at once.
  EXPECT_NEAR(top.localPosition().y, generator->Race().collectibleHeight * 11 * top.localScale().y, 1e-4f);

  CraftableBridge* bridge = MakeBridge(*stage0, AWAY, 3);
  auto* spent = top.gameObject().GetComponent<Collectible>();
  // Building takes from the top of the stack, so the block spent is the one added last. Being one
  // of the extra blocks, it is switched off instead of returning to a stage.
  player->Craft(*bridge->pieces[0]);
  Frames(2);
  EXPECT_EQ(player->GetCollectiblesCount(), 11);
  EXPECT_FALSE(spent->gameObject().activeSelf());
}

TEST_F(CharacterTest, AHatSkinReplacesWhateverTheHeadWore) {
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  sky::Transform* head = player->GetAnimator()->GetBoneTransform(sky::HumanBone::HEAD);
  ASSERT_NE(head, nullptr);
  sky::Transform* headgear = head->Find("Headgear");
  ASSERT_NE(headgear, nullptr);
  UnlockableSkin cap;
  cap.id = "Cap";
  cap.skinTemplate = sky::TemplateRef("Skins/Hats/Cap");
  UnlockableSkin crown;
  crown.id = "Crown";
  crown.skinTemplate = sky::TemplateRef("Skins/Hats/Crown");
  // Both hats are put on within the same frame, so the second must replace the first even before a
  // frame has passed.
  player->SetHeadgearSkin(&cap);
  player->SetHeadgearSkin(&crown);
  // The frame lets the replaced hat leave the head before the children are counted.
  Frames(1);
  ASSERT_EQ(headgear->childCount(), 1);
  EXPECT_EQ(headgear->GetChild(0)->gameObject().name(), "Crown");
  player->SetHeadgearSkin(nullptr);
  Frames(1);
  EXPECT_EQ(headgear->childCount(), 0);
}

// ---- building -----------------------------------------------------------------------------------------

TEST_F(CharacterTest, QuickBuildsRaiseThePitchInStepsAndASecondsPauseResetsIt) {
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  CraftableBridge* bridge = MakeBridge(*stage0, AWAY, 10);
  // Two more blocks than the ten pieces need, so the stack never runs empty and two remain at the
  // end.
  GiveBlocks(*player, 12);
  for (int k = 0; k < 10; ++k) {
    // The pitch is read before each build and rises by 0.025 with each one: 0.8 before the first,
    // 1.025 before the tenth.
    EXPECT_NEAR(player->Feedback()->CraftSoundPitch(), 0.8f + 0.025f * static_cast<float>(k), 1e-4f)
        << "build " << k;
    player->Craft(*bridge->pieces[static_cast<size_t>(k)]);
    // A short gap only: the pause between two builds must stay below the reset time, or the pitch
    // would start over.
    Frames(2);
  }
  EXPECT_EQ(player->GetCollectiblesCount(), 2);
  EXPECT_EQ(bridge->GetColorCraftPiecesCount(RED), 10);
  EXPECT_TRUE(player->Feedback()->IsCrafting());
  // Slightly more than the reset time, so that the check does not depend on the exact frame in
  // which the time runs out.
  Seconds(Character::CRAFT_SOUND_RESET_TIME + 0.05f);
  EXPECT_FALSE(player->Feedback()->IsCrafting());
  EXPECT_FLOAT_EQ(player->Feedback()->CraftSoundPitch(), Character::CRAFT_PITCH_INIT);
}

TEST_F(CharacterTest, ThePitchStopsRisingAtItsCeiling) {
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  CraftableBridge* bridge = MakeBridge(*stage0, AWAY, 30);
  GiveBlocks(*player, 30);
  // No frames pass between builds, so no pause can reset the pitch. Without a ceiling, thirty
  // steps of 0.025 from 0.8 would end at 1.55.
  for (const sky::Ref<CraftPiece>& piece : bridge->pieces)
    player->Craft(*piece);
  EXPECT_FLOAT_EQ(player->Feedback()->CraftSoundPitch(), Character::CRAFT_PITCH_MAX);
}

TEST_F(CharacterTest, TouchingAPieceSpendsABlockOnlyWhenItIsNotOwnAndTheStackIsNotEmpty) {
  struct Case {
    const char* name;
    const sky::Color* pieceColor;  // null: unbuilt
    int blocks;
    int blocksAfter;
    const sky::Color* colorAfter;
    bool finished;  // OnCollectiblesFinished ran: the ladder cap is the player's height
  };
  const Case cases[] = {
      {"own piece", &RED, 3, 3, &RED, false},
      {"own piece, empty stack", &RED, 0, 0, &RED, false},
      {"unbuilt piece", nullptr, 3, 2, &RED, false},
      {"foreign piece is overwritten", &BLUE, 3, 2, &RED, false},
      {"foreign piece, empty stack", &BLUE, 0, 0, &BLUE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerCharacter* player = SpawnPlayer({0, 0, 0});
    // The bridge count is read before the new bridge raises it, so the cases stand 4 units apart
    // at x = 0, 4, 8 and so on and their pieces do not overlap.
    CraftableBridge* bridge =
        MakeBridge(*stage0, AWAY + sky::Vector3{4.0f * static_cast<float>(bridgeCount), 0, 0}, 3);
    CraftPiece& piece = *bridge->pieces[1];
    // Colours the piece before the player touches it; a null colour leaves it unbuilt.
    if (c.pieceColor != nullptr) piece.SetActive(*c.pieceColor);
    GiveBlocks(*player, c.blocks);
    // 7 is a marker that no case should leave behind. Running out of blocks must set the cap to
    // the player's own height, and every other case must move it off 7 as well.
    sky::test::PlayerArranger::SetLadderBlockY(*player, 7);
    player->Craft(piece);
    Frames(2);
    EXPECT_EQ(player->GetCollectiblesCount(), c.blocksAfter);
    EXPECT_EQ(piece.color, *c.colorAfter);
    if (c.finished) {
      EXPECT_FLOAT_EQ(player->LadderBlockY(), player->transform().position().y);
      EXPECT_FALSE(player->Feedback()->IsCrafting()) << "nothing is built: no build sound";
      EXPECT_FLOAT_EQ(player->Feedback()->CraftSoundPitch(), Character::CRAFT_PITCH_INIT);
    } else {
      EXPECT_NE(player->LadderBlockY(), 7.0f);
    }
    // Each case spawns a fresh player, so the old one is removed, and the frame lets the removal
    // finish before the next case begins.
    sky::GameObject::Destroy(&player->gameObject());
    Frames(1);
  }
}

TEST_F(CharacterTest, PiecesOfAnotherStageAreNotBuilt) {
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  LevelStage* stage1 = MakeStage("Stage1", {0, 5, 80}, 1, {{0, 5.15f, 80}});
  CraftableBridge* upper = MakeBridge(*stage1, {0, 5, 85}, 3);
  GiveBlocks(*player, 2);
  // The player is still on stage 0 while the bridge belongs to stage 1. The refusal must cost
  // nothing: both blocks stay and the piece stays unbuilt.
  player->Craft(*upper->pieces[0]);
  EXPECT_EQ(player->GetCollectiblesCount(), 2);
  EXPECT_FALSE(upper->pieces[0]->Active);
}

TEST_F(CharacterTest, SpentBlocksGoHomeToGrowAgain) {
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  Collectible* block = LayOutBlock(*stage0, {4, 0.15f, 4}, RED);
  // Remembered before the block is collected, as its position afterwards follows the player's
  // back.
  const sky::Vector3 home = block->transform().position();
  CraftableBridge* bridge = MakeBridge(*stage0, AWAY, 3);
  Seconds(0.3f);
  player->Collect(*block);
  Seconds(0.3f);
  player->Craft(*bridge->pieces[0]);
  // Long enough for the spent block to leave the bridge and be back in its place, ready to be
  // collected in the same colour.
  Seconds(0.5f);
  EXPECT_EQ(player->GetCollectiblesCount(), 0);
  EXPECT_FALSE(block->collected);
  EXPECT_NEAR(sky::Vector3::Distance(block->transform().position(), home), 0, 1e-4f);
  EXPECT_EQ(block->ownerColor, RED);
}

// ---- gates and stages ---------------------------------------------------------------------------------

class DoorTest : public CharacterScene {
 protected:
  // Stage1 is registered after the scene's Stage0, which gives it index 1 and makes it the last
  // stage. The bridge belongs to Stage0 and leads up to it. One block in the player's colour and
  // one in another show whose blocks a passage removes.
  DoorTest() {
    stage1 = MakeStage("Stage1", {0, 2.5f, 8}, 2, {{0, 2.65f, 10}});
    player = SpawnPlayer({0, 0, -3});
    bridge = MakeBridge(*stage0, {0, 0, 2}, 10);
    ownBlock = LayOutBlock(*stage0, {-4, 0.15f, -6}, RED);
    otherBlock = LayOutBlock(*stage0, {4, 0.15f, -6}, BLUE);
    Seconds(0.3f);
  }
  LevelStage* stage1 = nullptr;
  PlayerCharacter* player = nullptr;
  CraftableBridge* bridge = nullptr;
  Collectible* ownBlock = nullptr;
  Collectible* otherBlock = nullptr;
};

TEST_F(DoorTest, PassingTheGateMovesToTheNextStageAndTakesTheColourOffTheOldOne) {
  player->PassBridgeDoor(*bridge);
  // These values are read before any time passes: the stage, the gate and the colours change
  // within the call itself, while the walk through the gate follows with the controls switched
  // off.
  EXPECT_FALSE(player->IsControllable());
  EXPECT_EQ(player->CurrentStageIndex(), 1);
  EXPECT_EQ(bridge->completedColor, RED);
  EXPECT_TRUE(bridge->playerPassed);
  ASSERT_EQ(stage1->playerColors.size(), 1u);
  EXPECT_EQ(stage1->playerColors[0], RED);
  Seconds(0.3f);
  // The player is put down one unit past the bridge's end, clear of the gate it has just come
  // through.
  const sky::Vector3 landing = bridge->endPosition() + sky::Vector3{0, 0, 1};
  EXPECT_TRUE(player->IsControllable());
  EXPECT_NEAR(player->transform().position().z, landing.z, 0.05f);
  EXPECT_NEAR(player->transform().position().x, landing.x, 0.05f);
  EXPECT_FALSE(ownBlock->gameObject().activeSelf()) << "the player's colour leaves the stage it left";
  EXPECT_TRUE(otherBlock->gameObject().activeSelf());
  EXPECT_TRUE(raised.wins.empty());
}

TEST_F(DoorTest, GatesThatMayNotBePassedLeaveThePlayerWhereItIs) {
  struct Case {
    const char* name;
    bool completedInOwnColour;
    bool returnBridge;
    bool otherStage;
  };
  const Case cases[] = {
      {"its colour completed the gate", true, false, false},
      {"a way back down", false, true, false},
      {"a bridge of another stage", false, false, true},
  };
  // One player serves all three cases. That works because each refusal must leave it on stage 0,
  // which is also what the next case starts from.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's own bridge was the first, so the two gates on stage 0 stand at x = 4 and x =
    // 8, clear of it. The third case hangs its gate under stage 1, while the player is still on
    // stage 0.
    CraftableBridge* gate = c.otherStage
                                ? MakeBridge(*stage1, {10, 2.5f, 12}, 3)
                                : MakeBridge(*stage0, {4.0f * static_cast<float>(bridgeCount), 0, 2}, 3);
    if (c.completedInOwnColour) gate->SetCompleted(RED);
    gate->canReturn = c.returnBridge;
    // Measured after the gate is made, since making a bridge steps the engine.
    const sky::Vector3 before = player->transform().position();
    player->PassBridgeDoor(*gate);
    Seconds(0.3f);
    EXPECT_EQ(player->CurrentStageIndex(), 0);
    EXPECT_NEAR(sky::Vector3::Distance(player->transform().position(), before), 0, 0.05f);
    EXPECT_TRUE(ownBlock->gameObject().activeSelf());
  }
}

// The HUD's bar follows the player alone: half-way after the first of two islands.
TEST_F(DoorTest, ThePlayersProgressGoesToTheHudWhenItReachesTheNextIsland) {
  std::vector<float> progress;
  EventManager::Listen<Events::Progression::LevelProgressChanged>(
      listener, [&](const Events::Progression::LevelProgressChanged& e) { progress.push_back(e.progress); });
  NonPlayerCharacter* opponent = SpawnOpponent({3, 0, -3}, BLUE);
  // The opponent goes first: if its passage were reported too, the list would not be empty here.
  opponent->PassBridgeDoor(*bridge);
  EXPECT_TRUE(progress.empty());
  player->PassBridgeDoor(*bridge);
  // Reaching index 1 of two stages gives 1 / 2 = 0.5. Comparing the whole list also rules out a
  // second report.
  EXPECT_EQ(progress, (std::vector<float>{0.5f}));
}

TEST_F(DoorTest, AnotherColourPassingLaterRecoloursTheGate) {
  NonPlayerCharacter* opponent = SpawnOpponent({3, 0, -3}, BLUE);
  player->PassBridgeDoor(*bridge);
  // A gate completed in red still lets blue through; only a character of the completing colour is
  // turned away. The last one through sets the colour.
  opponent->PassBridgeDoor(*bridge);
  EXPECT_EQ(bridge->completedColor, BLUE);
  EXPECT_EQ(opponent->CurrentStageIndex(), 1);
}

TEST_F(DoorTest, ThePlayerPassingTheLastGateWinsAndCelebratesFacingTheCamera) {
  player->PassBridgeDoor(*bridge);
  Seconds(0.3f);
  CraftableBridge* last = MakeBridge(*stage1, {0, 2.5f, 12}, 3);
  GiveBlocks(*player, 2);
  player->PassBridgeDoor(*last);
  // With two stages, index 2 lies past the last one and stands for the finish.
  EXPECT_EQ(player->CurrentStageIndex(), 2);
  EXPECT_TRUE(player->HasWon());
  ASSERT_EQ(raised.wins.size(), 1u);
  EXPECT_EQ(raised.wins[0].reward, PlayerCharacter::WIN_REWARD);
  EXPECT_FALSE(raised.wins[0].perfect);
  EXPECT_EQ(player->GetCollectiblesCount(), 0) << "the stack bursts";
  EXPECT_FALSE(player->GetCharacterController()->enabled());
  Seconds(0.7f);
  // The angle difference handles wrapping, so -180 degrees counts as facing the same way as 180.
  EXPECT_NEAR(std::fabs(sky::Mathf::DeltaAngle(player->transform().eulerAngles().y, 180)), 0, 1);
  // The animator may have used up the trigger by now, so a trigger still set, a running blend and
  // a finished change of state all count.
  EXPECT_TRUE(player->GetAnimator()->IsTriggerSet("celebrate1") ||
              player->GetAnimator()->GetCurrentStateName() == "Celebrate" ||
              player->GetAnimator()->GetNextStateName() == "Celebrate");
}

TEST_F(DoorTest, AnOpponentOnThePodiumFirstLosesTheRaceForThePlayerUnlessThePlayerHadFallen) {
  struct Case {
    GameManager::State state;
    size_t fails;
  };
  // While the race is on, the opponent's win raises one fail event. Once the player has already
  // failed, no second one may follow.
  for (const Case& c : {Case{GameManager::State::PLAYING, 1}, Case{GameManager::State::FAILED, 0}}) {
    // The record lasts for the whole test, so the fail from the first case must be cleared before
    // the second is counted.
    raised.fails.clear();
    sky::test::GameArranger::SetState(*game, c.state);
    NonPlayerCharacter* opponent = SpawnOpponent({3, 0, -3}, BLUE);
    // Index 2 is past both stages, so this puts the opponent on the podium without walking it
    // through two gates.
    opponent->ChangeStage(2, true);
    EXPECT_TRUE(opponent->HasWon());
    ASSERT_EQ(raised.fails.size(), c.fails);
    if (c.fails > 0) {
      EXPECT_FALSE(raised.fails[0].canRevive);
      EXPECT_EQ(raised.fails[0].progressPercent, 0);
    }
    EXPECT_TRUE(raised.wins.empty());
  }
}

// ---- out of the race ----------------------------------------------------------------------------------

TEST_F(CharacterTest, WhenEveryPlaceOfTheNextStageIsTakenThePlayerFailsAtOnceWithoutRevive) {
  // The next stage has a single place, so one character moving up is enough to shut everyone else
  // out.
  MakeStage("Stage1", {0, 5, 80}, 1, {{0, 5.15f, 80}});
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  NonPlayerCharacter* opponent = SpawnOpponent({3, 0, 0});
  // As long as the place is free nothing may happen, which shows that the later fail comes from
  // the opponent's move.
  Frames(3);
  EXPECT_TRUE(raised.fails.empty());
  sky::test::CharacterArranger::SetStage(*opponent, 1);
  Frames(5);
  // Several frames have passed with the place taken, yet there is one event: the fail is raised
  // once, not on every frame.
  ASSERT_EQ(raised.fails.size(), 1u);
  EXPECT_EQ(raised.fails[0].progressPercent, 0);
  EXPECT_FALSE(raised.fails[0].canRevive);
  EXPECT_TRUE(player->HasFailed());
  EXPECT_EQ(player->GetState(), Character::State::IDLE);
}

TEST_F(CharacterTest, AnOpponentBlockedOutStopsWhereItIs) {
  MakeStage("Stage1", {0, 5, 80}, 1, {{0, 5.15f, 80}});
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  NonPlayerCharacter* opponent = SpawnOpponent({3, 0, 0});
  // Movement is switched on first; otherwise a disabled agent at the end would prove nothing.
  opponent->SetMovementComponentActive(true);
  sky::test::CharacterArranger::SetStage(*player, 1);
  Frames(2);
  EXPECT_FALSE(opponent->agent->enabled());
  EXPECT_EQ(opponent->GetState(), Character::State::IDLE);
  // The player moved up and an opponent lost its chance, which is no failure of the level.
  EXPECT_TRUE(raised.fails.empty());
}

TEST_F(CharacterTest, AnOpponentFallingOffTakesItsColourOffItsStageAndVanishesLower) {
  SpawnPlayer({0, 0, 0});
  NonPlayerCharacter* opponent = SpawnOpponent({3, 0, 0}, BLUE);
  Collectible* block = LayOutBlock(*stage0, {4, 0.15f, 4}, BLUE);
  Seconds(0.3f);
  // The ground reaches 30 units to each side, so x = 40 is beyond its edge. At y = -3 the opponent
  // counts as fallen but is still there; only the second, lower position makes it vanish.
  opponent->transform().SetPosition({40, -3, 40});
  Frames(1);
  EXPECT_TRUE(opponent->HasFailed());
  EXPECT_TRUE(raised.fails.empty()) << "only the player's fall fails the level";
  // The opponent's blocks need a moment to leave the stage, whereas its failure was already set
  // after one frame.
  Seconds(0.3f);
  EXPECT_FALSE(block->gameObject().activeSelf());
  EXPECT_TRUE(opponent->gameObject().activeSelf());
  opponent->transform().SetPosition({40, -13, 40});
  Frames(1);
  EXPECT_FALSE(opponent->gameObject().activeSelf());
}

// ---- states -------------------------------------------------------------------------------------------

TEST_F(CharacterTest, StateChangesDriveTheAnimatorParameters) {
  using S = Character::State;
  struct Case {
    const char* name;
    S from;
    S to;
    bool force;
    S result;
    bool isRunning;
    const char* trigger;  // set by the change, or null
  };
  // The fall and jump rows keep isRunning true because those changes leave the parameter alone,
  // and the row starts from running. In the unforced row it is false only because the row starts
  // from a fall.
  const Case cases[] = {
      {"start running", S::IDLE, S::RUNNING, false, S::RUNNING, true, nullptr},
      {"stop", S::RUNNING, S::IDLE, false, S::IDLE, false, nullptr},
      {"fall", S::RUNNING, S::FALLING, false, S::FALLING, true, "fall"},
      {"a fall is not left unforced", S::FALLING, S::RUNNING, false, S::FALLING, false, nullptr},
      {"land running", S::FALLING, S::RUNNING, true, S::RUNNING, true, "run"},
      {"land standing", S::FALLING, S::IDLE, true, S::IDLE, false, "reset"},
      {"jump", S::RUNNING, S::JUMPING, false, S::JUMPING, true, nullptr},
      {"knocked out", S::IDLE, S::NONE, false, S::NONE, false, nullptr},
  };
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  sky::Animator& animator = *player->GetAnimator();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written directly, since going through SetState would apply the very rules under test and
    // could leave a trigger set.
    sky::test::CharacterArranger::SetState(*player, c.from);
    animator.SetBool("isRunning", c.from == S::RUNNING);
    // Triggers stay set until they are used, so those from the previous row are cleared before
    // this one is judged.
    for (const char* trigger : {"run", "reset", "fall"})
      animator.ResetTrigger(trigger);
    player->SetState(c.to, c.force);
    EXPECT_EQ(player->GetState(), c.result);
    EXPECT_EQ(animator.GetBool("isRunning"), c.isRunning);
    for (const char* trigger : {"run", "reset", "fall"})
      EXPECT_EQ(animator.IsTriggerSet(trigger), c.trigger != nullptr && std::string(c.trigger) == trigger)
          << trigger;
  }
  sky::test::CharacterArranger::SetState(*player, S::IDLE);
  // 9 matches no state in the table. The change must be refused with an error in the log, leaving
  // the state as it was.
  player->SetState(static_cast<S>(9));
  EXPECT_EQ(player->GetState(), S::IDLE);
  EXPECT_GE(log.Count(sky::LogLevel::Error), 1);
}

TEST_F(CharacterTest, LandingFromAFallRunsWhileTheFingerIsDownAndStandsOtherwise) {
  // Spawned 3 units above the ground, so that the player has to fall. No finger ever touches the
  // screen, hence it lands standing.
  PlayerCharacter* player = SpawnPlayer({0, 3, 0});
  Frames(1);
  EXPECT_EQ(player->GetState(), Character::State::FALLING);
  Seconds(1);
  EXPECT_EQ(player->GetState(), Character::State::IDLE);
  EXPECT_NEAR(player->transform().position().y, 0, 0.1f);
  EXPECT_FALSE(player->GetAnimator()->GetBool("isRunning"));
}

// ---- revive -------------------------------------------------------------------------------------------

TEST_F(CharacterTest, ReviveBringsThePlayerBackToASpawnPlaceOfItsStage) {
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  player->transform().SetPosition({0, -30, 50});
  Frames(2);
  ASSERT_TRUE(player->HasFailed());
  // The event is handled before Raise returns, so the state and position can be read without
  // stepping the engine.
  EventManager::Raise<Events::Progression::Revive>();
  EXPECT_FALSE(player->HasFailed());
  EXPECT_EQ(player->GetState(), Character::State::IDLE);
  const sky::Vector3 at = player->transform().position();
  bool onAPlace = false;
  // Any place of the stage will do, as the choice between them is not fixed by this test.
  for (const sky::Transform* place : stage0->GetSpawnPlaces())
    onAPlace = onAPlace || sky::Vector3::Distance(place->position(), at) < 1e-4f;
  EXPECT_TRUE(onAPlace);
  Seconds(0.5f);
  EXPECT_NEAR(player->transform().position().y, 0, 0.2f) << "back on the ground, not still plunging";
}

TEST_F(CharacterTest, WithoutSpawnPlacesReviveUsesTheLastPassedGateOrTheStart) {
  // The empty list means that this stage gets no "SpawnPlaces" child at all, which forces revive
  // to look elsewhere.
  LevelStage* stage1 = MakeStage("Stage1", {0, 2.5f, 8}, 2, {});
  PlayerCharacter* player = SpawnPlayer({0, 0, -3});
  CraftableBridge* bridge = MakeBridge(*stage0, {0, 0, 2}, 10);
  (void)stage1;

  // Never passed a gate (moved on by a prop): back to the first stage's spawn places.
  sky::test::CharacterArranger::SetStage(*player, 1);
  sky::test::CharacterArranger::SetFailed(*player, true);
  EventManager::Raise<Events::Progression::Revive>();
  // Both spawn places of the first stage lie at z = -4, so the check holds whichever is chosen.
  EXPECT_NEAR(player->transform().position().z, -4, 1e-4f);

  // Back on stage 0, because the bridge belongs to it and its gate would refuse a character from
  // another stage.
  sky::test::CharacterArranger::SetStage(*player, 0);
  player->PassBridgeDoor(*bridge);
  Seconds(0.3f);
  player->transform().SetPosition({20, -30, 20});
  sky::test::CharacterArranger::SetFailed(*player, true);
  EventManager::Raise<Events::Progression::Revive>();
  // Revive uses the bridge's end itself, not the point one unit further on where passing the gate
  // sets the player down.
  EXPECT_NEAR(sky::Vector3::Distance(player->transform().position(), bridge->endPosition()), 0, 1e-4f);
  EXPECT_EQ(log.Count(sky::LogLevel::Error), 0) << log.Dump();
}

// ---- ladders ------------------------------------------------------------------------------------------

TEST_F(CharacterTest, ClimbingStopsAtTheLastBuiltPieceOnceTheBlocksRunOut) {
  PlayerCharacter* player = SpawnPlayer({0, 0, -3});
  // The ladder being climbed and the bridge being built are separate objects here. The bridge
  // supplies the heights that limit the climb, and its foot at y = 1 puts them above the ground
  // the player starts from.
  CraftableBridge* bridge = MakeBridge(*stage0, {10, 1, 10}, 10, true);
  ASSERT_TRUE(bridge->IsLadderBridge());
  sky::GameObject* ladderObject = sky::GameObject::Create("Ladder");
  ladderObject->transform().SetPosition({0, 0, 0});
  auto* ladder = ladderObject->AddComponent<Ladder>();
  Frames(5);
  GiveBlocks(*player, 2);
  player->StartClimbLadder(*ladder);
  EXPECT_TRUE(player->GetAnimator()->GetBool("isClimbing"));
  Frames(3);
  EXPECT_NEAR(player->transform().position().z, -0.68f, 1e-3f);
  player->Craft(*bridge->pieces[0]);
  player->Craft(*bridge->pieces[1]);
  const float cap = bridge->pieces[1]->transform().position().y;
  // The second build empties the stack, and from then on the climb is capped at the height of the
  // last piece built.
  EXPECT_FLOAT_EQ(player->LadderBlockY(), cap);

  TouchDown({288, 640});
  TouchMove({288, 700});  // stick forward: climb
  float highest = -1;
  for (int frame = 0; frame < 40; ++frame) {
    engine.Step();
    // The highest point of all frames is kept, so that overshooting the cap for a single frame and
    // sliding back would be noticed.
    highest = std::max(highest, player->transform().position().y);
  }
  EXPECT_FLOAT_EQ(highest, cap);
  // The finger still pushes forward, so the climbing animation goes on although the cap holds the
  // player in place.
  EXPECT_FLOAT_EQ(player->GetAnimator()->GetFloat("climbSpeed"), 1);

  // Building on with new blocks lifts the cap again.
  GiveBlocks(*player, 2);
  player->Craft(*bridge->pieces[2]);
  // One of the two new blocks is left after this build. As long as the stack is not empty there is
  // no cap, expressed as the largest float.
  EXPECT_EQ(player->LadderBlockY(), std::numeric_limits<float>::max());
  Frames(5);
  EXPECT_GT(player->transform().position().y, cap);

  player->EndClimbLadder();
  EXPECT_FALSE(player->IsClimbingLadder());
  EXPECT_FALSE(player->GetAnimator()->GetBool("isClimbing"));
}

// ---- colours and knock-downs --------------------------------------------------------------------------

TEST_F(CharacterTest, AnOpponentWearingThePlayersNewColourTakesTheOldOne) {
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  NonPlayerCharacter* opponent = SpawnOpponent({3, 0, 0}, GREEN);
  // Without a skins collection nothing is current: the colour stays.
  EventManager::Raise(Events::Skins::SkinChanged("color", nullptr));
  EXPECT_TRUE(raised.colorChanges.empty());
  EXPECT_EQ(player->GetColor(), RED);
  // The opponent wearing the player's new colour takes the old one.
  EventManager::Raise(sky::Events::Game::PlayerColorChange(RED, GREEN));
  EXPECT_EQ(opponent->GetColor(), RED);
}

TEST_F(CharacterTest, KnockedDownCharactersDropTheirStackGreyAndLieDownForAWhile) {
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  std::vector<Collectible*> blocks;
  for (int i = 0; i < 2; ++i)
    blocks.push_back(LayOutBlock(*stage0, {3.0f + static_cast<float>(i), 0.15f, 3}, RED));
  Seconds(0.3f);
  for (Collectible* block : blocks)
    player->Collect(*block);
  Seconds(0.3f);
  // The checks that follow run without a frame in between: dropping the stack, going limp and
  // switching off the controller all happen within this call.
  player->SetKnockDown({0, 0, -1});
  EXPECT_EQ(player->GetState(), Character::State::NONE);
  EXPECT_TRUE(player->IsRagdolled());
  EXPECT_EQ(player->GetCollectiblesCount(), 0);
  for (Collectible* block : blocks) {
    EXPECT_TRUE(block->fallen);
    EXPECT_EQ(block->ownerColor, CharacterColorManager::GRAY);
  }
  EXPECT_FALSE(player->GetCharacterController()->enabled());
  EXPECT_TRUE(player->knockoutStars->activeSelf());
  // The body flies, lands and settles (at most 5 s), then gets up.
  float down = 0;
  // Advances in steps of 0.1 seconds until the player is up. The 6 second limit keeps a body that
  // never settles from hanging the test.
  while (player->IsRagdolled() && down < 6.0f) {
    Seconds(0.1f);
    down += 0.1f;
  }
  ASSERT_FALSE(player->IsRagdolled()) << "still down after " << down << " s";
  // Half a second more than the longest time on the ground, to allow for the coarse steps of the
  // loop.
  EXPECT_LE(down, 5.5f);
  EXPECT_FALSE(player->CanBeKnocked()) << "immune for two seconds after getting up";
  // The loop may notice the get-up about 0.1 seconds late, so roughly 1 to 1.1 seconds of the
  // immunity have now passed and it must still hold. The further 1.2 seconds bring the total to at
  // least 2.2, past its end.
  Seconds(1);
  EXPECT_TRUE(player->GetCharacterController()->enabled()) << "moving again once the get-up has played";
  EXPECT_FALSE(player->CanBeKnocked());
  Seconds(1.2f);
  EXPECT_TRUE(player->CanBeKnocked());
}

}  // namespace
}  // namespace characters_test

}  // namespace sky::test
