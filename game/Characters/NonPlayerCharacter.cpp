#include "game/Characters/NonPlayerCharacter.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "Framework/Core/CRandom.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/GameTime.h"
#include "Framework/Skins/SkinsManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshLink.h"
#include "engine/tween/Tweens.h"
#include "game/Blocks/Collectible.h"
#include "game/Bridges/CraftableBridge.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Characters/Roster.h"
#include "game/Events/GameEvents.h"
#include "game/Flow/GameManager.h"
#include "game/Islands/LevelStage.h"
#include "game/Names/NameGenerator.h"

namespace sky {

SKY_COMPONENT(NonPlayerCharacter, "NonPlayerCharacter") {
  fields.Inherit<Character>();
}

namespace {

constexpr const char* HAT_SKIN_TYPE = "hat";
constexpr const char* IS_CLIMBING = "isClimbing";
constexpr const char* CLIMB_SPEED = "climbSpeed";
constexpr float CLIMB_UP = 1.0f;
constexpr float CLIMB_DOWN = -1.0f;

// A bridge climbed by a ladder carries a navigation link that takes agents up it.
bool HasNavigationLink(const CraftableBridge& bridge) {
  return bridge.gameObject().GetComponentInChildren<sky::NavMeshLink>(true) != nullptr;
}

}  // namespace

// ---- life cycle ---------------------------------------------------------------------------------------

void NonPlayerCharacter::Awake() {
  Character::Awake();
  if (!agent) agent = gameObject().GetComponent<sky::NavMeshAgent>();
}

void NonPlayerCharacter::Start() {
  Character::Start();
  EventManager::Listen<Events::Progression::Win>(this, [this] {
    if (sky::NavMeshAgent* navigation = agent.Get()) navigation->SetEnabled(false);
  });
  EventManager::Listen<sky::Events::Game::PlayerColorChange>(
      this, [this](const sky::Events::Game::PlayerColorChange& e) {
        // The player took this opponent's colour: the
        // opponent takes the player's old one.
        if (color == e.newColor) SetColor(e.oldColor);
      });
  // It waits at its spawn point until its start delay has run.
  if (sky::NavMeshAgent* navigation = agent.Get()) {
    navigation->SetEnabled(false);
    initialSpeed = navigation->speed;
  }
  SetName(NameGenerator::Generate());
  SetRandomHatSkin();
  playTime = 0;
  started = false;
  startDelay = Utils::CRandom::Range(MIN_START_DELAY, MAX_START_DELAY);
  bridgeDestination.Reset();
}

void NonPlayerCharacter::OnDestroy() {
  climbDownTween_.Kill();
  bridgePassTween.Kill();
}

void NonPlayerCharacter::SetRandomHatSkin() {
  SkinsManager* skins = SkinsManager::instance.Get();
  if (skins == nullptr) return;
  const int count = skins->GetSkinCount(HAT_SKIN_TYPE);
  if (count <= 0) return;
  SetHeadgearSkin(skins->GetSkin(HAT_SKIN_TYPE, Utils::CRandom::Index(count)));
}

// ---- every frame --------------------------------------------------------------------------------------

bool NonPlayerCharacter::MayAct() {
  if (GameManager::CurrentState() == GameManager::State::PLAYING) return true;
  // The race goes on while the fallen player looks at the fail screen.
  const sky::RaceState* race = sky::RaceState::Current();
  const PlayerCharacter* player = race != nullptr ? race->player.Get() : nullptr;
  return player != nullptr && player->HasFailed() && player->CanRevive();
}

void NonPlayerCharacter::Update() {
  CharacterUpdate();
  if (!gameObject().activeInHierarchy()) return;  // fell out of the world this frame
  if (!MayAct()) {
    // A ranked or knocked-out figure keeps its own pose.
    if (currentState != State::NONE) SetState(State::IDLE);
    return;
  }
  if (GameManager::CurrentState() != GameManager::State::PLAYING) {
    RaceOnChecks();
    if (!gameObject().activeInHierarchy()) return;
  }
  playTime += GameTime::DeltaTime();
  if (!started) {
    // Knocked over before its first step: it starts when it is back on its feet (the get-up enables it).
    if (playTime < startDelay || IsRagdolled()) return;
    started = true;
    if (sky::NavMeshAgent* navigation = agent.Get()) navigation->SetEnabled(true);
    SetState(State::RUNNING);
    ChooseDestination();
  }
  StandUpright();

  // Another colour took over the bridge it was heading for: the stage now suggests others.
  if (bridgeDestination && !IsRagdolled() && GetCurrentStage() != nullptr) {
    const std::vector<CraftableBridge*> candidates = CandidateBridges();
    if (std::find(candidates.begin(), candidates.end(), bridgeDestination.Get()) == candidates.end())
      HeadForBridge(GetDestinationBridge());
  }

  if (HeldUpOnTheWayUp()) OnCollectiblesFinished();

  const sky::NavMeshAgent* navigation = agent.Get();
  if (navigation == nullptr || !navigation->enabled() || navigation->pathPending()) return;
  if (sky::Vector3::Distance(transform().position(), destination) >= ARRIVAL_DISTANCE && !PathEndedShort())
    return;
  OnArrived();
}

// The base step looks for falls and full stages only while the level is played; an opponent racing on while
// the fallen player may come back still drops out when it falls and still stops before a full stage.
void NonPlayerCharacter::RaceOnChecks() {
  if (won) return;
  const float y = transform().position().y;
  if (!failed && y < FALL_OFF_Y) {
    failed = true;
    canRevive = true;
    if (LevelStage* stage = GetCurrentStage()) stage->RemoveColor(color);
  }
  if (y < DEACTIVATE_Y) {
    gameObject().SetActive(false);
    return;
  }
  if (failed) return;
  const sky::RaceState* race = sky::RaceState::Current();
  const LevelStage* next = sky::RaceStage(race, currentStage + 1);
  if (next == nullptr) return;
  int arrived = 0;
  for (const Character* character : sky::Roster(*race))
    if (character->CurrentStageIndex() > currentStage) ++arrived;
  if (arrived >= next->inputCraftablesCount) OnAllBridgesBlocked();
}

void NonPlayerCharacter::LateUpdate() {
  StandUpright();
}

void NonPlayerCharacter::StandUpright() {
  if (IsRagdolled() || won) return;
  if (isBridgeLadder && isOnBridge) {
    transform().SetRotation(sky::Quaternion::Identity());
    return;
  }
  transform().SetRotation(sky::Quaternion::Euler(0, transform().eulerAngles().y, 0));
}

// Held up on the way up a bridge (by someone coming down it, too narrow to pass, or by someone stopped
// ahead): it steps back down to let them by and decides again at the foot, where it still has its blocks.
bool NonPlayerCharacter::HeldUpOnTheWayUp() {
  const float y = transform().position().y;
  if (!isOnBridge || isReturningBridge || isBridgeLadder || !bridgeDestination || IsRagdolled()) {
    climbCheckTime_ = -1;
    return false;
  }
  // Progress is a rise of HELD_UP_RISE over the best height so far, so jostling in place does not count.
  if (climbCheckTime_ < 0 || y > climbCheckY_ + HELD_UP_RISE) {
    climbCheckTime_ = playTime;
    climbCheckY_ = y;
    return false;
  }
  if (playTime - climbCheckTime_ < HELD_UP_SECONDS) return false;
  climbCheckTime_ = -1;
  return true;
}

// The agent went as far as the mesh lets it towards a destination it cannot reach (a block just off the
// walkable area): waiting there would be waiting for ever.
bool NonPlayerCharacter::PathEndedShort() const {
  const sky::NavMeshAgent* navigation = agent.Get();
  if (navigation == nullptr || navigation->pathPending() || navigation->isOnOffMeshLink()) return false;
  return navigation->pathStatus() == sky::NavMeshPathStatus::Partial &&
         navigation->remainingDistance() <= PATH_END_DISTANCE;
}

void NonPlayerCharacter::OnArrived() {
  CraftableBridge* bridge = bridgeDestination.Get();
  if (bridge == nullptr) {
    if (isReturningBridge) {
      if (sky::Animator* anim = animator.Get()) anim->SetBool(IS_CLIMBING, false);
      isOnBridge = false;
      isReturningBridge = false;
      isBridgeLadder = false;
    }
    ChooseDestination();
    return;
  }
  const sky::Vector3 beyondGate = bridge->endPosition() + BRIDGE_END_OFFSET;
  if (isOnBridge) {
    // At the top of a ladder: on through the gate.
    if (isBridgeLadder && sky::Vector3::Distance(destination, beyondGate) > 0) {
      SetDestination(beyondGate);
      return;
    }
    // Past the top of a bridge whose gate did not let it through: look again rather than stand there.
    bridgeDestination.Reset();
    isOnBridge = false;
    isBridgeLadder = false;
    ChooseDestination();
    return;
  }
  isOnBridge = true;
  const sky::NavMeshLink* climb = HasNavigationLink(*bridge) ? bridge->EndLink() : nullptr;
  if (HasNavigationLink(*bridge) && climb == nullptr)
    sky::Log::Warning("NonPlayerCharacter: a ladder bridge without an end link is walked like stairs",
                      bridge);
  if (climb != nullptr) {
    isBridgeLadder = true;
    transform().SetRotation(sky::Quaternion::Identity());
    if (sky::Animator* anim = animator.Get()) {
      anim->SetBool(IS_CLIMBING, true);
      anim->SetFloat(CLIMB_SPEED, CLIMB_UP);
    }
    // The agent crosses the ladder's links on its own on the way to the top.
    SetDestination(climb->WorldData().start);
    return;
  }
  isBridgeLadder = false;
  SetDestination(beyondGate);
}

// ---- decisions ----------------------------------------------------------------------------------------

int NonPlayerCharacter::DrawGatherThreshold() {
  return Utils::CRandom::Range(MIN_GATHER_THRESHOLD, MAX_GATHER_THRESHOLD + 1);
}

void NonPlayerCharacter::ChooseDestination() {
  if (!MayAct()) return;
  ChooseDestination(DrawGatherThreshold());
}

void NonPlayerCharacter::ChooseDestination(int gatherThreshold) {
  if (!MayAct()) return;
  const int carried = GetCollectiblesCount();
  if (carried >= gatherThreshold) {
    HeadForBridge(GetDestinationBridge());
    return;
  }
  bridgeDestination.Reset();
  const LevelStage* stage = GetCurrentStage();
  const std::vector<Collectible*> blocks =
      stage != nullptr ? stage->GetColoredCollectibles(color) : std::vector<Collectible*>{};
  if (blocks.empty()) {
    // Nothing to pick up: it stands and looks again next frame.
    SetState(State::IDLE);
    destination = transform().position();
    if (sky::NavMeshAgent* navigation = agent.Get(); navigation != nullptr && navigation->enabled())
      navigation->ResetPath();
    return;
  }
  const Collectible* target = nullptr;
  if (carried > 0) {
    const sky::Vector3 here = transform().position();
    float nearest = std::numeric_limits<float>::infinity();
    for (const Collectible* block : blocks) {
      const float distance = sky::Vector3::Distance(here, block->transform().position());
      if (distance < nearest) {
        nearest = distance;
        target = block;
      }
    }
  } else {
    // Fresh starts scatter over the stage instead of all running for the same corner.
    target = Utils::CRandom::Random(blocks);
  }
  SetState(State::RUNNING);
  SetDestination(target->transform().position());
}

std::vector<CraftableBridge*> NonPlayerCharacter::CandidateBridges() const {
  const LevelStage* stage = GetCurrentStage();
  if (stage == nullptr) return {};
  std::vector<CraftableBridge*> candidates = stage->GetBestBridgesForColor(color, true);
  std::erase_if(candidates,
                [](const CraftableBridge* bridge) { return bridge == nullptr || bridge->canReturn; });
  return candidates;
}

CraftableBridge* NonPlayerCharacter::GetDestinationBridge() const {
  const std::vector<CraftableBridge*> candidates = CandidateBridges();
  if (candidates.empty()) return nullptr;
  return Utils::CRandom::Random(candidates);
}

void NonPlayerCharacter::HeadForBridge(CraftableBridge* bridge) {
  bridgeDestination = bridge;
  // Not on it yet: it climbs once it has reached the bridge's foot.
  isOnBridge = false;
  isBridgeLadder = false;
  if (bridge == nullptr) {
    // A stage without a way on: it waits where it is and decides again.
    SetState(State::IDLE);
    destination = transform().position();
    return;
  }
  SetState(State::RUNNING);
  SetDestination(bridge->transform().position());
}

void NonPlayerCharacter::SetDestination(sky::Vector3 position) {
  sky::NavMeshAgent* navigation = agent.Get();
  if (navigation == nullptr || !navigation->enabled()) return;
  destination = position;
  navigation->SetDestination(position);
}

void NonPlayerCharacter::ResetDestination() {
  if (failed) return;
  bridgeDestination.Reset();
  isOnBridge = false;
  isReturningBridge = false;
  isBridgeLadder = false;
  ChooseDestination();
  if (sky::NavMeshAgent* navigation = agent.Get()) navigation->updateRotation = true;
}

// ---- Character overrides ------------------------------------------------------------------------------

float NonPlayerCharacter::GetAnimatorSpeed() const {
  const sky::NavMeshAgent* navigation = agent.Get();
  if (navigation == nullptr || initialSpeed <= 0) return 1;
  return navigation->speed / initialSpeed;
}

void NonPlayerCharacter::OnCollectiblesFinished() {
  CraftableBridge* bridge = bridgeDestination.Get();
  isReturningBridge = true;
  bridgeDestination.Reset();
  if (sky::Animator* anim = animator.Get()) anim->SetFloat(CLIMB_SPEED, CLIMB_DOWN);
  if (bridge == nullptr) return;
  const sky::Vector3 foot = bridge->transform().position();
  const sky::NavMeshAgent* navigation = agent.Get();
  if (isBridgeLadder && navigation != nullptr && navigation->isOnOffMeshLink()) {
    ClimbDownLadder(foot);
    return;
  }
  SetDestination(foot);
}

void NonPlayerCharacter::ClimbDownLadder(sky::Vector3 foot) {
  sky::NavMeshAgent* navigation = agent.Get();
  if (navigation == nullptr) return;
  // An agent crossing a link finishes it; that would take it up rungs it has not paid for.
  navigation->SetEnabled(false);
  destination = foot;
  climbingDown_ = true;
  climbDownTween_.Kill();
  const float speed = std::max(navigation->speed, 0.1f);
  const float duration = sky::Vector3::Distance(transform().position(), foot) / speed;
  sky::Ref<NonPlayerCharacter> self = this;
  climbDownTween_ =
      sky::Tweens::Move(transform(), foot, duration).SetEase(sky::Ease::Linear).OnComplete([self, foot] {
        NonPlayerCharacter* opponent = self.Get();
        if (opponent == nullptr) return;
        opponent->climbingDown_ = false;
        // The race may have ended, or a knock taken over, while it climbed down.
        if (opponent->won || opponent->failed || opponent->IsRagdolled() || !MayAct()) return;
        if (sky::NavMeshAgent* a = opponent->agent.Get()) a->SetEnabled(true);
        opponent->SetDestination(foot);
      });
}

void NonPlayerCharacter::OnBridgeDoorPassed(sky::Vector3 position) {
  (void)position;
  bridgeDestination.Reset();
  isOnBridge = false;
  isReturningBridge = false;
  isBridgeLadder = false;
  if (currentStage < sky::RaceStageCount(sky::RaceState::Current())) ChooseDestination();
}

void NonPlayerCharacter::OnAllBridgesBlocked() {
  SetState(State::IDLE);
  SetMovementComponentActive(false);
}

void NonPlayerCharacter::SetMovementComponentActive(bool active) {
  sky::NavMeshAgent* navigation = agent.Get();
  if (navigation == nullptr) return;
  if (!active) {
    navigation->SetEnabled(false);
    return;
  }
  // Past the podium or out of the race it stays where it stands.
  if (won || failed) return;
  climbDownTween_.Kill();
  climbingDown_ = false;
  navigation->SetEnabled(true);
  ResetDestination();
}

void NonPlayerCharacter::MultiplySpeed(float factor) {
  sky::NavMeshAgent* navigation = agent.Get();
  if (navigation == nullptr) return;
  navigation->speed = factor < 0 ? initialSpeed : navigation->speed * factor;
}

}  // namespace sky
