/*
 * Shows the end of a level with its number and one button that reloads the game scene. The number
 * and the bonus flag are stored at level init and written to the text on show. The button and the
 * back button both end in Continue. BonusLevelGroup is registered here as well, with nothing
 * beyond the inherited fields.
 */
#include "game/UI/LevelEndPanel.h"

#include <string>
#include "Framework/Core/UiFind.h"

#include "Framework/CommonUI/HudText.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/SceneTransitionManager.h"
#include "Framework/Progression/LevelManager.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/ui/Button.h"
#include "game/UI/BonusLevelGroup.h"

namespace sky {

SKY_COMPONENT(LevelEndPanel, "LevelEndPanel") {
  fields.Inherit<UiElement>();
  fields.Add("won", &LevelEndPanel::won);
}

SKY_COMPONENT(BonusLevelGroup, "BonusLevelGroup") {
  fields.Inherit<UiElement>();
}

void LevelEndPanel::Awake() {
  UiElement::Awake();
  EventManager::Listen<Events::Core::Init>(this, [this] { OnLevelInit(); });
  // The listener serves later Init events; this direct call fills in the level at once, without
  // waiting for one.
  OnLevelInit();
  Transform* found = FindDescendant(transform(), CONTINUE_BUTTON);
  auto* button = found ? found->gameObject().GetComponent<ui::Button>() : nullptr;
  // Without the button the panel still shows, and the back button still reaches Continue.
  if (button == nullptr) {
    Log::Warning(std::string("LevelEndPanel has no button at \"") + CONTINUE_BUTTON + "\"", this);
    return;
  }
  Ref<LevelEndPanel> self(this);
  button->onClick.AddListener([self] {
    if (LevelEndPanel* panel = self.Get()) panel->Continue();
  });
}

void LevelEndPanel::OnShow() {
  WriteTexts(0);
}

void LevelEndPanel::OnShow(const std::any& data) {
  int reward = 0;
  // The pointer form of any_cast gives null instead of throwing when the data is a Fail event.
  if (const auto* win = std::any_cast<Events::Progression::Win>(&data)) reward = win->reward;
  WriteTexts(reward);
}

void LevelEndPanel::OnLevelInit() {
  // Taken at the start: by the time the panel shows, a win has moved the sequence on.
  const LevelManager* levels = LevelManager::instance.Get();
  // With no level manager the panel falls back to level 1 and to a common level.
  levelNumber_ = levels ? levels->commonLevelNumber : 1;
  bonusLevel_ = levels && levels->bonusActivated;
}

void LevelEndPanel::WriteTexts(int /*reward*/) {
  SetChildText(*this, "Panel/Level",
               bonusLevel_ ? std::string("Bonus level") : "Level " + std::to_string(levelNumber_));
}

bool LevelEndPanel::HandleBackButton() {
  Continue();
  return true;
}

void LevelEndPanel::Continue() {
  SceneTransitionManager* transitions = SceneTransitionManager::instance.Get();
  if (transitions == nullptr) {
    Log::Warning("LevelEndPanel: no scene transition manager; the game cannot go on", this);
    return;
  }
  // The first press has already started the reload, so further ones are dropped.
  if (transitions->IsTransitionRunning()) return;
  transitions->RestartGameScene();
}

}  // namespace sky
