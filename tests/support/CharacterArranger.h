#pragma once
// How a test puts a character into the state a case starts from (a later stage, already failed, a given
// animation state) without playing up to it. The game itself changes these only through play.
#include "engine/core/Color.h"
#include "game/Characters/Character.h"

namespace sky::test {

struct CharacterArranger {
  static void SetStage(Character& character, int stage) { character.currentStage = stage; }
  static void SetFailed(Character& character, bool failed) { character.failed = failed; }
  static void SetCanRevive(Character& character, bool canRevive) { character.canRevive = canRevive; }
  // The state alone, without the animator triggers SetState sends.
  static void SetState(Character& character, Character::State state) { character.currentState = state; }
  // The team colour alone, without recolouring the figure's model.
  static void SetColor(Character& character, const sky::Color& color) { character.color = color; }
};

}  // namespace sky::test
