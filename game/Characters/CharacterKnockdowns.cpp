#include "game/Characters/Character.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "game/Blocks/Collectible.h"
#include "game/Bridges/CraftableBridge.h"
#include "game/Characters/CharacterDetail.h"
#include "game/Characters/RagdollController.h"
#include "game/Characters/Roster.h"
#include "game/Islands/LevelStage.h"
#include "game/Race/RaceState.h"

namespace sky {

namespace {

constexpr float STARS_GROW_DURATION = 0.2f;
constexpr float PUSH_DURATION = 0.6f;
constexpr float MOVEMENT_RESUME_DELAY = 0.45f;
// How far an animated figure's bones reach from its root, with room to spare.
constexpr float FIGURE_REACH = 1.5f;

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
  for (sky::Transform* block : sky::detail::StackOf(collectiblesParent)) {
    sky::Tweens::KillTweensOf(*block);
    auto* collectible = block->gameObject().GetComponent<Collectible>();
    if (collectible != nullptr) collectible->SetPhysicsFree(true);
    block->SetParent(ground, true);
    if (collectible == nullptr) continue;
    collectible->SetFallen();
    if (!withImpulse) continue;
    if (sky::Rigidbody* body = collectible->rb.Get()) {
      body->AddForce(impulse, sky::ForceMode::Impulse);
      body->AddTorque(sky::detail::RandomInsideUnitSphere(), sky::ForceMode::Impulse);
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
  co_await sky::WaitUntil([this, animated] { return controllable || !animated(); });
  if (animated()) SetMovementComponentActive(true);
}

}  // namespace sky
