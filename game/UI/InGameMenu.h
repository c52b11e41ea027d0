#pragma once
// The buttons over a running level: restart, and skip the level for a rewarded ad (shown only when one is
// ready).
#include "Framework/Core/UiElement.h"

namespace sky {

class InGameMenu : public UiElement {
 public:
  static void Describe(FieldTable<InGameMenu>& fields);

  bool showSkipLevelButton = true;
  bool showRestartButton = true;

  void Awake() override;
  void OnShow() override;
  [[nodiscard]] bool CanShowSkipButton() const;
  // Restarts the level, as a player pressing "restart" expects.
  void OnResetButtonPressed();
};

// Skips the level for a rewarded ad; while the ad runs the game almost stands still.
class SkipLevelButton : public ui::UiBehaviour {
 public:
  static void Describe(FieldTable<SkipLevelButton>& fields);
  static constexpr float AD_TIME_SCALE = 0.001f;
  static constexpr const char* ZONE = "skip-level";

  void Awake() override;
  void OnPressed();
};

}  // namespace sky
