/*
 * Gives the standing place for a finishing rank and starts the confetti, skipping list entries
 * whose object is gone.
 */
#include "game/Islands/Podium.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/render/ParticleSystem.h"

namespace sky {

SKY_COMPONENT(Podium, "Podium") {
  fields.Add("ranks", &Podium::ranks)
      .Add("zOffset", &Podium::zOffset)
      .Add("confettiParticles", &Podium::confettiParticles);
}

sky::Vector3 Podium::GetRankPosition(int rank) const {
  // The offset runs along the world's z axis, whatever way the podium is turned.
  const sky::Vector3 forward = sky::Vector3(0, 0, 1) * zOffset;
  if (ranks.empty()) return transform().position() + forward;
  // With three places, rank 1 gives index 0, rank 5 is held at 2 and rank 0 at 0.
  const int index = std::clamp(rank - 1, 0, static_cast<int>(ranks.size()) - 1);
  const sky::GameObject* place = ranks[static_cast<size_t>(index)].Get();
  return (place != nullptr ? place->transform().position() : transform().position()) + forward;
}

void Podium::PlayConfetti() {
  for (const sky::Ref<sky::ParticleSystem>& confetti : confettiParticles) {
    if (!confetti) continue;
    confetti->gameObject().SetActive(true);
    confetti->Play();
  }
}

}  // namespace sky
