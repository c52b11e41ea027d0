#include "game/Characters/CharacterCollector.h"

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "game/Blocks/Collectible.h"
#include "game/Characters/Character.h"
#include "game/Pickups/KeyController.h"
#include "game/Pickups/PowerUp.h"

namespace sky {

SKY_COMPONENT(CharacterCollector, "CharacterCollector") {}

void CharacterCollector::Start() {
  character = gameObject().GetComponentInParent<Character>();
}

// Enter and stay are the same: a block that becomes collectable while it is touched is picked up without
// having to leave and come back.
void CharacterCollector::OnTriggerEnter(sky::Collider& other) {
  Touch(other);
}
void CharacterCollector::OnTriggerStay(sky::Collider& other) {
  Touch(other);
}

void CharacterCollector::Touch(sky::Collider& other) {
  Character* owner = character.Get();
  if (owner == nullptr) return;
  // A block's trigger sits on its model, below the Collectible.
  if (Collectible* collectible = other.gameObject().GetComponentInParent<Collectible>()) {
    owner->Collect(*collectible);
  } else if (PowerUp* powerUp = other.gameObject().GetComponentInParent<PowerUp>()) {
    owner->CollectPowerUp(*powerUp);
  } else if (KeyController* key = other.gameObject().GetComponentInParent<KeyController>()) {
    if (!key->collected) owner->OnKeyTouched(*key);
  }
}

}  // namespace sky
