#include "game/Characters/RagdollController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/Characters/Character.h"

namespace sky {

SKY_COMPONENT(NotBodyPart, "NotBodyPart") {}

SKY_COMPONENT(RagdollController, "RagdollController") {}

namespace {

// Below these the root counts as not moved by anyone else (float noise of reading back world poses).
constexpr float ROOT_MOVE_TOLERANCE = 1e-4f;
constexpr float ROOT_TURN_TOLERANCE = 0.01f;  // degrees
// A figure curled up tighter than this has no clear lengthwise direction to turn the root to.
constexpr float MIN_BODY_DIRECTION = 0.2f;
constexpr float KNOCKOUT_TIME_SLACK = 1e-4f;  // seconds
// Animator speeds at or below zero would stretch the blend for ever.
constexpr float MIN_ANIMATOR_SPEED = 0.01f;

sky::Vector3 Horizontal(sky::Vector3 v) {
  return {v.x, 0, v.z};
}

bool IsPartOf(const sky::Collider& collider, const sky::Transform& root) {
  return collider.transform().IsChildOf(root);
}

}  // namespace

// ---- life cycle ---------------------------------------------------------------------------------------

void RagdollController::Awake() {
  if (!animator) animator = gameObject().GetComponentInChildren<sky::Animator>(true);
  if (!character) character = gameObject().GetComponentInParent<Character>();
}

void RagdollController::Start() {
  EnsureSkeleton();
}

void RagdollController::EnsureSkeleton() {
  if (started_) return;
  started_ = true;
  if (!character) character = gameObject().GetComponentInParent<Character>();
  GatherSkeleton();
  SetKinematic(true);
  lastPosition = transform().position();
  movement = sky::Vector3::Zero();
}

void RagdollController::GatherSkeleton() {
  bodyParts.clear();
  bodies_.clear();
  sky::Transform* hips = HipsBone();
  if (hips == nullptr) {
    sky::Log::Warning("RagdollController: no hips bone; the character cannot go limp", this);
    return;
  }
  rootLocalPosition = hips->localPosition();
  rootLocalPosition.y = 0;
  // Depth first, parents before children: the blend turns each part after the one it hangs from.
  std::vector<sky::Transform*> pending{hips};
  while (!pending.empty()) {
    sky::Transform* part = pending.back();
    pending.pop_back();
    sky::GameObject& object = part->gameObject();
    if (object.GetComponent<NotBodyPart>() != nullptr) continue;
    bodyParts.push_back({&object, {}, {}});
    if (auto* body = object.GetComponent<sky::Rigidbody>()) bodies_.emplace_back(body);
    const std::vector<sky::Transform*>& children = part->children();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
      pending.push_back(*child);
  }
}

sky::Transform* RagdollController::HipsBone() const {
  sky::Animator* anim = animator.Get();
  return anim != nullptr ? anim->GetBoneTransform(sky::HumanBone::HIPS) : nullptr;
}

float RagdollController::AnimatorSpeed() const {
  const sky::Animator* anim = animator.Get();
  return std::max(anim != nullptr ? anim->speed : 1.0f, MIN_ANIMATOR_SPEED);
}

void RagdollController::SetKinematic(bool value) {
  for (const sky::Ref<sky::Rigidbody>& body : bodies_)
    if (sky::Rigidbody* rb = body.Get()) rb->SetIsKinematic(value);
}

float RagdollController::HipsSpeed() const {
  const sky::Rigidbody* hips = bodies_.empty() ? nullptr : bodies_.front().Get();
  return hips != nullptr ? hips->velocity().Magnitude() : 0.0f;
}

// ---- going limp and getting up ------------------------------------------------------------------------

void RagdollController::SetRagdolled(bool ragdolled) {
  if (ragdolled) {
    if (ragdollState != RagdollState::ANIMATED) return;
    EnsureSkeleton();  // knocked before its first frame: the skeleton is there already
    SetKinematic(false);
    if (sky::Animator* anim = animator.Get()) anim->SetEnabled(false);
    ragdollToAnimationYTween.Kill();
    ragdollState = RagdollState::RAGDOLLED;
    return;
  }
  if (ragdollState != RagdollState::RAGDOLLED) return;
  if (sky::Rigidbody* hips = bodies_.empty() ? nullptr : bodies_.front().Get())
    hips->SetConstraints(sky::RigidbodyConstraints::None);
  SetKinematic(true);
  ragdollingEndTime = sky::Time::time();
  sky::Animator* anim = animator.Get();
  if (anim != nullptr) anim->SetEnabled(true);
  ragdollState = RagdollState::BLEND_TO_ANIM;
  StoreRagdollPose();
  if (anim != nullptr) {
    sky::Transform* hips = HipsBone();
    // Lying face up, the hips' forward axis points at the sky.
    const bool onBack = hips != nullptr && hips->forward().y > 0;
    anim->SetTrigger(onBack ? "getUpFromBack" : "getUpFromBelly");
  }
  firstBlendFrame_ = true;
  rootPlacedByOthers_ = false;
  RememberRootPose();
  if (Character* owner = character.Get()) owner->OnRagdollFinished();
}

void RagdollController::StoreRagdollPose() {
  for (BodyPart& part : bodyParts) {
    const sky::GameObject* object = part.transform.Get();
    if (object == nullptr) continue;
    part.storedPosition = object->transform().position();
    part.storedRotation = object->transform().rotation();
  }
  sky::Animator* anim = animator.Get();
  if (anim == nullptr) return;
  if (const sky::Transform* hips = anim->GetBoneTransform(sky::HumanBone::HIPS))
    ragdolledHipPosition = hips->position();
  if (const sky::Transform* head = anim->GetBoneTransform(sky::HumanBone::HEAD))
    ragdolledHeadPosition = head->position();
  const sky::Transform* leftToes = anim->GetBoneTransform(sky::HumanBone::LEFT_TOES);
  const sky::Transform* rightToes = anim->GetBoneTransform(sky::HumanBone::RIGHT_TOES);
  if (leftToes != nullptr && rightToes != nullptr)
    ragdolledFeetPosition = (leftToes->position() + rightToes->position()) * 0.5f;
}

void RagdollController::SetRagdolledInternal(bool force) {
  (void)force;  // every knock forces the ragdoll; the flag stays for callers that name it
  StartRoutine(RagdollRoutine());
}

sky::Routine RagdollController::RagdollRoutine() {
  SetRagdolled(true);
  co_await sky::WaitPhysicsStep();
  float knockedOut = 0;
  // Ends within MAX_KNOCKOUT_TIME of physics steps: the timer grows by one step per pass.
  while (ragdollState == RagdollState::RAGDOLLED) {
    // Compared with a little slack: a sum of 0.02 s steps falls just short of 0.1 s in floats.
    const float elapsed = knockedOut + KNOCKOUT_TIME_SLACK;
    if ((HipsSpeed() <= STAND_UP_MAX_VELOCITY && elapsed >= MIN_KNOCKOUT_TIME) ||
        elapsed >= MAX_KNOCKOUT_TIME) {
      const Character* owner = character.Get();
      // A character falling off the world stays limp: it is out of the race.
      if (owner == nullptr || !owner->HasFailed()) DeactivateRagdollInternal();
      co_return;
    }
    knockedOut += sky::Time::fixedDeltaTime();
    co_await sky::WaitPhysicsStep();
  }
  // Another knock's routine got the body up already; this one has nothing left to do.
}

void RagdollController::DeactivateRagdollInternal() {
  StartRoutine(GetUpRoutine());
}

sky::Routine RagdollController::GetUpRoutine() {
  SetRagdolled(false);
  Character* owner = character.Get();
  if (owner == nullptr) co_return;
  const uint32_t generation = ++immunityGeneration_;
  owner->SetCanBeKnocked(false);
  co_await sky::WaitSeconds(owner->GetKnockdownInterval());
  if (generation != immunityGeneration_) co_return;  // a later get-up runs its own immunity
  if (Character* stillThere = character.Get()) stillThere->SetCanBeKnocked(true);
}

void RagdollController::StartMovementComponent() {
  if (Character* owner = character.Get()) owner->StartMovementComponent();
}

// ---- per physics step ---------------------------------------------------------------------------------

void RagdollController::FixedUpdate() {
  if (ragdollState == RagdollState::RAGDOLLED) FollowHips();
  const sky::Vector3 position = transform().position();
  movement = position - lastPosition;
  lastPosition = position;
}

void RagdollController::FollowHips() {
  sky::Transform* hips = HipsBone();
  if (hips == nullptr) return;
  sky::Transform& root = transform();
  const sky::Vector3 hipsWorld = hips->position();
  // The figure's own object sits at the root; only the hips stray from it while the body flies.
  sky::Transform* figure = hips->parent();
  if (figure != nullptr && figure != &root && figure->IsChildOf(root))
    figure->SetLocalPosition(sky::Vector3::Zero());
  hips->SetLocalPosition(rootLocalPosition);
  // Moving the root carries the hips (and everything under them) back onto the point they flew to.
  root.SetPosition(root.position() + (hipsWorld - hips->position()));
}

// ---- the blend back into animation ---------------------------------------------------------------------

void RagdollController::LateUpdate() {
  if (ragdollState != RagdollState::BLEND_TO_ANIM) return;
  FollowExternalRootMove();
  if (firstBlendFrame_) {
    firstBlendFrame_ = false;
    if (!rootPlacedByOthers_) PlaceRootUnderBody();
  }
  const float blendTime = RAGDOLL_TO_MECANIM_BLEND_TIME / AnimatorSpeed();
  const float ragdollWeight =
      sky::Mathf::Clamp01(1.0f - (sky::Time::time() - ragdollingEndTime) / std::max(blendTime, 1e-6f));
  BlendBodyParts(ragdollWeight);
  if (!rootPlacedByOthers_ && !ragdollToAnimationYTween.IsActive()) CorrectRootHeight();
  RememberRootPose();
  if (ragdollWeight > 0) return;
  ragdollState = RagdollState::ANIMATED;
  StartMovementComponent();
}

void RagdollController::PlaceRootUnderBody() {
  sky::Animator* anim = animator.Get();
  sky::Transform* hips = HipsBone();
  if (anim == nullptr || hips == nullptr) return;
  sky::Transform& root = transform();

  // Turn about the vertical so that the get-up clip lies the way the body lies (head to feet); otherwise
  // the blend would swing the whole figure round.
  const sky::Transform* head = anim->GetBoneTransform(sky::HumanBone::HEAD);
  const sky::Transform* leftToes = anim->GetBoneTransform(sky::HumanBone::LEFT_TOES);
  const sky::Transform* rightToes = anim->GetBoneTransform(sky::HumanBone::RIGHT_TOES);
  if (head != nullptr && leftToes != nullptr && rightToes != nullptr) {
    const sky::Vector3 animatedFeet = (leftToes->position() + rightToes->position()) * 0.5f;
    const sky::Vector3 animatedDirection = Horizontal(head->position() - animatedFeet);
    const sky::Vector3 ragdollDirection = Horizontal(ragdolledHeadPosition - ragdolledFeetPosition);
    if (animatedDirection.Magnitude() > MIN_BODY_DIRECTION &&
        ragdollDirection.Magnitude() > MIN_BODY_DIRECTION) {
      const float turn = sky::Vector3::SignedAngle(animatedDirection, ragdollDirection, sky::Vector3::Up());
      root.SetRotation(sky::Quaternion::AngleAxis(turn, sky::Vector3::Up()) * root.rotation());
    }
  }

  // Under the body, on whatever it lies on. The ray starts at the height the hips lay at, which is above
  // the floor however the clip holds them: a ray starting inside the floor would not see it.
  const sky::Vector3 origin = root.position() + (ragdolledHipPosition - hips->position());
  const sky::Vector3 rayStart{origin.x, std::max(origin.y, ragdolledHipPosition.y), origin.z};
  float height = 0;
  for (const sky::RaycastHit& hit :
       sky::Physics::RaycastAll(rayStart, sky::Vector3::Down(), sky::Physics::MAX_DISTANCE,
                                sky::LayerMask::All(), sky::QueryTriggerInteraction::Ignore)) {
    if (hit.collider == nullptr || IsPartOf(*hit.collider, root)) continue;
    height = std::max(height, hit.point.y);
  }
  root.SetPosition({origin.x, height, origin.z});
}

void RagdollController::BlendBodyParts(float ragdollWeight) {
  const sky::Transform* hips = HipsBone();
  for (const BodyPart& part : bodyParts) {
    sky::GameObject* object = part.transform.Get();
    if (object == nullptr) continue;
    sky::Transform& t = object->transform();
    if (&t == hips) t.SetPosition(sky::Vector3::Lerp(t.position(), part.storedPosition, ragdollWeight));
    t.SetRotation(sky::Quaternion::Slerp(t.rotation(), part.storedRotation, ragdollWeight));
  }
}

void RagdollController::CorrectRootHeight() {
  sky::Transform& root = transform();
  const sky::Vector3 position = root.position();
  sky::LayerMask floor = sky::LayerMask::Only(sky::PhysicsLayers::NameToLayer("Ground"));
  // A figure that came down on a staircase stands on its step, not on the island under the bridge.
  if (const Character* owner = character.Get()) floor = floor | owner->craftLayer;
  sky::RaycastHit hit;
  if (!sky::Physics::Raycast(position + sky::Vector3{0, GROUND_RAY_LIFT, 0}, sky::Vector3::Down(), hit,
                             GROUND_RAY_LENGTH, floor, sky::QueryTriggerInteraction::Ignore))
    return;  // nothing underneath: no floor to stand it on, it stays where it is
  sky::Ref<RagdollController> self = this;
  ragdollToAnimationYTween = sky::Tweens::To(
                                 &gameObject(),
                                 [self] {
                                   const RagdollController* controller = self.Get();
                                   return controller != nullptr ? controller->transform().position().y : 0.0f;
                                 },
                                 [self](float y) {
                                   RagdollController* controller = self.Get();
                                   if (controller == nullptr) return;
                                   sky::Transform& t = controller->transform();
                                   const sky::Vector3 p = t.position();
                                   t.SetPosition({p.x, y, p.z});
                                   controller->RememberRootPose();
                                 },
                                 hit.point.y, RAGDOLL_TO_MECANIM_BLEND_TIME / AnimatorSpeed())
                                 .SetEase(sky::Ease::Linear)
                                 .OnComplete([self] {
                                   if (RagdollController* controller = self.Get())
                                     controller->ragdollToAnimationYTween = {};
                                 });
}

void RagdollController::FollowExternalRootMove() {
  const sky::Transform& root = transform();
  const sky::Vector3 position = root.position();
  const sky::Quaternion rotation = root.rotation();
  const bool moved = sky::Vector3::Distance(position, expectedRootPosition_) > ROOT_MOVE_TOLERANCE ||
                     sky::Quaternion::Angle(rotation, expectedRootRotation_) > ROOT_TURN_TOLERANCE;
  if (!moved) return;
  const sky::Quaternion turn = rotation * sky::Quaternion::Inverse(expectedRootRotation_);
  auto carry = [&](sky::Vector3 point) { return position + turn * (point - expectedRootPosition_); };
  for (BodyPart& part : bodyParts) {
    part.storedPosition = carry(part.storedPosition);
    part.storedRotation = turn * part.storedRotation;
  }
  ragdolledHipPosition = carry(ragdolledHipPosition);
  ragdolledHeadPosition = carry(ragdolledHeadPosition);
  ragdolledFeetPosition = carry(ragdolledFeetPosition);
  ragdollToAnimationYTween.Kill();
  rootPlacedByOthers_ = true;
  RememberRootPose();
}

void RagdollController::RememberRootPose() {
  expectedRootPosition_ = transform().position();
  expectedRootRotation_ = transform().rotation();
}

}  // namespace sky
