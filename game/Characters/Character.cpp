#include "game/Characters/Character.h"

#include <algorithm>
#include <limits>

#include "Framework/Core/CMath.h"
#include "Framework/Core/CRandom.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/GameTime.h"
#include "Framework/Progression/LevelManager.h"
#include "Framework/Skins/UnlockableSkin.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tweens.h"
#include "game/Blocks/Collectible.h"
#include "game/Bridges/CraftPiece.h"
#include "game/Bridges/CraftableBridge.h"
#include "game/Bridges/Ladder.h"
#include "game/Characters/RagdollController.h"
#include "game/Characters/Roster.h"
#include "game/Characters/StickFigureModel.h"
#include "game/Flow/GameManager.h"
#include "game/Islands/LevelPool.h"
#include "game/Islands/LevelStage.h"
#include "game/Islands/Podium.h"
#include "game/Looks/CharacterColorManager.h"
#include "game/Race/RaceState.h"

const std::array<const char*, 1> Character::CelebrateAnimationTriggers = {"celebrate1"};
const std::array<const char*, 1> Character::FailAnimationTriggers = {"cry"};

SKY_COMPONENT(Character, "Character") {
  fields.Add("nameTransform", &Character::nameTransform)
      .Add("knockoutStars", &Character::knockoutStars)
      .Add("collectiblesParent", &Character::collectiblesParent)
      .Add("collectiblesBackupParent", &Character::collectiblesBackupParent)
      .Add("bang", &Character::bang)
      .Add("boneLayer", &Character::boneLayer)
      .Add("craftLayer", &Character::craftLayer)
      .Add("splashParticle", &Character::splashParticle)
      .Add("collector", &Character::collector);
}

namespace {

constexpr float COLLECT_MOVE_DURATION = 0.2f;
constexpr int SPLASH_PARTICLES = 11;
constexpr float COLLECT_TRAIL_DURATION = 0.4f;
constexpr float BONUS_SPEND_DURATION = 0.05f;
constexpr float DOOR_PASS_DURATION = 0.2f;
constexpr sky::Vector3 DOOR_PASS_OFFSET{0, 0, 1};
constexpr float WIN_TURN_DELAY = 0.2f;
constexpr float WIN_TURN_DURATION = 0.2f;
constexpr float WIN_CELEBRATE_DELAY = 0.2f;
constexpr sky::Vector3 FACING_CAMERA{0, 180, 0};
constexpr float STARS_TURN_SPEED = 180.0f;  // degrees per second
constexpr float STARS_GROW_DURATION = 0.2f;
constexpr float PUSH_DURATION = 0.6f;
constexpr float MOVEMENT_RESUME_DELAY = 0.45f;
constexpr float EXPLODE_SIDEWAYS = 1.0f;
constexpr float EXPLODE_UP_MIN = 2.0f;
constexpr float EXPLODE_UP_MAX = 3.0f;
constexpr float EXPLODE_FORCE_MIN = 5.0f;
constexpr float EXPLODE_FORCE_MAX = 10.0f;
constexpr float EXPLODE_TORQUE = 360.0f;
// How far an animated figure's bones reach from its root, with room to spare.
constexpr float FIGURE_REACH = 1.5f;
constexpr float IS_ON_BRIDGE_BACK_OFFSET = 0.2f;
constexpr float IS_ON_BRIDGE_RAY_LENGTH = 3.0f;
// The ray starts this far above the feet, so that feet resting exactly on a piece still see it below.
constexpr float IS_ON_BRIDGE_RAY_LIFT = 0.05f;
constexpr float EXTRA_BLOCK_GAP = 0.05f;
constexpr float EXTRA_BLOCK_GROW_DURATION = 0.05f;
constexpr float EXTRA_BLOCK_GROW_INTERVAL = 0.02f;
constexpr int UNIT_SPHERE_TRIES = 32;

bool IsBonusLevel() {
  const LevelManager* levels = LevelManager::instance.Get();
  return levels != nullptr && levels->IsBonusLevel();
}

int StageCount() {
  return sky::RaceStageCount(sky::RaceState::Current());
}

float CollectibleHeight() {
  const sky::RaceState* race = sky::RaceState::Current();
  return race != nullptr ? race->collectibleHeight : sky::RaceState::DEFAULT_COLLECTIBLE_HEIGHT;
}

int PlayerProgress() {
  const sky::RaceState* race = sky::RaceState::Current();
  return race != nullptr ? sky::PlayerProgress(*race) : 0;
}

// A point drawn uniformly inside the unit ball (rejection from the cube around it).
sky::Vector3 RandomInsideUnitSphere() {
  for (int attempt = 0; attempt < UNIT_SPHERE_TRIES; ++attempt) {
    sky::Vector3 p{Utils::CRandom::Range(-1.0f, 1.0f), Utils::CRandom::Range(-1.0f, 1.0f),
                   Utils::CRandom::Range(-1.0f, 1.0f)};
    if (p.SqrMagnitude() <= 1) return p;
  }
  return sky::Vector3::Zero();  // 32 misses in a row: odds below 1e-10
}

template <size_t N>
const char* RandomTrigger(const std::array<const char*, N>& triggers) {
  return triggers[static_cast<size_t>(Utils::CRandom::Index(static_cast<int>(N)))];
}

// The stack's children, bottom first, as a copy: moving a block away changes the list.
std::vector<sky::Transform*> StackOf(const sky::Ref<sky::GameObject>& stack) {
  return stack ? stack->transform().children() : std::vector<sky::Transform*>{};
}

// Whether another figure of the level stands close enough to `self` for its bones to be within push
// reach: the bone query is only asked when one might be.
bool AnyoneWithinPushReach(const Character& self) {
  const sky::RaceState* race = sky::RaceState::Current();
  if (race == nullptr) return true;
  const std::vector<Character*> everybody = sky::Roster(*race);
  // Figures the level does not know of cannot be ruled out by their distance.
  if (std::find(everybody.begin(), everybody.end(), &self) == everybody.end()) return true;
  const sky::Vector3 feet = self.transform().position();
  for (const Character* other : everybody) {
    if (other == &self || !other->gameObject().activeInHierarchy()) continue;
    const sky::Vector3 offset = other->transform().position() - feet;
    const float horizontal = sky::Vector3{offset.x, 0, offset.z}.Magnitude();
    if (horizontal <= Character::PUSH_REACH_RADIUS + FIGURE_REACH &&
        offset.y >= -FIGURE_REACH - Character::PUSH_REACH_HEIGHT &&
        offset.y <= Character::PUSH_REACH_HEIGHT + FIGURE_REACH)
      return true;
  }
  return false;
}

}  // namespace

// ---- life cycle ---------------------------------------------------------------------------------------

void Character::Awake() {
  animator = gameObject().GetComponentInChildren<sky::Animator>(true);
  ragdollController = gameObject().GetComponentInChildren<RagdollController>(true);
}

void Character::Start() {
  EventManager::Listen<Events::Core::Init>(this, [this] { Reset(); });
  Reset();
  if (nameTransform) nameTransform->transform().SetRotation(sky::Quaternion::Identity());
  if (sky::GameObject* stars = knockoutStars.Get()) {
    sky::Transform* head = animator ? animator->GetBoneTransform(sky::HumanBone::HEAD) : nullptr;
    knockoutStarsY = stars->transform().position().y - (head != nullptr ? head->position().y : 0);
    knockoutStarsInitialScale = stars->transform().localScale().x;
    stars->SetActive(false);
  }
  if (sky::ParticleSystem* burst = bang.Get()) burst->Clear();
  if (sky::ParticleSystem* splash = splashParticle.Get()) {
    // Beside the stack, not in it: every child of the stack counts as a carried block.
    sky::Transform* holder = collectiblesParent ? collectiblesParent->transform().parent() : nullptr;
    splash->transform().SetParent(holder != nullptr ? holder : &transform(), false);
    splash->transform().SetLocalPosition(sky::Vector3::Zero());
  }
}

void Character::Update() {
  CharacterUpdate();
}

void Character::FixedUpdate() {
  CheckOtherCharactersKnockdown();
}

void Character::CharacterUpdate() {
  if (feedback_) feedback_->Update(GameTime::DeltaTime());
  if (collector) collector->transform().SetLocalPosition(sky::Vector3::Zero());
  if (sky::Animator* anim = animator.Get()) anim->speed = GetAnimatorSpeed();
  if (collectiblesParent) collectiblesParent->transform().SetLocalRotation(sky::Quaternion::Identity());
  if (nameTransform) nameTransform->transform().SetRotation(sky::Quaternion::Identity());

  if (knockoutStars && ragdollController &&
      ragdollController->ragdollState == RagdollController::RagdollState::RAGDOLLED) {
    sky::Transform& stars = knockoutStars->transform();
    if (sky::Transform* head = animator ? animator->GetBoneTransform(sky::HumanBone::HEAD) : nullptr)
      stars.SetPosition(head->position() + sky::Vector3{0, knockoutStarsY, 0});
    stars.Rotate({0, STARS_TURN_SPEED * sky::Time::deltaTime(), 0});
  }

  if (GameManager::CurrentState() != GameManager::State::PLAYING) return;
  CheckFallOff();
  if (LeavesTheRaceBelowTheSea() && !won && transform().position().y < DEACTIVATE_Y) {
    gameObject().SetActive(false);
    return;
  }
  CheckAllBridgesBlocked();
}

void Character::CheckFallOff() {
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
  const sky::RaceState* race = sky::RaceState::Current();
  if (race == nullptr) return;
  const LevelStage* next = sky::RaceStage(race, currentStage + 1);
  if (next == nullptr) return;
  int arrived = 0;
  for (const Character* character : sky::Roster(*race))
    if (character->currentStage >= currentStage + 1) ++arrived;
  if (arrived >= next->inputCraftablesCount) OnAllBridgesBlocked();
}

// ---- looks and names ----------------------------------------------------------------------------------

int Character::GetCollectiblesCount() const {
  return collectiblesParent ? collectiblesParent->transform().childCount() : 0;
}

void Character::SetName(const std::string& name) {
  Name = name;
  sky::Transform* text = nameTransform ? nameTransform->transform().Find("Text") : nullptr;
  if (sky::TextMesh* mesh = text != nullptr ? text->gameObject().GetComponent<sky::TextMesh>() : nullptr)
    mesh->text = name;
}

void Character::SetColor(const sky::Color& newColor) {
  color = newColor;
  sky::Transform* model = transform().Find("Model");
  if (model == nullptr) return;
  if (auto* figure = model->gameObject().GetComponent<StickFigureModel>()) figure->SetColor(newColor);
}

void Character::SetHeadgearSkin(const UnlockableSkin* skin) {
  sky::Transform* head = animator ? animator->GetBoneTransform(sky::HumanBone::HEAD) : nullptr;
  sky::Transform* headgear = head != nullptr ? head->Find("Headgear") : nullptr;
  if (headgear == nullptr) return;
  for (sky::Transform* child : std::vector<sky::Transform*>(headgear->children())) {
    // Out of sight at once; the object itself goes at the end of the frame.
    child->gameObject().SetActive(false);
    sky::GameObject::Destroy(&child->gameObject());
  }
  if (skin == nullptr || !skin->GetTemplate()) return;
  if (sky::Resources::Instantiate(skin->GetTemplate(), headgear) == nullptr)
    sky::Log::Warning("Character: the hat \"" + skin->GetId() + "\" could not be instantiated", this);
}

void Character::Reset() {
  if (sky::Animator* anim = animator.Get()) anim->SetTrigger("reset");
  currentStage = 0;
}

void Character::SetCollectorScale(float scale) {
  if (collector) collector->transform().SetLocalScale({scale, scale, scale});
}

// ---- blocks -------------------------------------------------------------------------------------------

void Character::Collect(Collectible& collectible) {
  if (IsRagdolled() || collectible.Collected || !collectible.CanBeCollected(color)) return;
  if (!collectiblesParent) return;
  if (feedback_) feedback_->OnCollected();
  if (IsBonusLevel()) {
    collectible.SetCollected(color, CharacterColorManager::BONUS);
  } else {
    collectible.SetCollected(color);
  }
  sky::Transform& block = collectible.transform();
  sky::Tweens::KillTweensOf(block);
  block.SetParent(&collectiblesParent->transform(), true);
  const int n = GetCollectiblesCount();
  const sky::Vector3 target{0, CollectibleHeight() * static_cast<float>(n - 1) * block.localScale().y, 0};
  sky::Ref<Character> self = this;
  sky::Ref<Collectible> landed = &collectible;
  sky::Tweens::LocalMove(block, target, COLLECT_MOVE_DURATION).OnComplete([self, landed] {
    Character* character = self.Get();
    Collectible* c = landed.Get();
    sky::ParticleSystem* splash = character != nullptr ? character->splashParticle.Get() : nullptr;
    if (splash == nullptr || c == nullptr) return;
    splash->transform().SetPosition(c->transform().position());
    splash->startColor = character->color;
    splash->Emit(SPLASH_PARTICLES);
  });
  sky::Tweens::LocalRotate(block, sky::Quaternion::Identity(), COLLECT_MOVE_DURATION);
  StartRoutine(collectible.ShowTrail(COLLECT_TRAIL_DURATION));
}

void Character::Craft(CraftPiece& craftPiece) {
  if (IsRagdolled()) return;
  const CraftableBridge* bridge = craftPiece.GetBridge();
  LevelStage* stage = GetCurrentStage();
  if (bridge == nullptr || stage == nullptr || sky::StageOfBridge(*bridge) != stage) return;
  if (craftPiece.color == color) {
    OnBuildingCapLifted();
    return;
  }
  if (GetCollectiblesCount() == 0) {
    OnCollectiblesFinished();
    return;
  }
  OnBuildingCapLifted();
  if (feedback_) feedback_->OnCrafted();
  const bool bonus = IsBonusLevel();
  if (bonus) {
    craftPiece.SetActive(color, CharacterColorManager::BONUS);
  } else {
    craftPiece.SetActive(color);
  }
  sky::Transform* top = collectiblesParent->transform().GetChild(GetCollectiblesCount() - 1);
  sky::Tweens::KillTweensOf(*top);
  sky::Transform* backup = collectiblesBackupParent ? &collectiblesBackupParent->transform() : &transform();
  top->SetParent(backup, true);
  auto* spent = top->gameObject().GetComponent<Collectible>();
  if (bonus) {
    sky::Tweens::Scale(*top, 0.0f, BONUS_SPEND_DURATION).SetEase(sky::Ease::InBack);
  } else if (spent != nullptr) {
    spent->Restore(stage->gameObject());
  } else {
    top->gameObject().SetActive(false);  // not a block: nothing to send home
  }
  if (GetCollectiblesCount() == 0) OnStackSpentOn(craftPiece.transform().position().y);
}

void Character::ExplodeCollectibles() {
  LevelStage* stage = GetCurrentStage();
  sky::Transform* ground = nullptr;
  if (stage != nullptr)
    ground = stage->collectiblesParent ? &stage->collectiblesParent->transform() : &stage->transform();
  else
    ground = transform().parent();  // past the last stage: the blocks fall where the character stands
  for (sky::Transform* block : StackOf(collectiblesParent)) {
    sky::Tweens::KillTweensOf(*block);
    block->SetParent(ground, true);
    auto* collectible = block->gameObject().GetComponent<Collectible>();
    if (collectible == nullptr) continue;
    collectible->SetPhysicsFree(true);
    sky::Rigidbody* body = collectible->rb.Get();
    if (body == nullptr) continue;
    const sky::Vector3 direction{Utils::CRandom::Range(-EXPLODE_SIDEWAYS, EXPLODE_SIDEWAYS),
                                 Utils::CRandom::Range(EXPLODE_UP_MIN, EXPLODE_UP_MAX),
                                 Utils::CRandom::Range(-EXPLODE_SIDEWAYS, EXPLODE_SIDEWAYS)};
    const float strength = Utils::CRandom::Range(EXPLODE_FORCE_MIN, EXPLODE_FORCE_MAX);
    body->AddForce(direction.Normalized() * strength, sky::ForceMode::Impulse);
    body->AddTorque(RandomInsideUnitSphere() * EXPLODE_TORQUE, sky::ForceMode::Impulse);
  }
}

void Character::AddExtraBlocks(int count, bool animate) {
  LevelPool* pool = LevelPool::instance.Get();
  if (count <= 0 || !collectiblesParent) return;
  if (pool == nullptr) {
    sky::Log::Warning("Character: no level pool; the extra blocks are not given", this);
    return;
  }
  sky::Transform& stack = collectiblesParent->transform();
  const int before = GetCollectiblesCount();
  float measuredHeight = -1;
  sky::Sequence grow;
  if (animate) grow = sky::Tweens::NewSequence();
  for (int i = 0; i < count; ++i) {
    sky::GameObject* object = pool->GetCollectibleBrickReusable(&stack);
    auto* block = object != nullptr ? object->GetComponent<Collectible>() : nullptr;
    if (block == nullptr) {
      sky::Log::Warning(
          "Character: the pool gave no reusable block; extra blocks stop at " + std::to_string(i), this);
      break;
    }
    block->SetTrailActive(false);
    block->SetSkin();
    block->canNotRestore = true;
    // Carried from the start: not collectable again, not a free body.
    block->SetCollected(block->Color);
    sky::Transform& t = object->transform();
    t.SetParent(&stack, false);
    t.SetLocalRotation(sky::Quaternion::Identity());
    float height = 0;
    if (animate) {
      height = CollectibleHeight() * static_cast<float>(GetCollectiblesCount() - 1);
    } else {
      if (measuredHeight < 0) measuredHeight = Utils::CMath::GetBounds(*object, false).size().y;
      // Counted from the bottom of the whole stack, so blocks already carried are not overlapped.
      height = (measuredHeight + EXTRA_BLOCK_GAP) * static_cast<float>(before + i);
    }
    t.SetLocalPosition({0, height * t.localScale().y, 0});
    if (animate) {
      const sky::Vector3 full = t.localScale();
      t.SetLocalScale(sky::Vector3::Zero());
      grow.Append(sky::Tweens::Scale(t, full, EXTRA_BLOCK_GROW_DURATION));
      grow.AppendInterval(EXTRA_BLOCK_GROW_INTERVAL);
    }
  }
}

// ---- bridges and stages -------------------------------------------------------------------------------

void Character::PassBridgeDoor(CraftableBridge& bridge) {
  LevelStage* stage = GetCurrentStage();
  if (stage == nullptr || sky::StageOfBridge(bridge) != stage || bridge.CompletedColor == color ||
      bridge.canReturn)
    return;
  if (feedback_) feedback_->OnDoorPassed();
  const bool bonus = IsBonusLevel();
  if (bonus) {
    bridge.SetCompleted(color, CharacterColorManager::BONUS);
  } else {
    bridge.SetCompleted(color);
  }
  if (bridge.IsLadderBridge())
    for (Ladder* ladder : stage->gameObject().GetComponentsInChildren<Ladder>(true))
      ladder->ActiveBlock();
  if (sky::Animator* anim = animator.Get()) anim->SetBool("isClimbing", false);
  controlable = false;
  bridgePassTween.Kill();
  sky::Ref<Character> self = this;
  bridgePassTween =
      sky::Tweens::Move(transform(), bridge.endPosition() + DOOR_PASS_OFFSET, DOOR_PASS_DURATION)
          .SetEase(sky::Ease::Linear)
          .OnComplete([self] {
            if (Character* c = self.Get()) c->controlable = true;
          });
  lastPassedBridge_ = &bridge;
  if (!bonus) stage->RemoveColor(color);
  ChangeStage(bridge.stageChangeCount, bridge.stageChangeCount > 0);
  if (currentStage < StageCount()) OnBridgeDoorPassed(bridge.endPosition());
}

void Character::ChangeStage(int addStageCount, bool showNextStageColor) {
  const int oldStage = currentStage;
  currentStage += addStageCount;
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

void Character::SetBridgePassed(int oldStage, int newStage) {
  if (IsBonusLevel()) return;
  const LevelStage* left =
      sky::RaceStage(sky::RaceState::Current(), oldStage == newStage ? oldStage : newStage - 1);
  if (left == nullptr) return;
  for (CraftableBridge* bridge : left->FindBridges())
    bridge->PlayerPassed = true;
}

LevelStage* Character::GetCurrentStage() const {
  return sky::RaceStage(sky::RaceState::Current(), currentStage);
}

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
  co_await sky::WaitSeconds(WIN_TURN_DURATION + WIN_CELEBRATE_DELAY);
  if (sky::Animator* anim = animator.Get()) anim->SetTrigger(RandomTrigger(CelebrateAnimationTriggers));
}

void Character::Rank(int rank, sky::Vector3 target) {
  ExplodeCollectibles();
  controlable = false;
  SetMovementComponentActive(false);
  if (RagdollController* ragdoll = ragdollController.Get()) ragdoll->SetRagdolled(false);
  transform().SetPositionAndRotation(target, sky::Quaternion::Euler(FACING_CAMERA));
  SetState(State::NONE);
  sky::Animator* anim = animator.Get();
  if (anim == nullptr) return;
  if (rank == 1) {
    anim->SetTrigger(RandomTrigger(CelebrateAnimationTriggers));
  } else {
    anim->SetTrigger(RandomTrigger(FailAnimationTriggers));
    // Losers side by side should not sob in step.
    anim->Update(Utils::CRandom::Range(0.0f, 1.0f));
  }
}

// ---- states -------------------------------------------------------------------------------------------

void Character::SetState(State nextState, bool force) {
  const auto value = static_cast<int32_t>(nextState);
  if (value < static_cast<int32_t>(State::IDLE) || value > static_cast<int32_t>(State::NONE)) {
    sky::Log::Error("Character::SetState: nextState out of range (" + std::to_string(value) + ")", this);
    return;
  }
  if (nextState == currentState) return;
  if (currentState == State::FALLING && !force) return;
  sky::Animator* anim = animator.Get();
  if (currentState == State::FALLING) {
    if (anim != nullptr) {
      if (nextState == State::RUNNING) {
        anim->SetTrigger("run");
        // The run state leaves at once on !isRunning: the bool has to follow the trigger.
        anim->SetBool(IsRunning, true);
      } else {
        anim->SetBool(IsRunning, false);
        anim->SetTrigger("reset");
      }
    }
  } else if (anim != nullptr) {
    switch (nextState) {
      case State::IDLE:
        anim->SetBool(IsRunning, false);
        break;
      case State::RUNNING:
        anim->SetBool(IsRunning, true);
        break;
      case State::FALLING:
        anim->SetTrigger("fall");
        break;
      case State::JUMPING:
      case State::NONE:
        break;
    }
  }
  currentState = nextState;
}

bool Character::IsRagdolled() const {
  const RagdollController* ragdoll = ragdollController.Get();
  return ragdoll != nullptr && ragdoll->Ragdolled();
}

// ---- knock-downs --------------------------------------------------------------------------------------

void Character::CheckOtherCharactersKnockdown() {
  const int carried = GetCollectiblesCount();
  // Nobody carries fewer than nothing; and a figure's bones never reach far from its root.
  if (carried == 0 || !AnyoneWithinPushReach(*this)) return;
  const sky::Vector3 feet = transform().position();
  std::vector<Character*> victims;
  std::vector<const Character*> seen;
  auto belongsToSeen = [&seen](const sky::Transform& bone) {
    for (const Character* character : seen)
      if (bone.IsChildOf(character->transform())) return true;
    return false;
  };
  for (sky::Collider* bone :
       sky::Physics::OverlapCapsule(feet, feet + sky::Vector3{0, PUSH_REACH_HEIGHT, 0}, PUSH_REACH_RADIUS,
                                    boneLayer, sky::QueryTriggerInteraction::Ignore)) {
    // Its own bones always overlap; each other figure is looked up once, not once per bone.
    if (bone->transform().IsChildOf(transform()) || belongsToSeen(bone->transform())) continue;
    Character* other = bone->gameObject().GetComponentInParent<Character>();
    if (other == nullptr || other == this) continue;
    seen.push_back(other);
    if (other->IsRagdolled() || other->GetCollectiblesCount() >= carried) continue;
    victims.push_back(other);
  }
  if (victims.empty()) return;
  // Nobody pushes on or right next to a bridge.
  if (sky::Physics::CheckSphere(feet, PUSH_BRIDGE_CHECK_RADIUS, craftLayer,
                                sky::QueryTriggerInteraction::Ignore))
    return;
  const float side = transform().InverseTransformPoint(victims.front()->transform().position()).x;
  Push(side >= 0 ? "pushRight" : "pushLeft");
  for (Character* victim : victims) {
    if (!victim->canBeKnocked) continue;
    victim->SetKnockDown(this, feet);
    if (feedback_) feedback_->OnKnock();
    CreateBang(victim->transform().position() + sky::Vector3{0, 2, -2});
  }
}

void Character::Push(const char* trigger) {
  if (isPushing) return;
  isPushing = true;
  if (sky::Animator* anim = animator.Get()) anim->SetTrigger(trigger);
  StartRoutine(PushRoutine());
}

sky::Routine Character::PushRoutine() {
  co_await sky::WaitRealSeconds(PUSH_DURATION / std::max(GetAnimatorSpeed(), 0.01f));
  isPushing = false;
}

void Character::CreateBang(sky::Vector3 position) {
  sky::ParticleSystem* burst = bang.Get();
  if (burst == nullptr) return;
  burst->transform().SetPosition(position);
  burst->Emit(1);
}

void Character::SetKnockDown(sky::Vector3 center) {
  SetKnockDown(nullptr, center);
}

void Character::SetKnockDown(Character* knocker, sky::Vector3 center) {
  if (!canBeKnocked && knocker != nullptr) return;
  if (feedback_) feedback_->OnKnock();
  if (knocker != nullptr) characterKnocker = knocker;
  KnockDownStack(knocker == nullptr, center);
  currentState = State::NONE;
  const RagdollController* ragdoll = ragdollController.Get();
  // Only the knock that throws the body gives it its push. An obstacle knocks whatever is within reach
  // every frame, and impulses added up over the few frames a body takes to fly out of reach would shoot
  // it into the sky.
  const bool standing =
      ragdoll != nullptr && ragdoll->ragdollState == RagdollController::RagdollState::ANIMATED;
  SetRagdolled(true);
  if (!standing) return;
  const sky::Vector3 impulse =
      (KnockDirection(center) * KNOCK_HORIZONTAL_IMPULSE + sky::Vector3{0, KNOCK_VERTICAL_IMPULSE, 0}) *
      KnockImpulseScale();
  for (const sky::Ref<sky::Rigidbody>& body : ragdoll->Bodies())
    if (sky::Rigidbody* rb = body.Get()) rb->AddForce(impulse, sky::ForceMode::Impulse);
}

void Character::KnockDownStack(bool withImpulse, sky::Vector3 center) {
  LevelStage* stage = GetCurrentStage();
  sky::Transform* ground = nullptr;
  if (stage != nullptr)
    ground = stage->collectiblesParent ? &stage->collectiblesParent->transform() : &stage->transform();
  else
    ground = transform().parent();
  const sky::Vector3 impulse =
      KnockDirection(center) * KNOCK_HORIZONTAL_IMPULSE + sky::Vector3{0, KNOCK_VERTICAL_IMPULSE, 0};
  for (sky::Transform* block : StackOf(collectiblesParent)) {
    sky::Tweens::KillTweensOf(*block);
    auto* collectible = block->gameObject().GetComponent<Collectible>();
    if (collectible != nullptr) collectible->SetPhysicsFree(true);
    block->SetParent(ground, true);
    if (collectible == nullptr) continue;
    collectible->SetFallen();
    if (!withImpulse) continue;
    if (sky::Rigidbody* body = collectible->rb.Get()) {
      body->AddForce(impulse, sky::ForceMode::Impulse);
      body->AddTorque(RandomInsideUnitSphere(), sky::ForceMode::Impulse);
    }
  }
}

sky::Vector3 Character::KnockDirection(sky::Vector3 center) const {
  sky::Vector3 away = transform().position() - center;
  away.y = 0;
  return away.Normalized();
}

void Character::SetRagdolled(bool ragdolled) {
  RagdollController* ragdoll = ragdollController.Get();
  if (!ragdolled || ragdoll == nullptr) return;
  if (ragdoll->ragdollState == RagdollController::RagdollState::ANIMATED) {
    SetMovementComponentActive(false);
    if (sky::GameObject* stars = knockoutStars.Get()) {
      sky::Tweens::KillTweensOf(stars->transform());
      stars->transform().SetLocalScale(sky::Vector3::Zero());
      stars->SetActive(true);
      sky::Tweens::Scale(stars->transform(), knockoutStarsInitialScale, STARS_GROW_DURATION)
          .SetEase(sky::Ease::Linear);
    }
  }
  ragdoll->SetRagdolledInternal(true);
}

void Character::OnRagdollFinished() {
  sky::GameObject* stars = knockoutStars.Get();
  if (stars == nullptr) return;
  sky::Tweens::KillTweensOf(stars->transform());
  sky::Ref<sky::GameObject> hidden = stars;
  sky::Tweens::Scale(stars->transform(), 0.0f, STARS_GROW_DURATION)
      .SetEase(sky::Ease::Linear)
      .OnComplete([hidden] {
        if (sky::GameObject* s = hidden.Get()) s->SetActive(false);
      });
}

void Character::StartMovementComponent() {
  StartRoutine(StartMovementRoutine());
}

sky::Routine Character::StartMovementRoutine() {
  co_await sky::WaitRealSeconds(MOVEMENT_RESUME_DELAY / std::max(GetAnimatorSpeed(), 0.01f));
  auto animated = [this] {
    const RagdollController* ragdoll = ragdollController.Get();
    return ragdoll == nullptr || ragdoll->ragdollState == RagdollController::RagdollState::ANIMATED;
  };
  // A winner has stopped for good.
  if (!animated() || won) co_return;
  // A scripted move (a gate pass) finishes first; a character put on the podium never moves again.
  co_await sky::WaitUntil([this, animated] { return controlable || !animated(); });
  if (animated()) SetMovementComponentActive(true);
}

// ---- reading ------------------------------------------------------------------------------------------

sky::Animator* Character::GetAnimator() const {
  return animator.Get();
}

RagdollController* Character::GetRagdollController() const {
  return ragdollController.Get();
}

Character* Character::GetKnocker() const {
  return characterKnocker.Get();
}
