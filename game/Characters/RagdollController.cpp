#include "game/Characters/RagdollController.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/physics/Rigidbody.h"
#include "game/Characters/Character.h"

SKY_COMPONENT(RagdollController, "RagdollController") {}

void RagdollController::Awake() {
  if (!animator) animator = gameObject().GetComponentInChildren<sky::Animator>(true);
  if (!character) character = gameObject().GetComponentInParent<Character>();
}

void RagdollController::SetKinematic(bool kinematic) {
  sky::Transform* hips = animator ? animator->GetBoneTransform(sky::HumanBone::HIPS) : nullptr;
  if (hips == nullptr) return;
  for (sky::Rigidbody* body : hips->gameObject().GetComponentsInChildren<sky::Rigidbody>(true))
    body->SetIsKinematic(kinematic);
}

float RagdollController::HipsSpeed() const {
  sky::Transform* hips = animator ? animator->GetBoneTransform(sky::HumanBone::HIPS) : nullptr;
  const sky::Rigidbody* body = hips != nullptr ? hips->gameObject().GetComponent<sky::Rigidbody>() : nullptr;
  return body != nullptr ? body->velocity().Magnitude() : 0.0f;
}

void RagdollController::SetRagdolled(bool ragdolled) {
  if (ragdolled) {
    if (ragdollState != RagdollState::ANIMATED) return;
    SetKinematic(false);
    if (sky::Animator* anim = animator.Get()) anim->SetEnabled(false);
    ragdollState = RagdollState::RAGDOLLED;
    return;
  }
  if (ragdollState != RagdollState::RAGDOLLED) return;
  SetKinematic(true);
  ragdollingEndTime_ = sky::Time::time();
  sky::Animator* anim = animator.Get();
  if (anim != nullptr) {
    anim->SetEnabled(true);
    sky::Transform* hips = anim->GetBoneTransform(sky::HumanBone::HIPS);
    // Lying face up the hips' forward axis points at the sky.
    const bool onBack = hips != nullptr && hips->forward().y > 0;
    anim->SetTrigger(onBack ? "getUpFromBack" : "getUpFromBelly");
  }
  // The figure has no pose to blend from yet: it is animated again at once and resumes after its delay.
  ragdollState = RagdollState::ANIMATED;
  if (Character* owner = character.Get()) {
    owner->OnRagdollFinished();
    StartMovementComponent();
  }
}

void RagdollController::SetRagdolledInternal(bool force) {
  (void)force;  // every knock forces the ragdoll; the flag stays for callers that name it
  StartRoutine(RagdollRoutine());
}

sky::Routine RagdollController::RagdollRoutine() {
  SetRagdolled(true);
  co_await sky::WaitPhysicsStep();
  float knockedOut = 0;
  // Bounded by MAX_KNOCKOUT_TIME: the loop ends after at most that many seconds of physics steps.
  while (true) {
    if ((HipsSpeed() <= STAND_UP_MAX_VELOCITY && knockedOut >= MIN_KNOCKOUT_TIME) ||
        knockedOut >= MAX_KNOCKOUT_TIME) {
      const Character* owner = character.Get();
      if (owner == nullptr || !owner->failed) StartRoutine(GetUpRoutine());
      co_return;
    }
    knockedOut += sky::Time::fixedDeltaTime();
    co_await sky::WaitPhysicsStep();
  }
}

sky::Routine RagdollController::GetUpRoutine() {
  SetRagdolled(false);
  Character* owner = character.Get();
  if (owner == nullptr) co_return;
  owner->canBeKnocked = false;
  co_await sky::WaitSeconds(owner->GetKnockdownInterval());
  if (Character* stillThere = character.Get()) stillThere->canBeKnocked = true;
}

void RagdollController::StartMovementComponent() {
  if (Character* owner = character.Get()) owner->StartMovementComponent();
}
