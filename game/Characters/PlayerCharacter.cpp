/*
 * Turns touches into motion in two halves that meet in smoothMovement. Update follows one finger,
 * works out a stick direction and lets a tween carry smoothMovement towards it; FixedUpdate spends
 * that value as a distance per physics step, on the ground, on an elevator or up a ladder. Jumps,
 * slides and ladder snaps clear controllable while something else moves the body, and set it again
 * when done. velocityY carries the fall, ladderBlockY caps the climb, and revived and slided hold
 * the controller back for a step. Failure, victory and progress leave as events.
 */
#include "game/Characters/PlayerCharacter.h"

#include <algorithm>

#include <cmath>

#include "Framework/Core/CMath.h"
#include "Framework/Core/CRandom.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/VibrationManager.h"
#include "Framework/Skins/SkinTemplateColor.h"
#include "Framework/Skins/SkinsManager.h"
#include "Framework/Skins/UnlockableSkin.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EventSystem.h"
#include "game/Bridges/CraftableBridge.h"
#include "game/Bridges/Ladder.h"
#include "game/Camera/CameraController.h"
#include "game/Characters/RagdollController.h"
#include "game/Characters/Roster.h"
#include "game/Events/GameEvents.h"
#include "game/Flow/GameManager.h"
#include "game/Islands/LevelStage.h"
#include "game/Looks/CharacterColorManager.h"
#include "game/Pickups/KeyController.h"
#include "game/Race/RaceState.h"

namespace sky {

SKY_COMPONENT(PlayerCharacter, "PlayerCharacter") {
  fields.Inherit<Character>();
  // The mask of both ground probes in VerticalMovement: what lies on a layer outside it does not
  // count as ground, and the player goes into FALLING above it.
  fields.Add("groundLayer", &PlayerCharacter::groundLayer);
}

namespace {

constexpr const char* PLAYER_NAME = "Player";
// Ground check: a sphere a little smaller than the capsule, just above the feet.
constexpr float GROUND_SPHERE_LIFT = 0.2f;
// Lift and shrink together set the reach: the sphere's lowest point is (r - 0.2) - (r - 0.05) =
// 0.15 below the feet, whatever the controller's radius r.
constexpr float GROUND_SPHERE_SHRINK = 0.05f;
// Falling: nothing under the feet within this band either (short gaps are stepped over, not fallen into).
constexpr float FALL_PROBE_TOP = 0.75f;
// With its radius of 0.6 the capsule spans 0.75 - 0.6 = 0.15 to 1.25 + 0.6 = 1.85 below the feet,
// so it begins where the ground sphere ends. Ground 1 below is no fall yet; with the nearest
// ground 2 below, it is one.
constexpr float FALL_PROBE_BOTTOM = 1.25f;
constexpr float FALL_PROBE_RADIUS = 0.6f;
// Still downward, so that the controller stays pressed onto the ground instead of hovering over
// slopes and steps.
constexpr float GROUNDED_VELOCITY = -5.0f;
constexpr float EXPLODE_BELOW_STAGE = 1.0f;
constexpr float LADDER_SNAP_DURATION = 0.05f;
constexpr sky::Vector3 LADDER_SNAP_OFFSET{0, 0.5f, -0.68f};
constexpr float LADDER_LEAVE_DURATION = 0.2f;
constexpr float LADDER_FOOT_EPSILON = 0.01f;
constexpr sky::Vector3 LADDER_LEAVE_OFFSET{0, 0, -2};
// How far a climber may lean from the ladder's middle: the rails are 1.1 out, less half a body.
constexpr float LADDER_SIDE_LIMIT = 0.6f;
constexpr float JUMP_HEIGHT = 5.0f;
constexpr int JUMP_BOUNCES = 1;
constexpr float JUMP_DURATION = 1.0f;

UnlockableSkin* CurrentSkin(const char* type) {
  SkinsManager* skins = SkinsManager::instance.Get();
  return skins != nullptr ? skins->GetCurrentSkin(type) : nullptr;
}

// A touch that has ended or was cancelled can still be in the touch list; it counts as lifted.
bool IsDown(sky::TouchPhase phase) {
  return phase == sky::TouchPhase::Began || phase == sky::TouchPhase::Moved ||
         phase == sky::TouchPhase::Stationary;
}

// Maps an angle in degrees into (-180, 180].
float WrapHalfOpen(float degrees) {
  // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 270 becomes
  // -90, -190 becomes 170, and -180 becomes 180.
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped <= -180) wrapped += 360;
  if (wrapped > 180) wrapped -= 360;
  return wrapped;
}

// Counter-clockwise angle in degrees from `from` to `to`, in [-180, 180].
float SignedAngle(sky::Vector2 from, sky::Vector2 to) {
  // Cross and dot product scale alike with the vectors' lengths, so neither needs to be
  // normalised.
  return std::atan2(from.x * to.y - from.y * to.x, sky::Vector2::Dot(from, to)) * sky::Mathf::RAD_TO_DEG;
}

float Sign(float value) {
  return value > 0 ? 1.0f : (value < 0 ? -1.0f : 0.0f);
}

}  // namespace

// ---- the joystick maths -------------------------------------------------------------------------------

float PlayerCharacter::StickRadiusFor(float screenHeight) {
  // A screen 2560 pixels high gives 2560 / 1280 * 15 = 30 pixels, the same share of the height as
  // on the reference screen.
  return screenHeight / REFERENCE_SCREEN_HEIGHT * STICK_RADIUS_AT_REFERENCE;
}

float PlayerCharacter::StickDeadZoneFor(float screenHeight) {
  return screenHeight / REFERENCE_SCREEN_HEIGHT * STICK_DEAD_ZONE_AT_REFERENCE;
}

// Within the radius the centre stays put; beyond it, it is pulled along the line to the finger.
// Centre (0, 0), finger (30, 0) and radius 15 give a scale of 15 / 30 and a new centre at (15, 0).
// Turning back therefore takes effect after a short way, however far the finger has travelled.
sky::Vector2 PlayerCharacter::DragStickCentre(sky::Vector2 centre, sky::Vector2 pointer, float radius) {
  const sky::Vector2 fromPointer = centre - pointer;
  const float distance = fromPointer.Magnitude();
  if (distance <= radius || distance <= 0) return centre;
  return pointer + fromPointer * (radius / distance);
}

// Each call closes 15% of the remaining angle, the short way round. Stick right, (1, 0), means yaw
// 90: from 0 the next yaw is 13.5. From 350, taken as -10, towards 10 the difference is 20 and the
// next yaw -7, not a turn back through 180.
float PlayerCharacter::NextYaw(float currentYaw, sky::Vector2 movement) {
  const float current = WrapHalfOpen(currentYaw);
  const float target = SignedAngle(movement, {0, 1});
  return current + ANGLE_COEFFICIENT * WrapHalfOpen(target - current);
}

// ---- life cycle ---------------------------------------------------------------------------------------

void PlayerCharacter::Awake() {
  Character::Awake();
  const auto height = static_cast<float>(sky::Screen::height());
  stickRadius = StickRadiusFor(height);
  stickDeadZone = StickDeadZoneFor(height);
  // A controller that is already set is kept; the lookup only fills a gap.
  if (!characterController) characterController = gameObject().GetComponent<sky::CharacterController>();
}

void PlayerCharacter::Start() {
  Character::Start();
  EventManager::Listen<Events::Skins::SkinChanged>(
      this, [this](const Events::Skins::SkinChanged& e) { OnSkinChanged(e.type, e.skin); });
  // The Fail that OnFellOff raises comes back through here too, and ends the FALLING state.
  EventManager::Listen<Events::Progression::Fail>(this, [this] { SetState(State::IDLE); });
  EventManager::Listen<Events::Progression::Revive>(this, [this] { OnRevive(); });
  SetName(PLAYER_NAME);
  SetColor(CharacterColorManager::GetPlayerSkinColor());
  SetHeadgearSkin(CurrentSkin("hat"));
  smoothMovement = sky::Vector3::Zero();
  if (sky::Camera* camera = sky::Camera::main())
    cameraController = camera->gameObject().GetComponent<CameraController>();
}

void PlayerCharacter::OnDestroy() {
  // The smoothing tween reads and writes members through a bare this, so it must not outlive the
  // player.
  movementSmoother.Kill();
  ladderMovement.Kill();
  bridgePassTween.Kill();
}

// The order matters: the finger sets pointerMovement, a finished race wipes it, and only then does
// UpdateSmoothing derive its target. Wiping after the smoothing would leave a tween running
// towards the old direction.
void PlayerCharacter::Update() {
  CharacterUpdate();
  UpdateTouchJoystick();
  const GameManager::State state = GameManager::CurrentState();
  if (state == GameManager::State::WON || state == GameManager::State::FAILED) {
    pointerMovement = sky::Vector2::Zero();
    smoothMovement = sky::Vector3::Zero();
  }
  UpdateSmoothing();
}

void PlayerCharacter::FixedUpdate() {
  CheckOtherCharactersKnockdown();
  if (IsRagdolled()) {
    // A limp body is moved by its bones alone, neither by a ride nor by the ladder.
    revived = false;
    slided = false;
    return;
  }
  // On a ride there is neither gravity nor a ground check; the stick still moves the player
  // sideways and forward.
  if (isOnElevator) {
    HorizontalMovement();
    return;  // the one-step flags wait for the ride to end
  }
  if (isClimbingLadder) {
    LadderMovement();
  } else {
    // failed keeps gravity and landing at work after OnAllBridgesBlocked, when the game may no
    // longer be PLAYING.
    const bool mayMove = GameManager::CurrentState() == GameManager::State::PLAYING || failed;
    if (mayMove && !IsRagdolled() && controllable) {
      VerticalMovement();
      HorizontalMovement();
    }
  }
  // Both flags last for one physics step: the movement above has seen them by now, and left set
  // they would hold the body still for good.
  revived = false;
  slided = false;
}

// ---- touches ------------------------------------------------------------------------------------------

bool PlayerCharacter::IsPointerDown() const {
  // The finger is looked up by its id, since its index in the touch list can change as other
  // fingers come and go.
  if (pointerId < 0) return false;
  for (int i = 0; i < sky::Input::touchCount(); ++i) {
    const sky::Touch touch = sky::Input::GetTouch(i);
    if (touch.fingerId == pointerId) return IsDown(touch.phase);
  }
  return false;
}

// Zero also stands for a finger that is gone, so ask IsPointerDown first, as UpdateTouchJoystick
// does.
sky::Vector2 PlayerCharacter::PointerPosition() const {
  for (int i = 0; i < sky::Input::touchCount(); ++i) {
    const sky::Touch touch = sky::Input::GetTouch(i);
    if (touch.fingerId == pointerId) return touch.position;
  }
  return sky::Vector2::Zero();
}

// Takes the first finger that is down, not just one that has begun this frame, so a second finger
// already resting on the screen takes over when the first lifts.
void PlayerCharacter::ChooseFinger() {
  pointerId = -1;
  for (int i = 0; i < sky::Input::touchCount(); ++i) {
    const sky::Touch touch = sky::Input::GetTouch(i);
    if (IsDown(touch.phase)) {
      pointerId = touch.fingerId;
      return;
    }
  }
}

// A press takes several frames: the first picks the finger and stores the centre, later ones turn
// the drag into a direction. Lifting clears everything at once.
void PlayerCharacter::UpdateTouchJoystick() {
  const bool down = IsPointerDown();
  // A release also meets the next condition, as mouseDown is false by then, so another finger can
  // be chosen within the same frame.
  if (!down && mouseDown) {
    mouseDown = false;
    mouseDrag = false;
    pointerId = -1;
    pointerMovement = sky::Vector2::Zero();
    smoothMovement = sky::Vector3::Zero();
  }
  if (!down && !mouseDown) {
    // A finger that pressed a button and let go: the next touch may be another finger.
    pointerId = -1;
    pressOnUi_ = false;
  }
  if (pointerId == -1) ChooseFinger();
  if (!IsPointerDown()) return;

  if (!mouseDown) {
    if (pressOnUi_) return;
    const sky::ui::EventSystem* events = sky::ui::EventSystem::Current();
    if (events != nullptr && events->IsPointerOverGameObject(pointerId)) {
      // A touch that begins on the interface belongs to it until it lifts, wherever it slides.
      pressOnUi_ = true;
      return;
    }
    pointerStartPosition = PointerPosition();
    mouseDown = true;
    return;
  }
  // No new direction is taken while falling; the last one stays in pointerMovement for the
  // landing.
  if (currentState == State::FALLING) return;
  mouseDrag = true;
  const sky::Vector2 pointer = PointerPosition();
  // Returning here leaves pointerMovement as it was: a finger that comes back close to the centre
  // keeps the player running in the last direction. Lifting it is what stops the run.
  if (sky::Vector2::Distance(pointerStartPosition, pointer) < stickDeadZone) return;
  // Raised once, at the first real drag past the dead zone, so that a mere tap does not count as
  // the start.
  if (!isFirstMove && GameManager::CurrentState() == GameManager::State::PLAYING) {
    isFirstMove = true;
    EventManager::Raise<sky::Events::Game::PlayerStart>();
  }
  pointerStartPosition = DragStickCentre(pointerStartPosition, pointer, stickRadius);
  const CameraController* camera = cameraController.Get();
  const float swing = camera != nullptr ? camera->GetHorizontal(transform().position().x) : 0;
  // Normalising drops the drag's length: the stick gives a direction, and the player runs at full
  // speed whatever the distance.
  pointerMovement = Utils::CMath::RotateVector(pointer - pointerStartPosition, swing).Normalized();
}

// Maps the stick's y to the world's z and scales it to one step's distance: (0.6, 0.8) becomes
// (0.15, 0, 0.2).
void PlayerCharacter::UpdateSmoothing() {
  sky::Vector3 target = sky::Vector3::Zero();
  if (pointerMovement.SqrMagnitude() > 0)
    target = sky::Vector3{pointerMovement.x, 0, pointerMovement.y}.Normalized() * MOVEMENT;
  // A steady finger leaves the running tween alone. Restarted every frame, it would set out anew
  // from the current value each time and approach the target ever more slowly.
  if (target == smoothMovementTarget) return;
  smoothMovementTarget = target;
  movementSmoother.Kill();
  movementSmoother = sky::Tweens::To(
                         this, [this] { return smoothMovement; },
                         [this](sky::Vector3 value) { smoothMovement = value; }, target, SMOOTHING_TIME)
                         .SetEase(sky::Ease::Linear);
}

// ---- movement -----------------------------------------------------------------------------------------

void PlayerCharacter::HorizontalMovement() {
  if (IsPointerDown() && mouseDown && mouseDrag && pointerMovement.SqrMagnitude() > 0) {
    if (currentState != State::RUNNING && currentState != State::FALLING) SetState(State::RUNNING);
    sky::CharacterController* controller = characterController.Get();
    if (controller != nullptr && controller->enabled() && !slided)
      controller->Move(smoothMovement * powerUpSpeedCoefficient);
    const float yaw = NextYaw(transform().eulerAngles().y, pointerMovement);
    transform().SetRotation(sky::Quaternion::Euler(0, yaw, 0));
    return;
  }
  // A fall is left alone here: VerticalMovement ends it on landing.
  if (currentState != State::IDLE && currentState != State::FALLING) SetState(State::IDLE);
}

void PlayerCharacter::VerticalMovement() {
  sky::CharacterController* controller = characterController.Get();
  const sky::Vector3 feet = transform().position();
  const float r = controller != nullptr ? controller->radius() : 0.4f;
  // For a radius of 0.4 the sphere sits 0.2 above the feet with a radius of 0.35. Triggers are
  // ignored, so a gate or pickup zone never counts as ground.
  isOnGround =
      sky::Physics::CheckSphere(feet + sky::Vector3{0, r - GROUND_SPHERE_LIFT, 0}, r - GROUND_SPHERE_SHRINK,
                                groundLayer, sky::QueryTriggerInteraction::Ignore);
  if (!isOnGround) {
    const bool groundBelow = sky::Physics::CheckCapsule(
        feet - sky::Vector3{0, FALL_PROBE_TOP, 0}, feet - sky::Vector3{0, FALL_PROBE_BOTTOM, 0},
        FALL_PROBE_RADIUS, groundLayer, sky::QueryTriggerInteraction::Ignore);
    if (!groundBelow) SetState(State::FALLING);
  } else if (velocityY < 0) {
    // Without this the fall speed would go on growing while the player stands, and the next ledge
    // would drop it at that speed.
    velocityY = GROUNDED_VELOCITY;
  }
  if (currentState == State::FALLING) {
    const LevelStage* stage = GetCurrentStage();
    // With the stage at height 10 the carried blocks burst once the feet are below 9, so a short
    // dip below the edge costs nothing.
    if (stage != nullptr && feet.y < stage->transform().position().y - EXPLODE_BELOW_STAGE)
      ExplodeCollectibles();
  }
  if (isOnGround && currentState == State::FALLING) SetState(mouseDown ? State::RUNNING : State::IDLE, true);
  velocityY += GRAVITY;
  // After a revive or a slide the body stays where it was put for this step, though velocityY
  // already takes in gravity.
  if (controller != nullptr && controller->enabled() && !revived && !slided && !isClimbingLadder)
    controller->Move({0, velocityY * sky::Time::fixedDeltaTime(), 0});
}

// Replaces gravity and running during a climb. The climber is moved first and then corrected, by
// the height cap, the rails and the foot in turn.
void PlayerCharacter::LadderMovement() {
  sky::CharacterController* controller = characterController.Get();
  const bool controllerOff = controller == nullptr || !controller->enabled();
  if (controllerOff && controllable) return;
  if (sky::Animator* anim = animator.Get()) anim->SetFloat("climbSpeed", Sign(smoothMovement.z));
  // Stick forward becomes up and stick back becomes down; sideways stays sideways. The speed
  // power-up has no part in a climb.
  if (controller != nullptr) controller->Move({smoothMovement.x, smoothMovement.z, 0});
  sky::Vector3 position = transform().position();
  // ladderBlockY starts at the largest float, which is no cap at all; OnStackSpentOn and
  // OnCollectiblesFinished bring it down, and OnBuildingCapLifted removes it again.
  if (position.y >= ladderBlockY) {
    position.y = ladderBlockY;
    transform().SetPosition(position);
  }
  Ladder* ladder = activeLadder.Get();
  // A climber steered sideways off the rails would pass beside the gate at the top and climb on forever.
  if (ladder != nullptr) {
    const sky::Vector3 right = ladder->transform().right();
    const float side = sky::Vector3::Dot(position - ladder->transform().position(), right);
    // Measured along the ladder's own right axis, so a turned ladder works too. A lean of 0.9 is
    // kept at 0.6, which moves the climber back by 0.3.
    const float kept = std::clamp(side, -LADDER_SIDE_LIMIT, LADDER_SIDE_LIMIT);
    if (kept != side) {
      position = position - right * (side - kept);
      transform().SetPosition(position);
    }
  }
  // Climbing down with no rung below: step off. The foot's trigger only ends a climb when it is entered
  // again, which a climber with too few blocks to climb out of it never does.
  if (ladder != nullptr && controllable && smoothMovement.z < 0 &&
      position.y <= ladder->transform().position().y + LADDER_SNAP_OFFSET.y + LADDER_FOOT_EPSILON) {
    // For a ladder at height 2 this happens at 2.51 or lower, while the snap leaves the climber at
    // 2.5. The small margin absorbs rounding, and asking for controllable keeps the snap itself
    // from ending the climb.
    ladder->ReleaseClimber(*this);
    EndClimbLadder();
  }
}

// ---- Character overrides ------------------------------------------------------------------------------

void PlayerCharacter::OnFellOff() {
  const sky::RaceState* race = sky::RaceState::Current();
  EventManager::Raise(Events::Progression::Fail(race != nullptr ? sky::PlayerProgress(*race) : 0, true));
}

void PlayerCharacter::OnReachedPodium() {
  EventManager::Raise(Events::Progression::Win(WIN_REWARD, false, 0));
}

void PlayerCharacter::OnCollectiblesFinished() {
  // Out of blocks, no further rung can be built, so the present height becomes the limit.
  ladderBlockY = transform().position().y;
}

void PlayerCharacter::OnBridgeDoorPassed(sky::Vector3 position) {
  (void)position;
  // The climb ends at the top without EndClimbLadder, whose tween would carry the player back to
  // the ladder's foot.
  isClimbingLadder = false;
}

void PlayerCharacter::OnAllBridgesBlocked() {
  SetState(State::IDLE);
  failed = true;
  EventManager::Raise(Events::Progression::Fail(0, false));
}

void PlayerCharacter::SetMovementComponentActive(bool active) {
  // Controller and obstacle go on and off together, so that the navigation mesh has no obstacle
  // for a player whose body is switched off. The movement methods check enabled() before they move
  // the controller.
  if (sky::CharacterController* controller = characterController.Get()) controller->SetEnabled(active);
  if (auto* obstacle = gameObject().GetComponent<sky::NavMeshObstacle>()) obstacle->SetEnabled(active);
}

void PlayerCharacter::MultiplySpeed(float factor) {
  // A negative factor means back to normal: -1 gives 1. Zero is taken as it is and stops the run.
  powerUpSpeedCoefficient = factor < 0 ? 1 : factor;
}

// Keys are the player's: the chest room counts each one once.
void PlayerCharacter::OnKeyTouched(KeyController& key) {
  TakeKey(key);
}

// ---- props --------------------------------------------------------------------------------------------

void PlayerCharacter::Jump(sky::Vector3 target) {
  VibrationManager::Light();
  if (sky::Animator* anim = animator.Get()) anim->SetBool("isJumping", true);
  // FixedUpdate skips gravity and running while this is false; otherwise they would pull against
  // the jump's tween.
  controllable = false;
  // Nothing keeps a handle on this tween, so OnDestroy cannot kill it; the reference tells the
  // callback whether the player still exists.
  sky::Ref<PlayerCharacter> self = this;
  sky::Tweens::Jump(transform(), target, JUMP_HEIGHT, JUMP_BOUNCES, JUMP_DURATION)
      .SetEase(sky::Ease::Linear)
      .OnComplete([self] {
        PlayerCharacter* player = self.Get();
        if (player == nullptr) return;
        player->controllable = true;
        if (sky::Animator* anim = player->animator.Get()) anim->SetBool("isJumping", false);
      });
}

void PlayerCharacter::SlideStarted() {
  VibrationManager::Light();
  // The gate's tween and the slide would both move the player.
  bridgePassTween.Kill();
  controllable = false;
  if (sky::Animator* anim = animator.Get()) anim->SetTrigger("slide");
}

void PlayerCharacter::SlideCompleted() {
  slided = true;
  controllable = true;
  // A tween still under way would write its own value over the zero set below.
  movementSmoother.Kill();
  pointerMovement = sky::Vector2::Zero();
  smoothMovement = sky::Vector3::Zero();
}

void PlayerCharacter::OnElevatorEnter() {
  isOnElevator = true;
}

void PlayerCharacter::OnElevatorExit() {
  isOnElevator = false;
}

void PlayerCharacter::StartClimbLadder(Ladder& ladder) {
  // A repeated trigger during a climb must not snap the climber back down to the foot.
  if (isClimbingLadder) return;
  activeLadder = &ladder;
  controllable = false;
  isClimbingLadder = true;
  ladderMovement.Kill();
  const sky::Vector3 at = ladder.transform().position();
  // The player keeps its own x and is set 0.5 above and 0.68 in front of the ladder's origin, in
  // world axes.
  const sky::Vector3 snap{transform().position().x, at.y + LADDER_SNAP_OFFSET.y, at.z + LADDER_SNAP_OFFSET.z};
  sky::Ref<PlayerCharacter> self = this;
  ladderMovement = sky::Tweens::Move(transform(), snap, LADDER_SNAP_DURATION)
                       .SetEase(sky::Ease::Linear)
                       .OnComplete([self] {
                         if (PlayerCharacter* player = self.Get()) player->controllable = true;
                       });
  transform().SetRotation(ladder.transform().rotation());
  if (sky::Animator* anim = animator.Get()) anim->SetBool("isClimbing", true);
}

void PlayerCharacter::EndClimbLadder() {
  if (!isClimbingLadder) return;
  isClimbingLadder = false;
  controllable = false;
  ladderMovement.Kill();
  Ladder* ladder = activeLadder.Get();
  // A ladder at (4, 2, 30) lets the climber off at (4, 2, 28). If the ladder is gone, the step
  // back starts from where the player is.
  const sky::Vector3 off =
      (ladder != nullptr ? ladder->transform().position() : transform().position()) + LADDER_LEAVE_OFFSET;
  sky::Ref<PlayerCharacter> self = this;
  ladderMovement = sky::Tweens::Move(transform(), off, LADDER_LEAVE_DURATION)
                       .SetEase(sky::Ease::Linear)
                       .OnComplete([self] {
                         if (PlayerCharacter* player = self.Get()) player->controllable = true;
                       });
  activeLadder = nullptr;
  if (sky::Animator* anim = animator.Get()) anim->SetBool("isClimbing", false);
}

// ---- the end of a level, revive, skins ----------------------------------------------------------------

void PlayerCharacter::WinBonusLevel() {
  EventManager::Raise(Events::Progression::Win(0, false, 0));
  if (sky::Animator* anim = animator.Get())
    anim->SetTrigger(CelebrateAnimationTriggers[static_cast<size_t>(
        Utils::CRandom::Index(static_cast<int>(CelebrateAnimationTriggers.size())))]);
  ExplodeCollectibles();
}

void PlayerCharacter::SetBlocksHeight() {
  if (!collectiblesParent) return;
  const sky::RaceState* race = sky::RaceState::Current();
  const float height = race != nullptr ? race->collectibleHeight : sky::RaceState::DEFAULT_COLLECTIBLE_HEIGHT;
  const std::vector<sky::Transform*>& blocks = collectiblesParent->transform().children();
  for (size_t i = 0; i < blocks.size(); ++i) {
    sky::Transform& block = *blocks[i];
    // Each block's offset uses its own scale: at a block height of 0.2 and a scale of 0.5 the
    // third block, i = 2, sits at 0.2. The blocks meet without gaps as long as their scales are
    // equal.
    block.SetLocalPosition({0, height * static_cast<float>(i) * block.localScale().y, 0});
    block.SetLocalRotation(sky::Quaternion::Identity());
  }
}

void PlayerCharacter::OnStageChanged(int oldStage, int newStage) {
  SetBridgePassed(oldStage, newStage);
  if (const RaceState* race = RaceState::Current())
    EventManager::Raise(
        Events::Progression::LevelProgressChanged(static_cast<float>(PlayerProgress(*race)) / 100.0f));
}

// Clears what the failure left behind first, then looks for a place: a random spawn place of the
// current stage, else the end of the last passed bridge, else a random place of the first stage.
void PlayerCharacter::OnRevive() {
  failed = false;
  // Keeps the next step's gravity from moving the controller right after it was placed.
  revived = true;
  // A long fall leaves a large downward speed behind; the revived player starts from rest.
  velocityY = 0;
  gameObject().SetActive(true);
  SetState(State::IDLE, true);
  if (RagdollController* ragdoll = ragdollController.Get()) ragdoll->SetRagdolled(false);

  std::vector<sky::Transform*> places;
  if (const LevelStage* stage = GetCurrentStage()) places = stage->GetSpawnPlaces();
  if (places.empty()) {
    // No revive points here: back where the last gate let the player through, else at the start.
    if (const CraftableBridge* bridge = lastPassedBridge_.Get()) {
      transform().SetPositionAndRotation(bridge->endPosition(), sky::Quaternion::Identity());
      return;
    }
    if (const LevelStage* first = sky::RaceStage(sky::RaceState::Current(), 0))
      places = first->GetSpawnPlaces();
  }
  if (places.empty()) {
    sky::Log::Warning("PlayerCharacter: nowhere to revive; the player stays where it is", this);
    return;
  }
  const sky::Transform* place =
      places[static_cast<size_t>(Utils::CRandom::Index(static_cast<int>(places.size())))];
  transform().SetPositionAndRotation(place->position(), place->rotation());
}

void PlayerCharacter::OnSkinChanged(const std::string& type, const UnlockableSkin* skin) {
  (void)skin;  // the current skin of the type is what counts
  if (type == "hat") {
    SetHeadgearSkin(CurrentSkin("hat"));
  } else if (type == "color") {
    const UnlockableSkin* current = CurrentSkin("color");
    // Without a current colour skin the player keeps its colour, and no change is announced.
    if (current == nullptr) return;
    const sky::Color oldColor = color;
    const sky::Color newColor = SkinTemplateColor(*current);
    // Raised before SetColor, while the player still has its old colour, so listeners can sort out
    // both colours before the switch.
    EventManager::Raise(sky::Events::Game::PlayerColorChange(oldColor, newColor));
    SetColor(newColor);
  }
}

sky::CharacterController* PlayerCharacter::GetCharacterController() const {
  return characterController.Get();
}

}  // namespace sky
