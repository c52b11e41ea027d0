#pragma once
// The events the gameplay raises about the player's figure, for the pieces of the level that follow it.
#include "Framework/Core/IGameEvent.h"
#include "engine/core/Color.h"

namespace sky::Events::Game {

// The player's figure has taken its first step of the level.
class PlayerStart : public IGameEvent {};

// The player's figure has changed colour (a new colour skin): whatever showed the old colour follows.
class PlayerColorChange : public IGameEvent {
 public:
  PlayerColorChange() = default;
  PlayerColorChange(sky::Color oldColor_, sky::Color newColor_) : oldColor(oldColor_), newColor(newColor_) {}
  sky::Color oldColor;
  sky::Color newColor;
};

}  // namespace sky::Events::Game
