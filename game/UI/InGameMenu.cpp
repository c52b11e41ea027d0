/*
 * Wires the buttons of a running level to what they do. InGameMenu decides on each show which
 * buttons appear, and its restart handler reloads the game scene through the transition manager.
 * SkipLevelButton works on its own: a press slows the clock and asks UiManager for a rewarded ad,
 * and the outcome of the ad sets the clock back, with a SkipLevel event if the reward was earned.
 */
#include "game/UI/InGameMenu.h"

#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/MessageManager.h"
#include "Framework/Core/SceneTransitionManager.h"
#include "Framework/Core/Ui.h"
#include "Framework/Core/UiFind.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/ui/Button.h"
#include "game/UI/UiManager.h"

namespace sky {

SKY_COMPONENT(InGameMenu, "InGameMenu") {
  fields.Inherit<UiElement>();
  fields.Add("showSkipLevelButton", &InGameMenu::showSkipLevelButton)
      .Add("showRestartButton", &InGameMenu::showRestartButton);
}

SKY_COMPONENT(SkipLevelButton, "SkipLevelButton") {}

void InGameMenu::Awake() {
  UiElement::Awake();
  Transform* restart = FindDescendant(transform(), "RestartButton");
  auto* button = restart ? restart->gameObject().GetComponent<ui::Button>() : nullptr;
  if (button == nullptr) return;
  Ref<InGameMenu> self(this);
  // The listener keeps a Ref and tests it on each click, so a click that finds the menu gone does
  // nothing.
  button->onClick.AddListener([self] {
    if (InGameMenu* menu = self.Get()) menu->OnResetButtonPressed();
  });
}

void InGameMenu::OnShow() {
  if (Transform* skip = FindDescendant(transform(), "SkipButton")) {
    auto* group = skip->gameObject().GetComponent<ui::CanvasGroup>();
    if (group == nullptr) group = skip->gameObject().AddComponent<ui::CanvasGroup>();
    // Asked once per show: an ad that becomes ready later does not bring the button up until the
    // next OnShow.
    if (CanShowSkipButton()) {
      Ui::MakeVisible(*group);
    } else {
      Ui::MakeInvisible(*group);
    }
  }
  if (Transform* restart = FindDescendant(transform(), "RestartButton"); restart && !showRestartButton)
    restart->gameObject().SetActive(false);
}

bool InGameMenu::CanShowSkipButton() const {
  const UiManager* ui = UiManager::instance.Get();
  return showSkipLevelButton && ui != nullptr && ui->IsRewardedAdReady();
}

void InGameMenu::OnResetButtonPressed() {
  EventManager::Raise<Events::Progression::Restart>();
  SceneTransitionManager* transitions = SceneTransitionManager::instance.Get();
  if (transitions == nullptr) {
    Log::Warning("InGameMenu: no scene transition manager; the level cannot restart", this);
    return;
  }
  // A press while the scene is already reloading starts no second transition.
  if (!transitions->IsTransitionRunning()) transitions->RestartGameScene();
}

void SkipLevelButton::Awake() {
  UiBehaviour::Awake();
  auto* button = gameObject().GetComponent<ui::Button>();
  if (button == nullptr) return;
  Ref<SkipLevelButton> self(this);
  button->onClick.AddListener([self] {
    if (SkipLevelButton* skip = self.Get()) skip->OnPressed();
  });
}

void SkipLevelButton::OnPressed() {
  if (!MessageManager::Bool("IsPlaying")) return;
  UiManager* ui = UiManager::instance.Get();
  if (ui == nullptr) return;
  // At 0.001, ten real seconds of ad move the scaled clock by 0.01 s. This method sets the scale
  // back only in the two callbacks, so the request has to end in one of them.
  Time::SetTimeScale(AD_TIME_SCALE);
  ui->RequestRewardedAd(
      ZONE,
      [] {
        // The clock is restored before the event, so SkipLevel listeners run at normal speed.
        // Neither callback captures the button, so both work after it is gone.
        Time::SetTimeScale(1);
        EventManager::Raise<Events::Progression::SkipLevel>();
      },
      [] { Time::SetTimeScale(1); });
}

}  // namespace sky
