/*
 * Start launches an endless turning tween, while Update separately measures distances every frame,
 * so a knock depends on the object's position and not on its current angle.
 */
#include "game/Level/Dummy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/tween/Tweens.h"
#include "game/Characters/Character.h"
#include "game/Characters/Roster.h"

namespace sky {

SKY_COMPONENT(Dummy, "Dummy") {}

std::vector<Character*> Dummy::CharactersInReach(sky::Vector3 center,
                                                 const std::vector<Character*>& characters) {
  std::vector<Character*> inReach;
  for (Character* character : characters) {
    if (character == nullptr || !character->gameObject().activeInHierarchy()) continue;
    // Strict and three-dimensional: a character exactly KNOCK_RADIUS away is left standing, and a
    // height difference counts towards the distance.
    if (sky::Vector3::Distance(character->transform().position(), center) < KNOCK_RADIUS)
      inReach.push_back(character);
  }
  return inReach;
}

void Dummy::Start() {
  sky::Transform& t = transform();
  // FastBeyond360 keeps the full 360-degree turn, which a shortest-path rotation would reduce to
  // none. Each restart is seamless because start and end are the same orientation.
  spin_ = sky::Tweens::LocalRotate(t, t.localEulerAngles() + sky::Vector3(0, 360, 0), TURN_DURATION,
                                   sky::RotateMode::FastBeyond360)
              .SetEase(sky::Ease::Linear)
              .SetLoops(-1, sky::LoopType::Restart);
}

void Dummy::Update() {
  const sky::RaceState* race = sky::RaceState::Current();
  if (race == nullptr) return;
  const sky::Vector3 center = transform().position();
  // The dummy's knock ignores canBeKnocked: nobody is immune to it.
  for (Character* character : CharactersInReach(center, sky::Roster(*race)))
    character->SetKnockDown(center);
}

}  // namespace sky
