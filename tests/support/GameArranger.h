#pragma once
// How a test holds the game in the state a case starts from (before play, playing, over) without the taps
// and outcomes that lead there.
#include "game/Flow/GameManager.h"

namespace sky::test {

struct GameArranger {
  static void SetState(GameManager& game, GameManager::State state) { game.state_ = state; }
};

}  // namespace sky::test
