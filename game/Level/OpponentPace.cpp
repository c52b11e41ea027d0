/*
 * Polls the generator's opponents every frame and paces each one once; paced_ remembers who is
 * done, so later speed changes on an agent are not overwritten.
 */
#include "game/Level/OpponentPace.h"

#include <algorithm>

#include "engine/data/Registry.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/Characters/NonPlayerCharacter.h"
#include "game/Level/LevelGenerator.h"

namespace sky {

SKY_COMPONENT(OpponentPace, "OpponentPace") {
  fields.Add("speed", &OpponentPace::speed).Add("acceleration", &OpponentPace::acceleration);
}

void OpponentPace::Apply(NonPlayerCharacter& opponent) const {
  NavMeshAgent* agent = opponent.agent.Get();
  if (agent == nullptr) return;
  // The two values apply independently: speed 4 with acceleration 0 sets both speeds to 4 and
  // keeps the agent's acceleration.
  if (speed > 0) {
    agent->speed = speed;
    opponent.initialSpeed = speed;
  }
  if (acceleration > 0) agent->acceleration = acceleration;
}

void OpponentPace::Update() {
  const LevelGenerator* generator = LevelGenerator::instance.Get();
  if (generator == nullptr) return;
  for (const Ref<NonPlayerCharacter>& opponent : generator->GetNonPlayers()) {
    NonPlayerCharacter* character = opponent.Get();
    // An opponent without an agent is not recorded, so the next frame tries it again.
    if (character == nullptr || character->agent.Get() == nullptr) continue;
    if (std::any_of(paced_.begin(), paced_.end(), [&](const auto& done) { return done.Get() == character; }))
      continue;
    Apply(*character);
    paced_.push_back(opponent);
  }
}

}  // namespace sky
