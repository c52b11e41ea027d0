#pragma once
// The screen of a level before the first tap. It needs its delay as data (seconds, a float): its
// elements pop in once the delay has run. Today it carries the "tap to start" overlay; the menu buttons,
// the bottom bar and the rate offer come with the start-menu screen's own work.
#include <any>

#include "Framework/Core/UiElement.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"

namespace sky {

class StartMenu : public UiElement {
 public:
  static void Describe(FieldTable<StartMenu>& fields);

  static constexpr float MAX_DELAY = 10;  // seconds; a longer delay is a mistake, not a wish

  [[nodiscard]] bool OnShowRequiresData() const override { return true; }
  void OnShow() override;
  void OnShow(const std::any& data) override;

 private:
  Routine AppearAfter(float delay);
};

// Pulses the "tap to start" text. A tap on it starts the level (the game's own first-tap check catches
// taps elsewhere).
class StartOverlay : public UiElement {
 public:
  static void Describe(FieldTable<StartOverlay>& fields);

  static constexpr float TEXT_SCALE_CHANGE_X = 0.08f;
  static constexpr float TEXT_SCALE_CHANGE_Y = 0.064f;
  static constexpr float TEXT_ANIMATION_STEP = 0.2f;
  static constexpr float TEXT_ANIMATION_INTERVAL = 0.75f;

  void OnEnable() override;
  void OnDisable() override;
  void OnClick();

 private:
  Sequence textSequence_;
  Vector3 initialTextScale_{1, 1, 1};
  bool initialized_ = false;
};

}  // namespace sky
