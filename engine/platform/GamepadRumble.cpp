/*
 * Plays haptic effects as timed rumble steps. Play starts an effect on the schedule and Update
 * advances it, both against SDL's millisecond clock; a step that comes back goes to Rumble, which
 * drops it while no controller is open.
 */
#include "engine/platform/GamepadRumble.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace sky {
namespace {

// SDL's motors take 0..65535; phones' amplitudes are 0..255.
constexpr uint16_t MOTOR_SCALE = 257;

}  // namespace

GamepadRumble::GamepadRumble() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Info(std::string("No game controller support, so no rumble: ") + SDL_GetError());
    return;
  }
  subsystemStarted_ = true;
  RefreshController();
}

GamepadRumble::~GamepadRumble() {
  if (controller_ != nullptr) SDL_GameControllerClose(controller_);
  // SDL counts subsystem starts, so this runs only to pair a start that succeeded.
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GamepadRumble::RefreshController() {
  if (!subsystemStarted_) return;
  // A controller still attached is kept, so plugging in a second one does not move the rumble.
  if (controller_ != nullptr && SDL_GameControllerGetAttached(controller_)) return;
  if (controller_ != nullptr) {
    SDL_GameControllerClose(controller_);
    controller_ = nullptr;
  }
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    controller_ = SDL_GameControllerOpen(i);
    if (controller_ != nullptr) return;
  }
}

void GamepadRumble::Rumble(const HapticStep& step) {
  if (controller_ == nullptr) return;
  // 255 * 257 = 65535, so full amplitude is exactly full strength.
  const uint16_t strength = static_cast<uint16_t>(step.amplitude * MOTOR_SCALE);
  // A controller without motors refuses; that is not worth a message per vibration.
  (void)SDL_GameControllerRumble(controller_, strength, strength, static_cast<uint32_t>(step.durationMs));
}

void GamepadRumble::Play(const HapticEffect& effect) {
  if (auto step = schedule_.Start(effect, SDL_GetTicks64())) Rumble(*step);
}

void GamepadRumble::Cancel() {
  schedule_.Cancel();
  // Clearing the schedule alone would let the current step run out its duration.
  Rumble({0, 0});
}

void GamepadRumble::Update() {
  if (auto step = schedule_.Advance(SDL_GetTicks64())) Rumble(*step);
}

}  // namespace sky
