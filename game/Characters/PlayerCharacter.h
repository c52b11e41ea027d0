#pragma once
// The character the user steers. A finger placed anywhere outside the UI becomes the centre of an invisible
// joystick; dragging away from it gives a direction, turned to match the camera's sideways swing, that drives
// a character controller at a fixed step per physics step, smoothed and turned gradually. Also the player's
// own gravity, ground checks, ladders, elevators, slides, trampoline jumps, revive and skin changes.
#include <limits>

#include "engine/core/Vector.h"
#include "game/Characters/Character.h"
#include "game/Race/RacePlayer.h"

namespace sky {
class CharacterController;
class NavMeshObstacle;

class CameraController;
class KeyController;
class Ladder;

namespace test {
struct PlayerArranger;
}  // namespace test

class PlayerCharacter : public Character, public sky::RacePlayer {
 public:
  static constexpr int WIN_REWARD = 100;
  static constexpr float MOVEMENT = 0.25f;
  static constexpr float ANGLE_COEFFICIENT = 0.15f;
  static constexpr float REFERENCE_SCREEN_HEIGHT = 1280.0f;
  static constexpr float STICK_RADIUS_AT_REFERENCE = 15.0f;
  static constexpr float STICK_DEAD_ZONE_AT_REFERENCE = 3.0f;
  static constexpr float SMOOTHING_TIME = 0.05f;
  // A knock throws the player's bones less far than an opponent's.
  static constexpr float KNOCK_IMPULSE_SCALE = 0.75f;

  PlayerCharacter() { EnableFeedback(); }

  sky::LayerMask groundLayer;  // template field

  // ---- run-time state, read -------------------------------------------------------------------------
  [[nodiscard]] float StickRadius() const { return stickRadius; }
  [[nodiscard]] float StickDeadZone() const { return stickDeadZone; }
  [[nodiscard]] int PointerId() const { return pointerId; }
  [[nodiscard]] bool IsMouseDown() const { return mouseDown; }
  // The joystick's centre and its normalised direction (screen pixels, y up).
  [[nodiscard]] sky::Vector2 PointerStartPosition() const { return pointerStartPosition; }
  [[nodiscard]] sky::Vector2 PointerMovement() const { return pointerMovement; }
  // The smoothed motion of one physics step.
  [[nodiscard]] sky::Vector3 SmoothMovement() const { return smoothMovement; }
  [[nodiscard]] sky::CharacterController* GetCharacterController() const;
  [[nodiscard]] bool IsOnElevator() const { return isOnElevator; }
  [[nodiscard]] bool IsClimbingLadder() const { return isClimbingLadder; }
  [[nodiscard]] bool IsOnGround() const { return isOnGround; }
  [[nodiscard]] float VelocityY() const { return velocityY; }
  // How high the player may climb a ladder: the last rung built.
  [[nodiscard]] float LadderBlockY() const { return ladderBlockY; }

  // ---- Character overrides ----------------------------------------------------------------------------
  [[nodiscard]] float GetAnimatorSpeed() const override { return 1; }
  [[nodiscard]] float GetKnockdownInterval() const override { return 2; }
  void OnCollectiblesFinished() override;
  void OnBridgeDoorPassed(sky::Vector3 position) override;
  void OnAllBridgesBlocked() override;
  void SetMovementComponentActive(bool active) override;
  void MultiplySpeed(float factor) override;
  void OnKeyTouched(KeyController& key) override;
  // The running speed's factor a speed power-up sets (1 without one).
  [[nodiscard]] float SpeedFactor() const { return powerUpSpeedCoefficient; }

  // ---- called by level props --------------------------------------------------------------------------
  void Jump(sky::Vector3 target);
  void SlideStarted();
  void SlideCompleted();
  void OnElevatorEnter();
  void OnElevatorExit();
  void StartClimbLadder(Ladder& ladder) override;
  void EndClimbLadder() override;

  // ---- what the stages, bridges, ladders and the camera ask of the player ----------------------------
  [[nodiscard]] sky::Component& Figure() override { return *this; }
  [[nodiscard]] sky::Color FigureColor() const override { return color; }
  [[nodiscard]] int CarriedBlocks() const override { return GetCollectiblesCount(); }
  [[nodiscard]] bool StandsOnBridge() const override { return IsOnBridge(); }
  [[nodiscard]] bool HasFailed() const override { return failed; }
  [[nodiscard]] bool IsSnappingToLadder() const override { return ladderMovement.IsActive(); }

  void WinBonusLevel();
  void SetBlocksHeight();

  // ---- the joystick maths, pure so that it can be checked on its own ----------------------------------
  // Stick sizes for a screen `screenHeight` pixels high.
  [[nodiscard]] static float StickRadiusFor(float screenHeight);
  [[nodiscard]] static float StickDeadZoneFor(float screenHeight);
  // The joystick centre after the finger moved to `pointer`: dragged along so that it stays at most
  // `radius` behind the finger.
  [[nodiscard]] static sky::Vector2 DragStickCentre(sky::Vector2 centre, sky::Vector2 pointer, float radius);
  // The next yaw (degrees) turning from `currentYaw` towards the stick direction `movement`.
  [[nodiscard]] static float NextYaw(float currentYaw, sky::Vector2 movement);

  static void Describe(sky::FieldTable<PlayerCharacter>& fields);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  // ---- what the race does differently for the player --------------------------------------------------
  [[nodiscard]] bool LeavesTheRaceBelowTheSea() const override { return false; }
  void OnFellOff() override;
  // The passed bridges are marked, and the HUD's progress bar follows the player up the islands.
  void OnStageChanged(int oldStage, int newStage) override;
  void OnReachedPodium() override;
  void OnBuildingCapLifted() override { ladderBlockY = std::numeric_limits<float>::max(); }
  void OnStackSpentOn(float pieceY) override { ladderBlockY = pieceY; }
  [[nodiscard]] float KnockImpulseScale() const override { return KNOCK_IMPULSE_SCALE; }

 private:
  [[nodiscard]] bool IsPointerDown() const;
  [[nodiscard]] sky::Vector2 PointerPosition() const;
  void ChooseFinger();
  void UpdateTouchJoystick();
  void UpdateSmoothing();
  void HorizontalMovement();
  void VerticalMovement();
  void LadderMovement();
  void OnRevive();
  void OnSkinChanged(const std::string& type, const UnlockableSkin* skin);
  // Test worlds put the player into a case's state through this door (tests/support).
  friend struct sky::test::PlayerArranger;

  // The joystick's sizes in pixels, fixed for the screen when the figure is created.
  float stickRadius = STICK_RADIUS_AT_REFERENCE;
  float stickDeadZone = STICK_DEAD_ZONE_AT_REFERENCE;
  int pointerId = -1;
  bool mouseDown = false;
  bool mouseDrag = false;
  sky::Vector2 pointerStartPosition{};
  sky::Vector2 pointerMovement{};
  sky::Vector3 smoothMovement{};
  sky::Vector3 smoothMovementTarget{};
  sky::Tween movementSmoother;
  sky::Ref<sky::CharacterController> characterController;
  bool isFirstMove = false;
  sky::Tween ladderMovement;
  bool revived = false;
  bool slided = false;
  bool isOnElevator = false;
  bool isClimbingLadder = false;
  sky::Ref<Ladder> activeLadder;
  bool isOnGround = false;
  float velocityY = 0;
  float ladderBlockY = std::numeric_limits<float>::max();
  sky::Ref<CameraController> cameraController;
  float powerUpSpeedCoefficient = 1;

  // The tracked finger went down on the interface: it never steers until it lifts.
  bool pressOnUi_ = false;
};

}  // namespace sky
