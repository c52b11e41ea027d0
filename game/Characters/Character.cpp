/*
 * Drives what a character shows and which state it is in. Awake finds the animator and ragdoll
 * that the other methods rely on, and Start measures the knockout stars against the head before
 * hiding them. Each frame CharacterUpdate first refreshes the looks in whatever state the game is,
 * then runs the race checks only while playing. SetState guards the changes of state and
 * translates them into animator triggers and the running flag.
 */
#include "game/Characters/Character.h"

#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/GameTime.h"
#include "Framework/Skins/UnlockableSkin.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TextMesh.h"
#include "game/Characters/RagdollController.h"
#include "game/Characters/StickFigureModel.h"
#include "game/Flow/GameManager.h"

namespace sky {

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

constexpr float STARS_TURN_SPEED = 180.0f;  // degrees per second

}  // namespace

// ---- life cycle ---------------------------------------------------------------------------------------

void Character::Awake() {
  animator = gameObject().GetComponentInChildren<sky::Animator>(true);
  ragdollController = gameObject().GetComponentInChildren<RagdollController>(true);
}

void Character::Start() {
  // Reset also runs directly below, so the character begins in a reset state without waiting for
  // the next Init event.
  EventManager::Listen<Events::Core::Init>(this, [this] { Reset(); });
  Reset();
  if (nameTransform) nameTransform->transform().SetRotation(sky::Quaternion::Identity());
  if (sky::GameObject* stars = knockoutStars.Get()) {
    sky::Transform* head = animator ? animator->GetBoneTransform(sky::HumanBone::HEAD) : nullptr;
    // Stores the height of the stars above the head rather than their world height: stars at 2.4
    // over a head at 1.9 give 0.5. CharacterUpdate adds this to the head's position later, so it
    // has to be measured here while both stand in their initial pose.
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

// Knockdowns are checked in the fixed step rather than in the frame update.
void Character::FixedUpdate() {
  CheckOtherCharactersKnockdown();
}

void Character::CharacterUpdate() {
  if (feedback_) feedback_->Update(GameTime::DeltaTime());
  // The collector is put back to its parent's origin every frame, whatever has moved it since.
  if (collector) collector->transform().SetLocalPosition(sky::Vector3::Zero());
  if (sky::Animator* anim = animator.Get()) anim->speed = GetAnimatorSpeed();
  if (collectiblesParent) collectiblesParent->transform().SetLocalRotation(sky::Quaternion::Identity());
  // A world rotation, unlike the stack's local one above: the name stays upright and unturned
  // while the figure turns beneath it.
  if (nameTransform) nameTransform->transform().SetRotation(sky::Quaternion::Identity());

  // The stars follow only in the RAGDOLLED state itself. Their offset is straight up in world
  // space, so they stay above the head even when the body lies on its side.
  if (knockoutStars && ragdollController &&
      ragdollController->ragdollState == RagdollController::RagdollState::RAGDOLLED) {
    sky::Transform& stars = knockoutStars->transform();
    if (sky::Transform* head = animator ? animator->GetBoneTransform(sky::HumanBone::HEAD) : nullptr)
      stars.SetPosition(head->position() + sky::Vector3{0, knockoutStarsY, 0});
    stars.Rotate({0, STARS_TURN_SPEED * sky::Time::deltaTime(), 0});
  }

  // From here on the checks can end a character's race, so they must not run in menus or after the
  // end.
  if (GameManager::CurrentState() != GameManager::State::PLAYING) return;
  CheckFallOff();
  // Comes after the fall check, so that a fall is handled before the object is switched off. A
  // character that has won stays active however low it is. The return skips the bridge check for
  // one that has just left.
  if (LeavesTheRaceBelowTheSea() && !won && transform().position().y < DEACTIVATE_Y) {
    gameObject().SetActive(false);
    return;
  }
  CheckAllBridgesBlocked();
}

// ---- looks and names ----------------------------------------------------------------------------------

void Character::SetName(const std::string& name) {
  // The name is kept even when there is no text to show it on.
  displayName = name;
  sky::Transform* text = nameTransform ? nameTransform->transform().Find("Text") : nullptr;
  if (sky::TextMesh* mesh = text != nullptr ? text->gameObject().GetComponent<sky::TextMesh>() : nullptr)
    mesh->text = name;
}

void Character::SetColor(const sky::Color& newColor) {
  // Stored before the model is looked up, so `color` is right even for a character without a
  // model.
  color = newColor;
  sky::Transform* model = transform().Find("Model");
  if (model == nullptr) return;
  if (auto* figure = model->gameObject().GetComponent<StickFigureModel>()) figure->SetColor(newColor);
}

// Replaces whatever hangs under the head bone's Headgear object. A null skin, or one without a
// template, just leaves the head bare; without a head bone or a Headgear object nothing changes.
void Character::SetHeadgearSkin(const UnlockableSkin* skin) {
  sky::Transform* head = animator ? animator->GetBoneTransform(sky::HumanBone::HEAD) : nullptr;
  sky::Transform* headgear = head != nullptr ? head->Find("Headgear") : nullptr;
  if (headgear == nullptr) return;
  // Walks a copy of the list, since changing the hierarchy inside the loop could otherwise
  // invalidate the iteration.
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

// ---- states -------------------------------------------------------------------------------------------

void Character::SetState(State nextState, bool force) {
  const auto value = static_cast<int32_t>(nextState);
  // An enum class can hold any value of its underlying type through a cast, so the range is
  // checked before the value is stored.
  if (value < static_cast<int32_t>(State::IDLE) || value > static_cast<int32_t>(State::NONE)) {
    sky::Log::Error("Character::SetState: nextState out of range (" + std::to_string(value) + ")", this);
    return;
  }
  // Asking for the present state does nothing, so callers may repeat a request every frame without
  // firing a trigger again.
  if (nextState == currentState) return;
  if (currentState == State::FALLING && !force) return;
  sky::Animator* anim = animator.Get();
  // Falling was entered by a trigger, so clearing or setting the running flag alone would not be
  // enough to leave it; a trigger is fired as well.
  if (currentState == State::FALLING) {
    if (anim != nullptr) {
      if (nextState == State::RUNNING) {
        anim->SetTrigger("run");
        // The run state leaves at once on !isRunning: the bool has to follow the trigger.
        anim->SetBool(IsRunning, true);
      } else {
        // Every forced state other than RUNNING goes through the reset trigger, with the flag
        // cleared so that the figure doesn't start running from there.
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
      // These two states are recorded without touching the animator: going from RUNNING to JUMPING
      // leaves the running flag set.
      case State::JUMPING:
      case State::NONE:
        break;
    }
  }
  // Reached without an animator too, so the logic that reads currentState doesn't depend on the
  // visuals.
  currentState = nextState;
}

// A character without a ragdoll controller counts as not ragdolled, so callers need no null check
// of their own.
bool Character::IsRagdolled() const {
  const RagdollController* ragdoll = ragdollController.Get();
  return ragdoll != nullptr && ragdoll->Ragdolled();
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

}  // namespace sky
