/*
 * Checks how a finger drag becomes the player's movement, from the bare stick arithmetic up to a
 * running scene. The first tests call static functions of PlayerCharacter for stick size, centre
 * dragging and turning. The rest spawn a player through the CharacterScene fixture, send touches,
 * step frames and then read the stick state, the position and the events counted in `raised`.
 * Order matters there: a move needs a touch down before it, and frames must pass before a touch
 * shows up in the position.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Camera/CameraController.h"
#include "tests/game/Characters/CharacterScene.h"
#include "tests/support/GameArranger.h"
#include "tests/support/PlayerArranger.h"

namespace sky::test {

namespace characters_test {
namespace {

using PlayerControlTest = CharacterScene;

// Half of a 576 x 1280 screen, in pixels.
constexpr sky::Vector2 CENTRE{288, 640};

// Drops the height and puts world z in y, so a displacement on the ground can be compared directly
// with a stick direction.
sky::Vector2 Flat(sky::Vector3 v) {
  return {v.x, v.z};
}

// Both sizes are proportional to the height: doubling 1280 to 2560 turns 15 and 3 into 30 and 6,
// and halving it gives 7.5 and 1.5.
TEST(JoystickMaths, StickSizesScaleWithTheScreenHeight) {
  struct Case {
    float height, radius, deadZone;
  };
  for (const Case& c : {Case{1280, 15, 3}, Case{2560, 30, 6}, Case{640, 7.5f, 1.5f}}) {
    SCOPED_TRACE(c.height);
    EXPECT_FLOAT_EQ(PlayerCharacter::StickRadiusFor(c.height), c.radius);
    EXPECT_FLOAT_EQ(PlayerCharacter::StickDeadZoneFor(c.height), c.deadZone);
  }
}

// Only the excess over the radius moves the centre. From (10, 10) to a finger at (-40, 10) the
// distance is 50, so the centre travels 50 - 15 = 35 to the left and ends at x = -25.
TEST(JoystickMaths, TheCentreIsDraggedAlongToExactlyTheRadiusBehindTheFinger) {
  struct Case {
    sky::Vector2 centre, pointer, expected;
  };
  const Case cases[] = {
      {{0, 0}, {0, 10}, {0, 0}},        // inside the radius: the centre stays
      {{0, 0}, {0, 15}, {0, 0}},        // exactly on it
      {{0, 0}, {0, 100}, {0, 85}},      // far away: pulled along the line
      {{10, 10}, {-40, 10}, {-25, 10}}  // any direction
  };
  for (const Case& c : cases) {
    const sky::Vector2 got = PlayerCharacter::DragStickCentre(c.centre, c.pointer, 15);
    EXPECT_NEAR(got.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(got.y, c.expected.y, 1e-4f);
  }
}

// The stick direction that makes the figure face `yaw` degrees (0 along +z, 90 along +x).
sky::Vector2 StickFor(float yaw) {
  return {std::sin(yaw * sky::Mathf::DEG_TO_RAD), std::cos(yaw * sky::Mathf::DEG_TO_RAD)};
}

// The results are signed angles. From 170 to -170 the short way is +20, and 15 % of it gives 173.
// From 350 to 0 it is +10, so the step reaches 351.5, which is expected as -8.5.
TEST(JoystickMaths, EachStepTurnsFifteenPercentOfTheShorterWayRound) {
  struct Case {
    float from, to, next;
  };
  const Case cases[] = {
      {0, 90, 13.5f}, {170, -170, 173}, {-170, 170, -173}, {10, -10, 7}, {350, 0, -8.5f}, {90, 90, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    EXPECT_NEAR(PlayerCharacter::NextYaw(c.from, StickFor(c.to)), c.next, 1e-3f);
  }
}

TEST(JoystickMaths, TurningFrom170To190GoesThrough180NotBackThroughZero) {
  // `yaw` may jump from 180 to -180, so `unwrapped` adds up the signed turns instead. A route back
  // through zero would make `turned` negative.
  float yaw = 170;
  float unwrapped = yaw;
  for (int step = 0; step < 60; ++step) {
    const float next = PlayerCharacter::NextYaw(yaw, StickFor(-170));
    const float turned = sky::Mathf::DeltaAngle(yaw, next);
    EXPECT_GE(turned, 0) << "step " << step;
    unwrapped += turned;
    yaw = next;
  }
  // After 60 steps 20 * 0.85^60, about 0.001 degrees, is left of the turn, well inside the
  // tolerance.
  EXPECT_NEAR(unwrapped, 190, 0.01f);
}

// The player is spawned on the taller screen and read on the smaller one. Sizes worked out afresh
// at reading would be 15 and 3 instead of 30 and 6.
TEST_F(PlayerControlTest, TheStickSizesAreFixedFromTheScreenWhenThePlayerIsCreated) {
  sky::Screen::SetSize(1152, 2560);
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  sky::Screen::SetSize(576, 1280);
  EXPECT_FLOAT_EQ(player->StickRadius(), 30);
  EXPECT_FLOAT_EQ(player->StickDeadZone(), 6);
}

// On a screen 1280 high the dead zone is 3 pixels, so the moves of up to 2.9 stay inside it and
// the later one of 4 leaves it.
TEST_F(PlayerControlTest, ADragInsideTheDeadZoneNeitherMovesNorStarts) {
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  Frames(10);  // settle on the ground
  const sky::Vector3 before = player->transform().position();
  TouchDown(CENTRE);
  for (float dx : {1.0f, 2.0f, 2.9f, 1.5f, -2.5f})
    TouchMove(CENTRE + sky::Vector2{dx, 0});
  Frames(10);
  EXPECT_EQ(raised.playerStarts, 0);
  EXPECT_FLOAT_EQ(player->PointerMovement().SqrMagnitude(), 0);
  EXPECT_NEAR(sky::Vector3::Distance(player->transform().position(), before), 0, 1e-3f);
  EXPECT_EQ(player->GetState(), Character::State::IDLE);

  // Past the dead zone the first real drag starts the player, once.
  TouchMove(CENTRE + sky::Vector2{4, 0});
  TouchMove(CENTRE + sky::Vector2{10, 0});
  Frames(5);
  EXPECT_EQ(raised.playerStarts, 1);
  // The movement has full length although 10 pixels is less than the radius of 15: the stick gives
  // a direction, not a speed that grows with the drag.
  EXPECT_NEAR(player->PointerMovement().x, 1, 1e-5f);
  EXPECT_GT(player->transform().position().x, before.x + 0.5f);
  EXPECT_EQ(player->GetState(), Character::State::RUNNING);
  TouchUp(CENTRE + sky::Vector2{10, 0});
  TouchDown(CENTRE);
  TouchMove(CENTRE + sky::Vector2{0, 30});
  EXPECT_EQ(raised.playerStarts, 1) << "once per level";
}

TEST_F(PlayerControlTest, TheCentreFollowsTheFingerSoThatReversingTakesEffectAtOnce) {
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  TouchDown(CENTRE);
  TouchMove(CENTRE + sky::Vector2{0, 100});
  EXPECT_NEAR(player->PointerStartPosition().x, CENTRE.x, 1e-3f);
  EXPECT_NEAR(player->PointerStartPosition().y, CENTRE.y + 100 - player->StickRadius(), 1e-3f);
  TouchMove(CENTRE + sky::Vector2{120, 100});
  const sky::Vector2 finger = CENTRE + sky::Vector2{120, 100};
  EXPECT_NEAR(sky::Vector2::Distance(player->PointerStartPosition(), finger), player->StickRadius(), 1e-3f);
  // Back the other way by a little more than the radius: the stick already points back.
  TouchMove(finger - sky::Vector2{20, 0});
  // The drag to (408, 740) leaves the centre near (393.1, 738.1). The finger is now at (388, 740),
  // about 5.1 left and 1.9 above it, so the normalised x is about -0.94. With a centre fixed at
  // the first touch the stick would still point right.
  EXPECT_LT(player->PointerMovement().x, -0.9f);
}

TEST_F(PlayerControlTest, ATouchThatBeginsOnAButtonNeverSteers) {
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  sky::GameObject* canvasObject = sky::ui::RectTransform::CreateUiObject("Canvas", nullptr);
  canvasObject->AddComponent<sky::ui::Canvas>();
  canvasObject->AddComponent<sky::ui::CanvasScaler>();
  sky::GameObject* button = sky::ui::RectTransform::CreateUiObject("Button", canvasObject);
  sky::ui::RectTransform::Of(*button).sizeDelta = {200, 200};
  button->AddComponent<sky::ui::Image>();
  Frames(10);
  const sky::Vector3 before = player->transform().position();

  // Where the touch begins decides for its whole length: dragging the same finger off the button
  // must not turn it into steering.
  TouchDown(CENTRE);  // on the button
  for (int i = 1; i <= 10; ++i)
    TouchMove(CENTRE + sky::Vector2{0, 40.0f * static_cast<float>(i)});  // off it and far away
  Frames(5);
  EXPECT_FALSE(player->IsMouseDown());
  EXPECT_FLOAT_EQ(player->PointerMovement().SqrMagnitude(), 0);
  EXPECT_EQ(raised.playerStarts, 0);
  EXPECT_NEAR(sky::Vector3::Distance(player->transform().position(), before), 0, 1e-3f);
  TouchUp(CENTRE + sky::Vector2{0, 400});

  // The next touch, beside the button, steers; even with another finger.
  TouchDown({288, 200}, 3);
  // The finger id must match the one that went down. This touch starts 440 pixels below the
  // button's middle, outside its 200 x 200 area.
  TouchMove({288, 260}, 3);
  Frames(3);
  EXPECT_TRUE(player->IsMouseDown());
  EXPECT_GT(player->PointerMovement().y, 0.99f);
}

TEST_F(PlayerControlTest, WithTheCameraSwungAStraightUpDragRunsAlongTheSwungDirection) {
  for (float swing : {0.0f, 25.0f, -25.0f}) {
    SCOPED_TRACE(swing);
    // The camera swings with the player's x: from x = ±20 on, the whole of its `horizontal`.
    const float x = swing >= 0 ? 26.0f : -26.0f;
    PlayerCharacter* player = SpawnPlayer({x, 0, 0});
    sky::GameObject* cameraObject = sky::GameObject::Create("Camera");
    cameraObject->SetActive(false);
    auto* camera = cameraObject->AddComponent<CameraController>();
    // `horizontal` holds only the size of the swing; its side comes from the sign of the player's
    // x, hence the spawn at 26 or -26.
    camera->horizontal = std::fabs(swing);
    sky::test::PlayerArranger::SetCameraController(*player, camera);
    Frames(5);

    const sky::Vector3 before = player->transform().position();
    TouchDown(CENTRE);
    TouchMove(CENTRE + sky::Vector2{0, 60});
    Frames(10);
    // A swing of 25 turns straight up, (0, 1), into about (-0.42, 0.91). The stick value and the
    // ground actually covered must both agree with it.
    const sky::Vector2 expected{-std::sin(swing * sky::Mathf::DEG_TO_RAD),
                                std::cos(swing * sky::Mathf::DEG_TO_RAD)};
    EXPECT_NEAR(player->PointerMovement().x, expected.x, 1e-4f);
    EXPECT_NEAR(player->PointerMovement().y, expected.y, 1e-4f);
    const sky::Vector2 moved = Flat(player->transform().position() - before).Normalized();
    EXPECT_NEAR(moved.x, expected.x, 0.01f);
    EXPECT_NEAR(moved.y, expected.y, 0.01f);
    TouchUp(CENTRE + sky::Vector2{0, 60});
    // Each case spawns its own player and camera, so the old pair is destroyed and a frame is run
    // before the next one.
    sky::GameObject::Destroy(&player->gameObject());
    sky::GameObject::Destroy(cameraObject);
    Frames(1);
  }
}

TEST_F(PlayerControlTest, RunningMovesAQuarterUnitPerPhysicsStepAndTurnsTowardsTheStick) {
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  Frames(5);
  TouchDown(CENTRE);
  TouchMove(CENTRE + sky::Vector2{50, 0});  // to the right: +x
  Frames(10);                               // the smoothing is over after 0.05 s
  const sky::Vector3 before = player->transform().position();
  Frames(4);
  // The expected distance counts one physics step per frame.
  EXPECT_NEAR(player->transform().position().x - before.x, 4 * PlayerCharacter::MOVEMENT, 0.01f);
  Frames(20);  // 15 % of the rest of the turn per step
  // The 14 frames before count too: 20 steps alone would leave 90 * 0.85^20, about 3.5 degrees,
  // which is outside the tolerance of 2.
  EXPECT_NEAR(player->transform().eulerAngles().y, 90, 2);

  // Letting go stops at once and stands.
  TouchUp(CENTRE + sky::Vector2{50, 0});
  const sky::Vector3 released = player->transform().position();
  Frames(3);
  EXPECT_NEAR(player->transform().position().x, released.x, 1e-3f);
  EXPECT_EQ(player->GetState(), Character::State::IDLE);
  // -1 means that no finger holds the stick.
  EXPECT_EQ(player->PointerId(), -1);
}

TEST_F(PlayerControlTest, NothingSteersOnceTheLevelIsOver) {
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  Frames(5);
  TouchDown(CENTRE);
  TouchMove(CENTRE + sky::Vector2{0, 50});
  Frames(3);
  // Proves that the stick was steering beforehand, so the zeros below come from the change of
  // state.
  ASSERT_GT(player->PointerMovement().SqrMagnitude(), 0);
  // The finger stays down throughout and moves again after each change, so a held touch must be
  // ignored as well as a new one.
  for (GameManager::State over : {GameManager::State::WON, GameManager::State::FAILED}) {
    sky::test::GameArranger::SetState(*game, over);
    TouchMove(CENTRE + sky::Vector2{0, 80});
    const sky::Vector3 at = player->transform().position();
    Frames(5);
    EXPECT_FLOAT_EQ(player->PointerMovement().SqrMagnitude(), 0);
    EXPECT_NEAR(player->transform().position().z, at.z, 1e-3f);
  }
}

TEST_F(PlayerControlTest, WalkingOffTheIslandFallsAndFailsOnceWithTheRightToRevive) {
  PlayerCharacter* player = SpawnPlayer({0, 0, 0});
  MakeStage("Stage1", {0, 5, 100}, 1, {});
  // Gives the fall something to burst; with an empty stack the count of 0 below would prove
  // nothing.
  GiveBlocks(*player, 3);
  Frames(5);
  TouchDown(CENTRE);
  TouchMove(CENTRE + sky::Vector2{0, 50});
  // 30 units to the edge at 12.5 units per second, then the fall.
  Seconds(4);
  // The run takes 30 / 12.5 = 2.4 seconds, which leaves about 1.6 for the drop below this height.
  EXPECT_LT(player->transform().position().y, Character::FALL_OFF_Y);
  EXPECT_EQ(player->GetCollectiblesCount(), 0) << "the stack bursts below the island";
  // Stops the test here when the count is wrong, since the next lines read the first entry.
  ASSERT_EQ(raised.fails.size(), 1u);
  EXPECT_TRUE(raised.fails[0].canRevive);
  EXPECT_EQ(raised.fails[0].progressPercent, 0);
  EXPECT_TRUE(player->HasFailed());
  EXPECT_TRUE(player->CanRevive());
  const float y = player->transform().position().y;
  Seconds(0.5f);
  EXPECT_LT(player->transform().position().y, y) << "a fallen player keeps falling out of view";
  EXPECT_EQ(raised.fails.size(), 1u);
}

}  // namespace
}  // namespace characters_test

}  // namespace sky::test
