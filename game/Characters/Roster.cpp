/*
 * Turns the race state's references into plain pointers, and the player's stage index into a whole
 * percentage.
 */
#include "game/Characters/Roster.h"

#include <algorithm>

#include "game/Characters/NonPlayerCharacter.h"
#include "game/Characters/PlayerCharacter.h"

namespace sky {

std::vector<Character*> Roster(const RaceState& race) {
  std::vector<Character*> characters;
  if (race.player) characters.push_back(race.player.Get());
  for (const Ref<NonPlayerCharacter>& opponent : race.nonPlayers)
    if (opponent) characters.push_back(opponent.Get());
  return characters;
}

int PlayerProgress(const RaceState& race) {
  const int stageCount = static_cast<int>(race.stages.size());
  if (stageCount == 0 || !race.player) return 0;
  // Multiplying before dividing keeps the integer result from collapsing to 0: index 2 of 5 stages
  // gives 200 / 5 = 40.
  return std::clamp(race.player->CurrentStageIndex() * 100 / stageCount, 0, 100);
}

}  // namespace sky
