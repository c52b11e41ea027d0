#pragma once
// How a test puts the player's figure into a case's starting state (a ladder cap, a stick held, a camera to
// turn with) without playing up to it.
#include "engine/core/Vector.h"
#include "game/Camera/CameraController.h"
#include "game/Characters/PlayerCharacter.h"

namespace sky::test {

struct PlayerArranger {
  static void SetLadderBlockY(PlayerCharacter& player, float y) { player.ladderBlockY = y; }
  // The smoothed motion of one physics step, as if the stick had been held for a while.
  static void SetSmoothMovement(PlayerCharacter& player, sky::Vector3 movement) {
    player.smoothMovement = movement;
  }
  static void SetCameraController(PlayerCharacter& player, CameraController* camera) {
    player.cameraController = camera;
  }
};

}  // namespace sky::test
