#include "game/Props/Ladder.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "game/Characters/PlayerCharacter.h"

SKY_COMPONENT(Ladder, "Ladder") {
  fields.Add("finalBlock", &Ladder::finalBlock);
}

void Ladder::Start() {
  if (sky::Collider* wall = finalBlock.Get()) wall->SetEnabled(blocked_);
}

void Ladder::ActiveBlock() {
  blocked_ = true;
  if (sky::Collider* wall = finalBlock.Get()) wall->SetEnabled(true);
}

void Ladder::ReleaseClimber(const PlayerCharacter& climber) {
  if (player.Get() == &climber) player = nullptr;
}

PlayerCharacter* Ladder::PlayerAtFoot(sky::Collider& other) const {
  // The player's body only: its pick-up and building spheres would each count as one more entry.
  auto* body = other.gameObject().GetComponent<PlayerCharacter>();
  if (body == nullptr) return nullptr;
  if (std::abs(body->transform().position().y - transform().position().y) > FOOT_TOLERANCE) return nullptr;
  return body;
}

void Ladder::OnTriggerEnter(sky::Collider& other) {
  PlayerCharacter* entering = PlayerAtFoot(other);
  if (entering == nullptr) return;
  if (!flag) {
    if (PlayerCharacter* climber = player.Get()) {
      // Back down at the foot: step off.
      climber->EndClimbLadder();
      player = nullptr;
    } else {
      // Nothing to build the rungs with: the player walks on by and may come back with blocks.
      if (entering->GetCollectiblesCount() == 0) return;
      player = entering;
      if (!entering->ladderMovement.IsActive()) entering->StartClimbLadder(*this);
    }
  }
  flag = true;
}

void Ladder::OnTriggerExit(sky::Collider& other) {
  // Any height: a climber leaves the foot's trigger upwards.
  if (other.gameObject().GetComponent<PlayerCharacter>() == nullptr || !flag) return;
  PlayerCharacter* climber = player.Get();
  // The snap onto the ladder may carry the climber across the trigger's edge; that is no leaving. Once it
  // has stepped off (no climber any more) any leaving re-arms the ladder, or it could never be climbed again.
  if (climber != nullptr && climber->ladderMovement.IsActive()) return;
  flag = false;
}
