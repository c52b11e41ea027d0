#include "game/Bridges/Ladder.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "game/Race/RacePlayer.h"

namespace sky {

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

void Ladder::ReleaseClimber(const sky::Component& climber) {
  if (player.Get() == &climber) player = nullptr;
}

sky::RacePlayer* Ladder::PlayerAtFoot(sky::Collider& other) const {
  // The player's body only: its pick-up and building spheres would each count as one more entry.
  auto* body = other.gameObject().GetComponent<sky::RacePlayer>();
  if (body == nullptr) return nullptr;
  if (std::abs(body->Figure().transform().position().y - transform().position().y) > FOOT_TOLERANCE)
    return nullptr;
  return body;
}

void Ladder::OnTriggerEnter(sky::Collider& other) {
  sky::RacePlayer* entering = PlayerAtFoot(other);
  if (entering == nullptr) return;
  if (!flag) {
    if (sky::RacePlayer* climber = sky::RacePlayerOf(player)) {
      // Back down at the foot: step off.
      climber->EndClimbLadder();
      player = nullptr;
    } else {
      // Nothing to build the rungs with: the player walks on by and may come back with blocks.
      if (entering->CarriedBlocks() == 0) return;
      player = &entering->Figure();
      if (!entering->IsSnappingToLadder()) entering->StartClimbLadder(*this);
    }
  }
  flag = true;
}

void Ladder::OnTriggerExit(sky::Collider& other) {
  // Any height: a climber leaves the foot's trigger upwards.
  if (other.gameObject().GetComponent<sky::RacePlayer>() == nullptr || !flag) return;
  const sky::RacePlayer* climber = sky::RacePlayerOf(player);
  // The snap onto the ladder may carry the climber across the trigger's edge; that is no leaving. Once it
  // has stepped off (no climber any more) any leaving re-arms the ladder, or it could never be climbed again.
  if (climber != nullptr && climber->IsSnappingToLadder()) return;
  flag = false;
}

}  // namespace sky
