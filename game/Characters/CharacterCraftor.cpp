#include "game/Characters/CharacterCraftor.h"

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "game/Bridges/CraftPiece.h"
#include "game/Bridges/CraftableBridge.h"
#include "game/Characters/Character.h"

namespace sky {

SKY_COMPONENT(CharacterCraftor, "CharacterCraftor") {}

void CharacterCraftor::Start() {
  character = gameObject().GetComponentInParent<Character>();
}

void CharacterCraftor::OnTriggerEnter(sky::Collider& other) {
  Character* owner = character.Get();
  if (owner == nullptr) return;
  // Only the colliders on the piece's and the bridge's own objects count: the piece's trigger and the gate
  // trigger. Touching a gate post or a step's model is not passing the door.
  sky::GameObject& touched = other.gameObject();
  if (CraftPiece* piece = touched.GetComponent<CraftPiece>()) {
    owner->Craft(*piece);
  } else if (CraftableBridge* bridge = touched.GetComponent<CraftableBridge>()) {
    owner->PassBridgeDoor(*bridge);
  }
}

}  // namespace sky
