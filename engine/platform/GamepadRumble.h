#pragma once
// The desktop's vibrator: haptic effects played as rumble on the first attached game controller. Without a
// controller nothing happens (the effects are still recorded by Haptics).
#include <cstdint>

#include "engine/services/Haptics.h"
#include "engine/services/HapticsSchedule.h"

struct _SDL_GameController;

namespace sky {

class GamepadRumble final : public HapticsOutput {
 public:
  GamepadRumble();
  ~GamepadRumble() override;
  GamepadRumble(const GamepadRumble&) = delete;
  GamepadRumble& operator=(const GamepadRumble&) = delete;

  void Play(const HapticEffect& effect) override;
  void Cancel() override;
  // After a controller was attached or removed.
  void RefreshController();
  // Once per frame: moves a pattern on to its next step.
  void Update();
  [[nodiscard]] bool hasController() const { return controller_ != nullptr; }

 private:
  void Rumble(const HapticStep& step);

  _SDL_GameController* controller_ = nullptr;
  HapticsSchedule schedule_;
  bool subsystemStarted_ = false;
};

}  // namespace sky
