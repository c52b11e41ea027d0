/*
 * Moves a character along the race, from falling off or being shut out of a stage, through bridge
 * doors, to the podium. The shared state is currentStage, which picks the stage that every check
 * works on, and the failed and won flags, which end the fall and blocking checks. Passing a door
 * completes the bridge, slides the character through and then calls ChangeStage, which either
 * reports the new stage or, once the stages run out, declares the win and starts the celebration.
 * Rank poses a figure for its final place.
 */
#include "game/Characters/Character.h"

#include "Framework/Core/CRandom.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/tween/Tweens.h"
#include "game/Blocks/Collectible.h"
#include "game/Bridges/CraftableBridge.h"
#include "game/Bridges/Ladder.h"
#include "game/Characters/CharacterDetail.h"
#include "game/Characters/RagdollController.h"
#include "game/Characters/Roster.h"
#include "game/Flow/GameManager.h"
#include "game/Islands/LevelStage.h"
#include "game/Islands/Podium.h"
#include "game/Looks/CharacterColorManager.h"
#include "game/Race/RaceState.h"

namespace sky {

namespace {

constexpr float DOOR_PASS_DURATION = 0.2f;
// Added along the fixed z axis, whichever way the bridge faces, so the slide ends one unit beyond
// the bridge's end position.
constexpr sky::Vector3 DOOR_PASS_OFFSET{0, 0, 1};
constexpr float WIN_TURN_DELAY = 0.2f;
constexpr float WIN_TURN_DURATION = 0.2f;
constexpr float WIN_CELEBRATE_DELAY = 0.2f;
constexpr sky::Vector3 FACING_CAMERA{0, 180, 0};
constexpr float IS_ON_BRIDGE_BACK_OFFSET = 0.2f;
constexpr float IS_ON_BRIDGE_RAY_LENGTH = 3.0f;
// The ray starts this far above the feet, so that feet resting exactly on a piece still see it below.
constexpr float IS_ON_BRIDGE_RAY_LIFT = 0.05f;

int StageCount() {
  return sky::RaceStageCount(sky::RaceState::Current());
}

int PlayerProgress() {
  const sky::RaceState* race = sky::RaceState::Current();
  return race != nullptr ? sky::PlayerProgress(*race) : 0;
}

template <size_t N>
const char* RandomTrigger(const std::array<const char*, N>& triggers) {
  return triggers[static_cast<size_t>(Utils::CRandom::Index(static_cast<int>(N)))];
}

}  // namespace

// ---- falling off and being stuck ----------------------------------------------------------------------

void Character::CheckFallOff() {
  // Setting failed makes this a one-time event: later frames return here, so OnFellOff runs once
  // per fall while the character keeps dropping.
  if (failed || won || transform().position().y >= FALL_OFF_Y) return;
  failed = true;
  canRevive = true;
  OnFellOff();
}

void Character::OnFellOff() {
  if (LevelStage* stage = GetCurrentStage()) stage->RemoveColor(color);
}

void Character::CheckAllBridgesBlocked() {
  // One verdict per character: a character already out of the race is not blocked again every frame.
  if (failed || won) return;
  // The next stage's inputCraftablesCount is its capacity. With a capacity of 2, a character on
  // stage 0 is blocked once two others have reached stage 1 or gone further; it never counts
  // itself. On the last stage there is no next one, so nothing blocks it.
  const sky::RaceState* race = sky::RaceState::Current();
  if (race == nullptr) return;
  const LevelStage* next = sky::RaceStage(race, currentStage + 1);
  if (next == nullptr) return;
  int arrived = 0;
  for (const Character* character : sky::Roster(*race))
    if (character->currentStage >= currentStage + 1) ++arrived;
  if (arrived >= next->inputCraftablesCount) OnAllBridgesBlocked();
}

// ---- bridges and stages -------------------------------------------------------------------------------

void Character::PassBridgeDoor(CraftableBridge& bridge) {
  // The stage is fetched before ChangeStage moves currentStage on, so the colour is removed from
  // the stage being left. A bridge belonging to another stage is ignored, which also stops a door
  // from counting again after the character has advanced.
  LevelStage* stage = GetCurrentStage();
  if (stage == nullptr || sky::StageOfBridge(bridge) != stage || bridge.completedColor == color ||
      bridge.canReturn)
    return;
  if (feedback_) feedback_->OnDoorPassed();
  const bool bonus = sky::detail::IsBonusLevel();
  if (bonus) {
    bridge.SetCompleted(color, CharacterColorManager::BONUS);
  } else {
    bridge.SetCompleted(color);
  }
  if (bridge.IsLadderBridge())
    for (Ladder* ladder : stage->gameObject().GetComponentsInChildren<Ladder>(true))
      ladder->ActiveBlock();
  if (sky::Animator* anim = animator.Get()) anim->SetBool("isClimbing", false);
  controllable = false;
  bridgePassTween.Kill();
  // The slide can outlast the character, so the callback holds a Ref and checks it before giving
  // control back.
  sky::Ref<Character> self = this;
  bridgePassTween =
      sky::Tweens::Move(transform(), bridge.endPosition() + DOOR_PASS_OFFSET, DOOR_PASS_DURATION)
          .SetEase(sky::Ease::Linear)
          .OnComplete([self] {
            if (Character* c = self.Get()) c->controllable = true;
          });
  lastPassedBridge_ = &bridge;
  if (!bonus) stage->RemoveColor(color);
  // A count of 0 keeps the character on the same stage, and its colour is then not shown again.
  ChangeStage(bridge.stageChangeCount, bridge.stageChangeCount > 0);
  // Skipped after a win, when currentStage no longer names a stage to carry on in.
  if (currentStage < StageCount()) OnBridgeDoorPassed(bridge.endPosition());
}

void Character::ChangeStage(int addStageCount, bool showNextStageColor) {
  const int oldStage = currentStage;
  currentStage += addStageCount;
  // Stage indexes run below StageCount: with 3 stages, going from 2 to 3 is a win. In that case
  // OnStageChanged is not called.
  if (currentStage < StageCount()) {
    OnStageChanged(oldStage, currentStage);
    if (showNextStageColor)
      if (LevelStage* stage = GetCurrentStage()) stage->ShowColor(color);
    return;
  }
  won = true;
  SetMovementComponentActive(false);
  StartRoutine(WinAnimationRoutine());
  ExplodeCollectibles();
  OnReachedPodium();
}

void Character::OnReachedPodium() {
  const GameManager::State state = GameManager::CurrentState();
  if (state == GameManager::State::FAILED) {
    // The player is out already: the podium cheers the opponents.
    const sky::RaceState* race = sky::RaceState::Current();
    sky::GameObject* level = race != nullptr ? race->level.Get() : nullptr;
    if (Podium* podium = level != nullptr ? level->GetComponentInChildren<Podium>() : nullptr)
      podium->PlayConfetti();
  } else if (state == GameManager::State::PLAYING) {
    // An opponent on the podium first: the player has lost the race.
    EventManager::Raise(Events::Progression::Fail(PlayerProgress(), false));
  }
}

// Marks every bridge of the stage just before the new one, not only the bridge that was crossed. A
// jump from 0 to 2 marks stage 1; an unchanged stage marks itself.
void Character::SetBridgePassed(int oldStage, int newStage) {
  if (sky::detail::IsBonusLevel()) return;
  const LevelStage* left =
      sky::RaceStage(sky::RaceState::Current(), oldStage == newStage ? oldStage : newStage - 1);
  if (left == nullptr) return;
  for (CraftableBridge* bridge : left->FindBridges())
    bridge->playerPassed = true;
}

LevelStage* Character::GetCurrentStage() const {
  return sky::RaceStage(sky::RaceState::Current(), currentStage);
}

// Casts down from slightly behind the feet. The lift is added to the length as well, so the ray
// still reaches 3 units below the feet. Only craftLayer counts, and triggers are ignored.
bool Character::IsOnBridge() const {
  const sky::Vector3 origin = transform().position() - transform().forward() * IS_ON_BRIDGE_BACK_OFFSET +
                              sky::Vector3{0, IS_ON_BRIDGE_RAY_LIFT, 0};
  return sky::Physics::Raycast(origin, sky::Vector3::Down(), IS_ON_BRIDGE_RAY_LENGTH + IS_ON_BRIDGE_RAY_LIFT,
                               craftLayer, sky::QueryTriggerInteraction::Ignore);
}

// ---- winning and ranking ------------------------------------------------------------------------------

sky::Routine Character::WinAnimationRoutine() {
  co_await sky::WaitSeconds(WIN_TURN_DELAY);
  sky::Tweens::Rotate(transform(), FACING_CAMERA, WIN_TURN_DURATION).SetEase(sky::Ease::Linear);
  // The tween runs on its own, so this wait covers the turn plus a pause: the celebration starts
  // 0.6 seconds after the routine does. The animator is looked up only then, as it may have gone
  // meanwhile.
  co_await sky::WaitSeconds(WIN_TURN_DURATION + WIN_CELEBRATE_DELAY);
  if (sky::Animator* anim = animator.Get()) anim->SetTrigger(RandomTrigger(CelebrateAnimationTriggers));
}

void Character::Rank(int rank, sky::Vector3 target) {
  ExplodeCollectibles();
  controllable = false;
  SetMovementComponentActive(false);
  // The ragdoll is switched off before the figure is placed, so that the pose set below is not
  // left to loose limbs.
  if (RagdollController* ragdoll = ragdollController.Get()) ragdoll->SetRagdolled(false);
  transform().SetPositionAndRotation(target, sky::Quaternion::Euler(FACING_CAMERA));
  // An opponent's Update leaves state NONE alone, where any other state would be reset to IDLE
  // once the race stops.
  SetState(State::NONE);
  sky::Animator* anim = animator.Get();
  if (anim == nullptr) return;
  if (rank == 1) {
    anim->SetTrigger(RandomTrigger(CelebrateAnimationTriggers));
  } else {
    // The trigger is set before the animator is advanced, so the random offset of up to a second
    // applies to the losing animation.
    anim->SetTrigger(RandomTrigger(FailAnimationTriggers));
    // Losers side by side should not sob in step.
    anim->Update(Utils::CRandom::Range(0.0f, 1.0f));
  }
}

}  // namespace sky
