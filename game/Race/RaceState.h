#pragma once
// The shared state of the race being played: who races (the player and the opponents), the stages from the
// bottom up, the height of one stacked block and whether the level is a bonus level. The level builder fills
// it while it builds a level; characters, stages, bridges, props and the camera read it. It holds handles
// only, so a figure or a stage that is gone reads as empty.
#include <vector>

#include "engine/core/Object.h"

namespace sky {
class GameObject;

class LevelStage;
class NonPlayerCharacter;
class PlayerCharacter;

struct RaceState {
  // A stacked block's height before a level measures its own (metres).
  static constexpr float DEFAULT_COLLECTIBLE_HEIGHT = 0.35f;

  Ref<GameObject> level;  // the level's root object
  Ref<PlayerCharacter> player;
  std::vector<Ref<NonPlayerCharacter>> nonPlayers;  // in the order they were placed
  std::vector<Ref<LevelStage>> stages;              // bottom first
  float collectibleHeight = DEFAULT_COLLECTIBLE_HEIGHT;
  bool wasBonus = false;
  // Set once everybody is placed and the stages are laid out.
  bool levelReady = false;

  // The race of the level being played, or null without a level builder. It is the level builder's: the
  // door lives with it, so that nothing here has to know the builder.
  [[nodiscard]] static RaceState* Current();
};

}  // namespace sky
