#pragma once
// The countdown of a bonus level: a pill at the top with the seconds left. Its text fades to a warning
// colour as time runs out, and in the last seconds the pill beats once a second.
#include <string>

#include "Framework/Core/UiElement.h"
#include "engine/core/Color.h"
#include "engine/tween/Tween.h"

namespace sky {

class LevelTimer : public UiElement {
 public:
  static void Describe(FieldTable<LevelTimer>& fields);

  static constexpr const char* TEXT = "Pill/Text";
  static constexpr float COLOR_FADE_SECONDS = 1;
  static constexpr float PULSE_SCALE = 1.18f;
  static constexpr float PULSE_SECONDS = 0.35f;

  void Awake() override;

  void SetText(const std::string& text);
  [[nodiscard]] std::string GetText() const;
  // Fades the text to `color` over a second.
  void SetColor(const Color& color);
  // One beat of the pill.
  void Pulse();
  // The authored colour and size again, for a new level.
  void ResetLook();

 private:
  Color initialColor_{1, 1, 1, 1};
  Tween colorTween_;
  Tween pulseTween_;
};

}  // namespace sky
