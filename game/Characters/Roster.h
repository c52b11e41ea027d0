#pragma once
// Reading the race's roster: everybody racing, and how far the player has come.
#include <vector>

#include "game/Race/RaceState.h"

namespace sky {

class Character;

// Everybody racing, the player first, then the opponents in the order they were placed; figures that are
// gone are left out.
[[nodiscard]] std::vector<Character*> Roster(const RaceState& race);
// The player's stage as a share of the level's stages, 0 to 100; 0 without a player or stages.
[[nodiscard]] int PlayerProgress(const RaceState& race);

}  // namespace sky
