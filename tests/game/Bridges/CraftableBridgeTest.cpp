#include <gtest/gtest.h>

#include "engine/physics/CharacterController.h"
#include "engine/render/Material.h"
#include "tests/game/Bridges/BridgeScene.h"

namespace sky::test {

namespace bridges_test {
namespace {

using CraftableBridgeTest = BridgeScene;

constexpr sky::Vector3 FOOT{0, 0, 2};
// Where the player waits in front of a bridge at FOOT.
constexpr sky::Vector3 IN_FRONT{0, 0, 1.2f};

// Both strings hold ten characters, one for each piece MakeBridge makes by default.
struct BlockerCase {
  const char* name;
  const char* pieces;  // foot first: '.' unbuilt, 'r' the player's (red), 'b' an opponent's (blue)
  int blocks;
  int standingOn;  // the piece the player stands on, -1 in front of the bridge
  const char* walls;
};

// Going up from the foot, a piece is free if it is the player's own or not above the piece it
// stands on; every other piece uses up a block, and walls start at the first one that can't be
// paid for. With "rrrbbb....", one block and the player on piece 2, pieces 0 to 2 are free, piece
// 3 takes the block and walls start at piece 4.
TEST_F(CraftableBridgeTest, ThePlayerCanWalkUpAsManyPiecesAsItCarriesBlocksPlusItsOwnAndThoseBelowIt) {
  const BlockerCase cases[] = {
      {"fresh bridge, 3 blocks", "..........", 3, -1, "...#######"},
      {"fresh bridge, no block", "..........", 0, -1, "##########"},
      {"more blocks than pieces", "..........", 12, -1, ".........."},
      {"own pieces are free", "rrrr......", 2, -1, "......####"},
      {"an own piece above an unbuilt one", ".r........", 1, -1, "..########"},
      {"pieces overwritten above the player cost again", "rrrbbb....", 1, 2, "....######"},
      {"pieces below the player never block", "..........", 0, 5, "......####"},
      {"overwritten pieces below the player are free", "rbbbrr....", 0, 5, "......####"},
  };
  for (const BlockerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // bridgeCount is read before MakeBridge raises it, so the cases stand 6 units apart at x 0, 6,
    // 12 and so on, and bridges left from earlier cases don't overlap the new one.
    CraftableBridge* bridge = MakeBridge(FOOT + sky::Vector3{6.0f * static_cast<float>(bridgeCount), 0, 0});
    for (size_t j = 0; c.pieces[j] != 0; ++j) {
      if (c.pieces[j] == 'r') bridge->pieces[j]->SetActive(RED);
      if (c.pieces[j] == 'b') bridge->pieces[j]->SetActive(BLUE);
    }
    // IN_FRONT is a world point for a bridge at FOOT; taking FOOT away makes it local to the
    // bridge, (0, 0, -0.8), so it fits the shifted ones too.
    sky::Vector3 at = c.standingOn < 0 ? bridge->transform().TransformPoint(IN_FRONT - FOOT)
                                       : OnPiece(*bridge, c.standingOn);
    PlayerCharacter* player = MakePlayer(at, RED, c.blocks);
    engine.Step();
    EXPECT_EQ(Walls(*bridge), c.walls);
    EXPECT_EQ(player->GetCollectiblesCount(), c.blocks) << "the walls never spend blocks";
    // The next case registers a player of its own through MakePlayer.
    sky::GameObject::Destroy(&player->gameObject());
  }
}

TEST_F(CraftableBridgeTest, AfterThePlayerHasLeftOnlyTheTopPieceBlocksTheWayBackExceptOnReturnBridges) {
  CraftableBridge* bridge = MakeBridge(FOOT);
  CraftableBridge* way = MakeBridge(FOOT + sky::Vector3{6, 0, 0});
  way->canReturn = true;
  MakePlayer(IN_FRONT, RED, 0);
  engine.Step();
  // Without blocks every piece is walled, so the change below can only come from playerPassed.
  ASSERT_EQ(Walls(*bridge), "##########");
  bridge->playerPassed = true;
  way->playerPassed = true;
  engine.Step();
  // Nine walls come down and only piece 9 keeps one; the return bridge drops that one as well.
  EXPECT_EQ(Walls(*bridge), ".........#");
  EXPECT_EQ(Walls(*way), "..........");
}

TEST_F(CraftableBridgeTest, LadderBridgesNeverBlock) {
  CraftableBridge* ladder = MakeBridge(FOOT, 10, true);
  ASSERT_TRUE(ladder->IsLadderBridge());
  // With no blocks an ordinary bridge would be walled from foot to top.
  MakePlayer(IN_FRONT, RED, 0);
  engine.Step();
  EXPECT_EQ(Walls(*ladder), "..........");
  ladder->playerPassed = true;
  engine.Step();
  EXPECT_EQ(Walls(*ladder), "..........");
}

TEST_F(CraftableBridgeTest, WallsOnlyMoveWhilePlaying) {
  CraftableBridge* bridge = MakeBridge(FOOT);
  PlayerCharacter* player = MakePlayer(IN_FRONT, RED, 3);
  // Set before the first step that has a player; MakeBridge's own step ran before one was
  // registered, so the walls are still untouched.
  sky::test::GameArranger::SetState(*GameManager::instance, GameManager::State::READY_TO_PLAY);
  engine.Step();
  EXPECT_EQ(Walls(*bridge), "##########") << "as the template has them";
  sky::test::GameArranger::SetState(*GameManager::instance, GameManager::State::PLAYING);
  engine.Step();
  EXPECT_EQ(Walls(*bridge), "...#######");
  sky::test::GameArranger::SetState(*GameManager::instance, GameManager::State::WON);
  // An update would now raise all ten walls, so an unchanged string shows that they are frozen.
  SetBlocks(*player, 0);
  engine.Step();
  EXPECT_EQ(Walls(*bridge), "...#######");
}

// Moves a character controller up the bridge every physics step, at the player's speed and gravity.
class Climber final : public sky::Component {
 public:
  // MOVEMENT is passed as the distance of one physics step, while velocityY is a speed and has to
  // be multiplied by STEP. On the ground the speed is reset to -5 and then lowered to -5.5, a push
  // of 0.11 down per step that keeps the controller in contact with the stairs.
  void FixedUpdate() override {
    auto* controller = gameObject().GetComponent<sky::CharacterController>();
    if (controller->isGrounded() && velocityY < 0) velocityY = -5;
    velocityY += -0.5f;
    controller->Move(sky::Vector3{0, velocityY * STEP, PlayerCharacter::MOVEMENT});
  }
  float velocityY = 0;
};

TEST_F(CraftableBridgeTest, WithThreeBlocksAFreshBridgeCanBeClimbedThreeStepsHigh) {
  CraftableBridge* bridge = MakeBridge(FOOT);
  PlayerCharacter* player = MakePlayer(IN_FRONT, RED, 3);
  engine.Step();
  ASSERT_EQ(Walls(*bridge), "...#######");

  // The island in front of the bridge.
  sky::GameObject* ground = sky::GameObject::Create("Ground", &stage->transform());
  ground->SetLayer(6);
  // The box is 1 high and 10 long, so its top lies at y 0 and it runs from z -8 to z 2, right up
  // to the foot of the bridge.
  ground->transform().SetPosition({0, -0.5f, FOOT.z - 5});
  ground->AddComponent<sky::BoxCollider>()->SetSize({10, 1, 10});

  sky::GameObject* body = sky::GameObject::Create("Body");
  body->SetLayer(8);
  body->transform().SetPosition(IN_FRONT);
  auto* controller = body->AddComponent<sky::CharacterController>();
  controller->SetRadius(0.4f);
  controller->SetHeight(1.7f);
  // Half the height, so the capsule's bottom is at the object's origin and its position can be
  // read as the feet.
  controller->SetCenter({0, 0.85f, 0});
  // Just above RISE (0.25), so the controller can step onto each piece without a jump.
  controller->SetStepOffset(0.3f);
  body->AddComponent<Climber>();
  sky::test::GameArranger::SetState(*GameManager::instance,
                                    GameManager::State::PAUSED);  // keep the walls as they are
  Seconds(3);
  const sky::Vector3 feet = body->transform().position();
  const float wallZ = bridge->pieces[3]->transform().position().z;
  // Three rises of 0.25 give 0.75; the controller hovers above that by its skin width.
  EXPECT_NEAR(feet.y, 3 * RISE + controller->skinWidth(), 0.02f) << "on top of the third piece";
  EXPECT_LT(feet.z, wallZ);
  // The wall stands at the start of piece 3, z 3.5. The 0.4 radius stops the centre before it, and
  // the 0.6 margin shows that the climber did reach the wall rather than get stuck lower down.
  EXPECT_GT(feet.z, wallZ - 0.6f);
  (void)player;
}

TEST_F(CraftableBridgeTest, CompletingTheGatePaintsThisBridgeOnlyAndOpensItsDoors) {
  CraftableBridge* bridge = MakeBridge(FOOT, 4);
  CraftableBridge* other = MakeBridge(FOOT + sky::Vector3{6, 0, 0}, 4);
  // One material for each mesh MakeBridge lists: the two posts and the top bar.
  ASSERT_EQ(bridge->coloredMeshMaterials.size(), 3u);
  EXPECT_EQ(bridge->completedColor, sky::Color(0, 0, 0, 0));

  bridge->SetCompleted(RED);
  EXPECT_EQ(bridge->completedColor, RED);
  for (const sky::Ref<sky::MeshRenderer>& mesh : bridge->coloredMeshes)
    EXPECT_EQ(mesh->sharedMaterials().at(0)->color(), RED);
  // Still white, so painting one gate doesn't reach the other through a shared template material.
  for (const sky::Ref<sky::MeshRenderer>& mesh : other->coloredMeshes)
    EXPECT_EQ(mesh->sharedMaterials().at(0)->color(), sky::Color::White());

  Seconds(CraftableBridge::GATE_OPEN_DURATION / 2);
  // The doors open by shrinking along x from 1 to 0; the tolerance absorbs the rounding to whole
  // frames.
  EXPECT_NEAR(bridge->endGateDoorLeft->transform().localScale().x, 0.5f, 0.1f) << "linear";
  Seconds(CraftableBridge::GATE_OPEN_DURATION / 2 + 2 * STEP);
  EXPECT_EQ(bridge->endGateDoorLeft->transform().localScale().x, 0);
  EXPECT_EQ(bridge->endGateDoorRight->transform().localScale().x, 0);
  EXPECT_EQ(other->endGateDoorLeft->transform().localScale().x, 1);

  // The second colour is only the paint: BLUE owns the gate while its meshes are drawn RED.
  bridge->SetCompleted(BLUE, RED);
  EXPECT_EQ(bridge->completedColor, BLUE) << "a later passer owns the gate";
  EXPECT_EQ(bridge->coloredMeshes[0]->sharedMaterials().at(0)->color(), RED);
}

TEST_F(CraftableBridgeTest, StepsAreLevelledUnlessTheBridgeIsALadder) {
  CraftableBridge* bridge = MakeBridge(FOOT, 2);
  CraftableBridge* ladder = MakeBridge(FOOT + sky::Vector3{6, 0, 0}, 2, true);
  for (CraftableBridge* b : {bridge, ladder})
    for (const sky::Ref<CraftPiece>& piece : b->pieces)
      piece->model->transform().SetEulerAngles({20, 30, 5});
  bridge->SetPiecesAngle();
  ladder->SetPiecesAngle();
  sky::Vector3 levelled = bridge->pieces[1]->model->transform().eulerAngles();
  EXPECT_NEAR(levelled.x, 0, 1e-3f);
  EXPECT_NEAR(levelled.y, 30, 1e-3f);
  EXPECT_NEAR(levelled.z, 5, 1e-3f);
  EXPECT_NEAR(ladder->pieces[1]->model->transform().eulerAngles().x, 20, 1e-3f);

  // Building the piece first makes its mesh visible, so hiding it has something to undo.
  bridge->pieces[0]->SetActive(RED);
  bridge->MakeCraftPiecesInvisible();
  EXPECT_FALSE(bridge->pieces[0]->meshRenderer->visible());
}

TEST_F(CraftableBridgeTest, ABridgeKnowsItsStageAndItsEnds) {
  CraftableBridge* bridge = MakeBridge(FOOT, 4);
  // MakeBridge parents the bridge under this stage.
  EXPECT_EQ(sky::StageOfBridge(*bridge), stage);
  // Four pieces rise 1 and run 2; with FOOT and the extra 0.5 the end lies at (0, 1, 4.5).
  EXPECT_NEAR(sky::Vector3::Distance(bridge->endPosition(), FOOT + sky::Vector3{0, 4 * RISE, 4 * RUN + 0.5f}),
              0, 1e-5f);
  EXPECT_NEAR(sky::Vector3::Distance(bridge->startPosition(), FOOT + sky::Vector3{0, 0, -0.5f}), 0, 1e-5f);
}

}  // namespace
}  // namespace bridges_test

}  // namespace sky::test
