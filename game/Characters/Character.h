#pragma once
// What the player's figure and the opponents share: the team colour, the carried stack, picking blocks up,
// spending them on bridge pieces, passing gates into the next stage, winning, falling off, pushing weaker
// characters over and being knocked down. How a character moves is left to the subclasses through the
// virtual operations below; what differs for the player (its sounds and haptics, the rules of falling off and
// winning) it supplies through the hooks below and a CharacterFeedback.
// The operations live by job: CharacterStack.cpp (the carried stack), CharacterStages.cpp (stage progress,
// gates, winning), CharacterKnockdowns.cpp (pushes and knock-downs), Character.cpp (life cycle, looks,
// animation states).
#include <array>
#include <optional>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/tween/Tween.h"
#include "game/Characters/CharacterFeedback.h"
#include "game/Pickups/PowerUpTaker.h"

namespace sky {
class GameObject;
class Animator;
class ParticleSystem;
class Transform;
template <class T>
class FieldTable;

namespace test {
struct CharacterArranger;
}  // namespace test

class Collectible;
class CraftPiece;
class CraftableBridge;
class KeyController;
class LevelStage;
class PowerUp;
class RagdollController;
class UnlockableSkin;

class Character : public sky::Component, public PowerUpTaker {
 public:
  enum class State : int32_t { IDLE = 0, RUNNING = 1, JUMPING = 2, FALLING = 3, NONE = 4 };

  static constexpr float GRAVITY = -0.5f;
  static constexpr float CRAFT_SOUND_RESET_TIME = CharacterFeedback::CRAFT_SOUND_RESET_TIME;
  static constexpr float CRAFT_PITCH_INIT = CharacterFeedback::CRAFT_PITCH_INIT;
  static constexpr float CRAFT_PITCH_STEP = CharacterFeedback::CRAFT_PITCH_STEP;
  static constexpr float CRAFT_PITCH_MAX = CharacterFeedback::CRAFT_PITCH_MAX;
  static constexpr float FALL_OFF_Y = -2.0f;
  static constexpr float DEACTIVATE_Y = -12.0f;
  static constexpr float PUSH_BRIDGE_CHECK_RADIUS = 0.7f;
  static constexpr float PUSH_REACH_HEIGHT = 1.7f;
  static constexpr float PUSH_REACH_RADIUS = 0.5f;
  static constexpr float KNOCK_HORIZONTAL_IMPULSE = 6.5f;
  static constexpr float KNOCK_VERTICAL_IMPULSE = 13.0f;

  static const std::array<const char*, 1> CelebrateAnimationTriggers;  // "celebrate1"
  static const std::array<const char*, 1> FailAnimationTriggers;       // "cry"
  static constexpr const char* IsRunning = "isRunning";

  // ---- template fields --------------------------------------------------------------------------------
  sky::Ref<sky::GameObject> nameTransform;  // its child "Text" is a TextMesh
  sky::Ref<sky::GameObject> knockoutStars;
  sky::Ref<sky::GameObject> collectiblesParent;  // the carried stack, bottom first
  sky::Ref<sky::GameObject> collectiblesBackupParent;
  sky::Ref<sky::ParticleSystem> bang;
  sky::LayerMask boneLayer;
  sky::LayerMask craftLayer;
  sky::Ref<sky::ParticleSystem> splashParticle;
  sky::Ref<sky::GameObject> collector;  // pick-up trigger; its scale is the magnet

  // ---- run-time state, read -------------------------------------------------------------------------
  [[nodiscard]] const sky::Color& GetColor() const { return color; }
  // The index of the stage the character stands on (the stage count once it is past the last one).
  [[nodiscard]] int CurrentStageIndex() const { return currentStage; }
  [[nodiscard]] bool HasFailed() const { return failed; }
  [[nodiscard]] bool HasWon() const { return won; }
  [[nodiscard]] bool CanBeKnocked() const { return canBeKnocked; }
  [[nodiscard]] bool CanRevive() const { return canRevive; }
  [[nodiscard]] sky::Animator* GetAnimator() const;
  [[nodiscard]] RagdollController* GetRagdollController() const;
  [[nodiscard]] State GetState() const { return currentState; }
  // False while a scripted move (a gate pass, a jump, a slide, a ladder snap) runs.
  [[nodiscard]] bool IsControllable() const { return controllable; }
  [[nodiscard]] bool IsPushing() const { return isPushing; }
  // Who knocked this character over last; empty when nobody did.
  [[nodiscard]] Character* GetKnocker() const;
  [[nodiscard]] const std::string& GetName() const { return displayName; }
  // The ragdoll keeps a character it has just thrown from being knocked again.
  void SetCanBeKnocked(bool knockable) { canBeKnocked = knockable; }

  // ---- overridable ------------------------------------------------------------------------------------
  [[nodiscard]] virtual float GetAnimatorSpeed() const { return 1; }
  [[nodiscard]] virtual float GetKnockdownInterval() const { return 1; }
  virtual void OnCollectiblesFinished() {}
  virtual void OnBridgeDoorPassed(sky::Vector3 position) { (void)position; }
  virtual void OnAllBridgesBlocked() {}
  virtual void SetMovementComponentActive(bool active) { (void)active; }
  void MultiplySpeed(float factor) override { (void)factor; }

  // ---- operations -------------------------------------------------------------------------------------
  [[nodiscard]] int GetCollectiblesCount() const;
  void SetName(const std::string& name);
  void SetColor(const sky::Color& newColor);
  void SetHeadgearSkin(const UnlockableSkin* skin);
  void Reset();
  void Collect(Collectible& collectible);
  void Craft(CraftPiece& craftPiece);
  void PassBridgeDoor(CraftableBridge& bridge);
  void ChangeStage(int addStageCount, bool showNextStageColor);
  void SetBridgePassed(int oldStage, int newStage);
  void SetKnockDown(sky::Vector3 center);
  void SetKnockDown(Character* knocker, sky::Vector3 center);
  void SetRagdolled(bool ragdolled);
  void OnRagdollFinished();
  void StartMovementComponent();
  void Push(const char* trigger);
  [[nodiscard]] bool IsOnBridge() const;
  void CreateBang(sky::Vector3 position);
  void AddExtraBlocks(int count, bool animate) override;
  void SetCollectorScale(float scale) override;
  [[nodiscard]] sky::Component& TakerFigure() override { return *this; }
  // Touched a power-up: it acts on this character (once).
  void CollectPowerUp(PowerUp& powerUp);
  // Touched a key: the player takes it, opponents leave it.
  virtual void OnKeyTouched(KeyController& key) { (void)key; }
  void ExplodeCollectibles();
  void Rank(int rank, sky::Vector3 target);
  void SetState(State nextState, bool force = false);
  [[nodiscard]] bool IsRagdolled() const;
  // The stage the character stands on; null once it has passed the last one.
  [[nodiscard]] LevelStage* GetCurrentStage() const;
  // The figure's sounds and haptics; null for a figure that has none (opponents).
  [[nodiscard]] const CharacterFeedback* Feedback() const { return feedback_ ? &*feedback_ : nullptr; }

  static void Describe(sky::FieldTable<Character>& fields);

 protected:
  // ---- run time (the subclasses move and stop the character) ------------------------------------------
  sky::Color color;
  int currentStage = 0;
  bool failed = false;
  bool won = false;
  bool canBeKnocked = true;
  bool canRevive = false;
  sky::Ref<sky::Animator> animator;
  sky::Ref<RagdollController> ragdollController;
  State currentState = State::IDLE;
  bool controllable = true;
  sky::Tween bridgePassTween;
  float knockoutStarsY = 0;
  float knockoutStarsInitialScale = 1;
  bool isPushing = false;
  sky::Ref<Character> characterKnocker;
  std::string displayName;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  // The per-frame base step, for subclasses that extend Update.
  void CharacterUpdate();
  // The per-physics-step push check.
  void CheckOtherCharactersKnockdown();

  // ---- what the race does differently for a kind of figure (the defaults are the opponents') ----------
  // Gives the figure sounds and haptics (the player's figure does).
  void EnableFeedback() { feedback_.emplace(); }
  // Whether the figure is switched off once it has fallen far below the islands.
  [[nodiscard]] virtual bool LeavesTheRaceBelowTheSea() const { return true; }
  // Fell off an island: the default takes its colour off the stage it was on.
  virtual void OnFellOff();
  // Passed a gate onto stage `newStage` (not the podium).
  virtual void OnStageChanged(int oldStage, int newStage) {
    (void)oldStage;
    (void)newStage;
  }
  // Reached the podium first: the default ends the race for the player as lost (or cheers when it is over).
  virtual void OnReachedPodium();
  // Touched a piece it may walk over, or built one: no cap on how high it may climb a ladder.
  virtual void OnBuildingCapLifted() {}
  // Spent its last block on a piece at height `pieceY`.
  virtual void OnStackSpentOn(float pieceY) { (void)pieceY; }
  // Takes a key that was not taken yet (with the pick-up haptic).
  void TakeKey(KeyController& key);
  // The share of a knock's push the figure's bones get.
  [[nodiscard]] virtual float KnockImpulseScale() const { return 1; }

  // The last bridge whose gate this character passed (where a revive without spawn places puts it back).
  sky::Ref<CraftableBridge> lastPassedBridge_;

 private:
  // Test worlds arrange a race by hand through this door (tests/support).
  friend struct sky::test::CharacterArranger;

  sky::Routine PushRoutine();
  sky::Routine WinAnimationRoutine();
  sky::Routine StartMovementRoutine();
  void CheckFallOff();
  void CheckAllBridgesBlocked();
  void KnockDownStack(bool withImpulse, sky::Vector3 center);
  sky::Vector3 KnockDirection(sky::Vector3 center) const;

  std::optional<CharacterFeedback> feedback_;
};

}  // namespace sky
