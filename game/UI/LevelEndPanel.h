#pragma once
// The plain end of a level until the win and fail menus exist: "Level complete" or "Level failed" with the
// level's number, and one button that goes on (the next level, or the same one again).
#include <any>

#include "Framework/Core/UiElement.h"

namespace sky {

class LevelEndPanel : public UiElement {
 public:
  static void Describe(FieldTable<LevelEndPanel>& fields);
  static constexpr const char* CONTINUE_BUTTON = "Panel/ContinueButton";

  bool won = true;

  void Awake() override;
  // The data is the level's Win or Fail event.
  [[nodiscard]] bool OnShowRequiresData() const override { return true; }
  void OnShow() override;
  void OnShow(const std::any& data) override;
  bool HandleBackButton() override;
  // Leaves the panel for the next level; a second press while the scene reloads does nothing more.
  void Continue();

 private:
  void OnLevelInit();
  void WriteTexts(int reward);

  int levelNumber_ = 1;
  bool bonusLevel_ = false;
};

}  // namespace sky
