/*
 * Turns a player's first touch into a jump: it looks up the landing point from its own transform,
 * changes the player's stage, starts the jump and triggers the pad's animation if there is an
 * Animator.
 */
#include "game/Props/Trampoline.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "game/Characters/PlayerCharacter.h"

namespace sky {

SKY_COMPONENT(Trampoline, "Trampoline") {
  fields.Add("stageChangeCount", &Trampoline::stageChangeCount);
}

void Trampoline::OnTriggerEnter(sky::Collider& other) {
  if (used) return;
  auto* jumper = other.gameObject().GetComponent<PlayerCharacter>();
  if (jumper == nullptr) return;
  sky::Transform* land = transform().Find(LAND_POINT);
  if (land == nullptr) {
    sky::Log::Warning("Trampoline: no \"LandPoint\"; it throws nobody", this);
    return;
  }
  // Set only once a landing point is found, so a touch that throws nobody does not use the
  // trampoline up.
  used = true;
  jumper->ChangeStage(stageChangeCount, true);
  jumper->Jump(land->position());
  if (auto* animator = gameObject().GetComponent<sky::Animator>()) animator->SetTrigger(BOUNCE_TRIGGER);
}

}  // namespace sky
