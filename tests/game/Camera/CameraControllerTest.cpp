/*
 * Checks where the camera stands around its target and when it may move. An orbit offset and angle
 * are derived from distance, vertical, horizontal and the target's x; SetTarget applies them at
 * once or through a glide, and a late follow then keeps them up to date in some game states. Init,
 * skin preview, occlusion and revive events interrupt or override this. The tests set the state
 * and target, step the engine and compare the camera with the controller's own GetPosition and
 * GetAngle, so the orbit maths is checked separately first.
 */
#include "game/Camera/CameraController.h"
#include "tests/support/CharacterArranger.h"
#include "tests/support/GameArranger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Framework/Core/Events.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Flow/GameManager.h"
#include "game/Level/LevelGenerator.h"
#include "tests/Framework/Core/CoreFixture.h"
#include "tests/support/Expect.h"

namespace sky::test {

namespace {

using sky::test::CoreFixture;
using State = GameManager::State;

constexpr float INITIAL_FAR_CLIP = 700;

using sky::test::ExpectNear;

// Same rotation, whichever Euler triple describes it.
void ExpectSameRotation(sky::Quaternion got, sky::Vector3 expectedEuler, const std::string& what) {
  EXPECT_LT(sky::Quaternion::Angle(got, sky::Quaternion::Euler(expectedEuler)), 0.05f) << what;
}

// A main camera with the controller, a game state, and a level whose player (on an inactive object, so
// nothing of it runs) is the camera's target.
class CameraControllerTest : public CoreFixture {
 protected:
  CameraControllerTest() {
    game = sky::GameObject::Create("GameManager")->AddComponent<GameManager>();
    sky::GameObject* eye = sky::GameObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    camera = eye->AddComponent<sky::Camera>();
    // Set before the controller exists, so that this is the distance it remembers as the initial
    // one.
    camera->farClipPlane = INITIAL_FAR_CLIP;
    controller = eye->AddComponent<CameraController>();
    // Simple numbers for the cases below: the pitch becomes 90 - 50 = 40 degrees and the largest
    // swing is 25.
    controller->distance = 14;
    controller->vertical = 50;
    controller->horizontal = 25;
    controller->verticalOffset = 0;

    sky::GameObject* levelObject = sky::GameObject::Create("LevelGenerator");
    levelObject->SetActive(false);
    level = levelObject->AddComponent<LevelGenerator>();
    // The object is inactive, so its life cycle doesn't register the level; the pointer is set by
    // hand.
    LevelGenerator::instance = level;
    sky::GameObject* playerObject = sky::GameObject::Create("Player");
    playerObject->SetActive(false);
    player = playerObject->AddComponent<PlayerCharacter>();
    level->Race().player = player;
    // Runs the start-up of the camera's components before the test body begins.
    engine.Step();
  }
  // The pointer is static and would otherwise outlive the level and dangle into the next test.
  ~CameraControllerTest() override { LevelGenerator::instance = nullptr; }

  [[nodiscard]] sky::Transform& cameraTransform() const { return controller->transform(); }
  [[nodiscard]] sky::Transform& playerTransform() const { return player->transform(); }

  GameManager* game = nullptr;
  sky::Camera* camera = nullptr;
  CameraController* controller = nullptr;
  LevelGenerator* level = nullptr;
  PlayerCharacter* player = nullptr;
};

TEST_F(CameraControllerTest, TheSwingFollowsTheTargetsSideUpToTwentyUnitsAndIsZeroAtTheEnd) {
  struct Case {
    float x;
    float swing;  // with horizontal 25
  };
  // The swing is horizontal times x / 20, with x limited to -20 and 20: x 5 gives 25 * 0.25 =
  // 6.25, x -10 gives -12.5, and 35 gives the same 25 as 20.
  const std::vector<Case> cases = {{0, 0},   {5, 6.25f}, {-10, -12.5f}, {20, 25},
                                   {35, 25}, {-20, -25}, {-1000, -25}};
  for (State state : {State::PLAYING, State::READY_TO_PLAY, State::WON, State::FAILED}) {
    sky::test::GameArranger::SetState(*game, state);
    const bool over = state == State::WON || state == State::FAILED;
    for (const Case& c : cases) {
      const float expected = over ? 0.0f : c.swing;
      EXPECT_FLOAT_EQ(controller->GetHorizontal(c.x), expected) << "x " << c.x << " state " << int(state);
      // The yaw is opposite to the swing: a camera moved out to one side has to turn back to face
      // the target.
      EXPECT_FLOAT_EQ(controller->GetInitialAngle(c.x).y, -expected) << "x " << c.x;
      // The pitch depends on neither x nor the state, so it stays at 40 even when the level is
      // over.
      EXPECT_FLOAT_EQ(controller->GetInitialAngle(c.x).x, 90 - controller->vertical) << "x " << c.x;
    }
  }
  sky::test::GameArranger::SetState(*game, State::PLAYING);
  // No tolerance: beyond the limit the offset must be identical, not just close.
  ExpectNear(controller->GetInitialPosition(35), controller->GetInitialPosition(20), 0, "clamped at 20");
  EXPECT_FLOAT_EQ(controller->GetHorizontal(-10), -controller->horizontal / 2);
}

TEST_F(CameraControllerTest, TheCameraSitsOnItsOrbitAndLooksStraightAtTheTarget) {
  sky::test::GameArranger::SetState(*game, State::PLAYING);
  for (float x : {-35.0f, -10.0f, 0.0f, 7.5f, 20.0f}) {
    const sky::Vector3 offset = controller->GetInitialPosition(x);
    // Swinging must not bring the camera nearer or further; the offset keeps the length of
    // distance for each x.
    EXPECT_NEAR(offset.Magnitude(), controller->distance, 1e-4f) << x;
    // vertical is measured from straight up, so the height is the cosine part: 14 * cos(50°),
    // about 9.
    EXPECT_NEAR(offset.y, controller->distance * std::cos(controller->vertical * sky::Mathf::DEG_TO_RAD),
                1e-4f);
    EXPECT_LT(offset.z, 0) << "behind the target";
    if (x != 0) {
      EXPECT_EQ(offset.x < 0, x < 0) << "the camera swings out to the target's side";
    }
    // Without a pitch offset the view axis runs from the camera through the target.
    const sky::Vector3 forward =
        sky::Quaternion::Euler(controller->GetInitialAngle(x)) * sky::Vector3::Forward();
    // offset points from the target to the camera; reversed and scaled to length 1 it is the
    // direction in which the camera has to look.
    ExpectNear(forward, offset * (-1.0f / offset.Magnitude()), 1e-4f, "view axis at x " + std::to_string(x));
  }
  // Changed only after the loop, because an added pitch, here 40 + 4, turns the view axis away
  // from the target.
  controller->verticalOffset = 4;
  EXPECT_FLOAT_EQ(controller->GetInitialAngle(0).x, 90 - controller->vertical + 4);
}

TEST_F(CameraControllerTest, LateFollowRunsOnlyDuringAndAfterPlayAndNeverAfterThePlayerFell) {
  struct Case {
    State state;
    bool playerFailed;
    bool follows;
  };
  // The last two rows repeat states that do follow, with the player fallen, to show that the fall
  // outweighs the state.
  const std::vector<Case> cases = {
      {State::NONE, false, false},   {State::LOADING, false, false}, {State::READY_TO_PLAY, false, false},
      {State::PAUSED, false, false}, {State::PLAYING, false, true},  {State::WON, false, true},
      {State::FAILED, false, true},  {State::PLAYING, true, false},  {State::FAILED, true, false},
  };
  // Placed without a glide, since a running glide would hold the late follow back.
  controller->SetTarget(&playerTransform(), false);
  for (const Case& c : cases) {
    const std::string what = "state " + std::to_string(int(c.state)) + (c.playerFailed ? " fallen" : "");
    sky::test::GameArranger::SetState(*game, c.state);
    sky::test::CharacterArranger::SetFailed(*player, c.playerFailed);
    playerTransform().SetPosition({6, 3, 40});
    // The camera is put back to the same spot for each case, away from its goal, so that both
    // staying and following can be seen after one step.
    const sky::Vector3 before{-2, 20, 1};
    cameraTransform().SetPosition(before);
    cameraTransform().SetLocalEulerAngles({10, 0, 0});
    engine.Step();
    const sky::Vector3 now = cameraTransform().position();
    if (!c.follows) {
      ExpectNear(now, before, 0, what + ": stays");
      continue;
    }
    // The player is inactive and doesn't move, so the goal read after the step equals the one the
    // step used.
    const sky::Vector3 goal = controller->GetPosition();
    EXPECT_FLOAT_EQ(now.x, goal.x) << what;
    EXPECT_FLOAT_EQ(now.z, goal.z) << what;
    // x and z reach the goal within one frame, but the height covers only the VERTICAL_FOLLOW
    // share of the gap, which smooths vertical movement.
    EXPECT_NEAR(now.y, before.y + (goal.y - before.y) * CameraController::VERTICAL_FOLLOW, 1e-4f) << what;
    ExpectSameRotation(cameraTransform().localRotation(), controller->GetAngle(), what);
  }
}

TEST_F(CameraControllerTest, NoFollowWithoutATargetOrWithoutAPlayer) {
  sky::test::GameArranger::SetState(*game, State::PLAYING);
  const sky::Vector3 before{1, 2, 3};
  cameraTransform().SetPosition(before);
  controller->target = nullptr;
  engine.Step();
  ExpectNear(cameraTransform().position(), before, 0, "no target");
  controller->SetTarget(&playerTransform(), false);
  // SetTarget has just placed the camera behind the player, so it must be moved back before
  // checking that it stays.
  cameraTransform().SetPosition(before);
  // The target is still set here; the missing player alone must stop the follow.
  level->Race().player = nullptr;
  engine.Step();
  ExpectNear(cameraTransform().position(), before, 0, "no player");
}

TEST_F(CameraControllerTest, SetTargetPlacesAtOnceOrGlidesToTheMovingTargetInHalfASecond) {
  // The late follow doesn't run in this state, so the camera's place can only come from SetTarget.
  sky::test::GameArranger::SetState(*game, State::READY_TO_PLAY);
  playerTransform().SetPosition({4, 2, 10});
  controller->SetTarget(&playerTransform(), false);
  ExpectNear(cameraTransform().position(), controller->GetPosition(), 1e-5f, "placed");
  ExpectSameRotation(cameraTransform().localRotation(), controller->GetAngle(), "placed");

  // At the end of a level the camera turns to whoever stands on the podium, who is still moving.
  sky::test::GameArranger::SetState(*game, State::WON);
  sky::GameObject* leader = sky::GameObject::Create("Leader");
  leader->transform().SetPosition({-8, 6, 60});
  const sky::Vector3 start = cameraTransform().position();
  // In WON the late follow would run as well; it has to wait, or it would put the camera at its
  // goal on the first frame.
  controller->SetTarget(&leader->transform(), true);
  ExpectNear(cameraTransform().position(), start, 0, "a glide starts where the camera is");
  for (int frame = 0; frame < 15; ++frame) {
    // The leader moves on every frame, so a glide to the goal as it was at the start would end in
    // the wrong place.
    leader->transform().Translate({0, 0, 0.1f});
    engine.Step();
  }
  // Half way, on the ground plan too: the late follow (which sets x and z outright) waits for the glide.
  const sky::Vector3 halfway = cameraTransform().position() - controller->GetPosition();
  // Height is left out: it lags behind in the normal follow too and wouldn't prove that the glide
  // is still running.
  EXPECT_GT(std::hypot(halfway.x, halfway.z), 0.5f) << "still on the way after a quarter second";
  // If 15 frames are a quarter of a second, these 20 more bring the total to 35, past the 30 that
  // half a second takes.
  for (int frame = 0; frame < 20; ++frame) {
    leader->transform().Translate({0, 0, 0.1f});
    engine.Step();
  }
  // Read after the last move, so the camera is compared with the leader's present place; height
  // gets a wider tolerance because the follow only approaches it by shares.
  const sky::Vector3 goal = controller->GetPosition();
  EXPECT_NEAR(cameraTransform().position().x, goal.x, 1e-4f);
  EXPECT_NEAR(cameraTransform().position().z, goal.z, 1e-4f);
  EXPECT_NEAR(cameraTransform().position().y, goal.y, 1e-3f);
  ExpectSameRotation(cameraTransform().localRotation(), controller->GetAngle(), "glided");
  EXPECT_FLOAT_EQ(controller->GetAngle().y, 0) << "no swing once the level is over";
}

TEST_F(CameraControllerTest, InitStopsAGlideAndPlacesTheCameraRelativeToTheOrigin) {
  sky::test::GameArranger::SetState(*game, State::WON);
  playerTransform().SetPosition({10, 5, 30});
  controller->SetTarget(&playerTransform(), true);
  engine.StepFrames(5);
  // Turns the late follow off, so that anything still moving the camera after Init would have to
  // be the old glide.
  sky::test::GameArranger::SetState(*game, State::READY_TO_PLAY);
  EventManager::Raise<Events::Core::Init>();
  // Longer than the rest of the glide, giving one that was not stopped the time to pull the camera
  // away.
  engine.StepFrames(40);
  // The player stands at (10, 5, 30), yet the expected place is the bare orbit offset: Init
  // ignores the target's position.
  ExpectNear(cameraTransform().position(), controller->GetInitialPosition(0), 1e-5f, "initial place");
  ExpectSameRotation(cameraTransform().localRotation(), controller->GetInitialAngle(0), "initial angle");
}

TEST_F(CameraControllerTest, BackgroundAndFogTakeTheMaterialsColourEveryFrame) {
  controller->material = sky::Material::Create(sky::Shader::Unlit, sky::Color(0.2f, 0.4f, 0.6f), "Sky");
  engine.Step();
  EXPECT_EQ(camera->backgroundColor, sky::Color(0.2f, 0.4f, 0.6f));
  EXPECT_EQ(sky::RenderSettings::Current().fogColor, sky::Color(0.2f, 0.4f, 0.6f));
  // The same material object is recoloured, so a colour copied only once at start-up would fail
  // below.
  controller->material->SetColor(sky::Color(0.9f, 0.8f, 0.7f));
  engine.Step();
  EXPECT_EQ(camera->backgroundColor, sky::Color(0.9f, 0.8f, 0.7f));
  EXPECT_EQ(sky::RenderSettings::Current().fogColor, sky::Color(0.9f, 0.8f, 0.7f));
}

TEST_F(CameraControllerTest, AnOccludedWorldIsClippedAwayAndComesBackAtTheInitialDistance) {
  EXPECT_EQ(controller->initialFarClipPlane, INITIAL_FAR_CLIP);
  EventManager::Raise<Events::UI::WorldOccluded>();
  EXPECT_EQ(camera->farClipPlane, 1);
  // Raised twice on purpose: a controller that saved the current distance on every occlusion would
  // now remember 1 and restore that instead of 700.
  EventManager::Raise<Events::UI::WorldOccluded>();
  EXPECT_EQ(camera->farClipPlane, 1);
  EventManager::Raise<Events::UI::WorldNoLongerOccluded>();
  EXPECT_EQ(camera->farClipPlane, INITIAL_FAR_CLIP);
}

TEST_F(CameraControllerTest, TheSkinPreviewJumpsAsideAndTheFollowWaitsUntilItEnds) {
  // The follow is active in this state, so the preview has to suspend it to hold its place.
  sky::test::GameArranger::SetState(*game, State::PLAYING);
  playerTransform().SetPosition({-5, 4, 25});
  controller->SetTarget(&playerTransform(), false);
  EventManager::Raise(Events::Skins::SkinPreviewStart("color"));
  // Built on the orbit offset for x 0 with a sideways shift; the player's position plays no part.
  const sky::Vector3 preview =
      controller->GetInitialPosition(0) + sky::Vector3{CameraController::SKIN_PREVIEW_OFFSET_X, 0, 0};
  // A follow still running would pull the camera back behind the player within these frames.
  engine.StepFrames(3);
  ExpectNear(cameraTransform().position(), preview, 1e-4f, "preview place");
  ExpectSameRotation(cameraTransform().localRotation(), controller->GetInitialAngle(0), "preview angle");
  EventManager::Raise<Events::Skins::SkinPreviewEnd>();
  // No frame has run since the event, so its handler must place the camera itself.
  ExpectNear(cameraTransform().position(), controller->GetPosition(), 1e-4f, "back behind the player");
  ExpectSameRotation(cameraTransform().localRotation(), controller->GetAngle(), "back");
}

TEST_F(CameraControllerTest, AReviveStopsTheCamerasRoutines) {
  bool finished = false;
  // The flag is passed as a parameter and not captured: the lambda object is gone after this
  // statement, while the coroutine keeps its parameters in its own frame.
  controller->StartRoutine([](bool& done) -> sky::Routine {
    co_await sky::WaitSeconds(1);
    done = true;
  }(finished));
  EventManager::Raise<Events::Progression::Revive>();
  // Twice the routine's wait, so it would have set the flag had the revive not stopped it.
  engine.StepSeconds(2);
  EXPECT_FALSE(finished);
}

}  // namespace

}  // namespace sky::test
