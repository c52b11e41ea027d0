#pragma once
// The plain end of a failed level until the fail menu exists: "Level failed" with the level's number, and one
// button that plays the level again. (A won level ends with the win menus.)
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
