/*
 * Holds the level's opening screen and its pulsing tap overlay. StartMenu turns the data it is
 * shown with into a delay, and a routine hides the animated elements, waits and plays their appear
 * animation. StartOverlay runs an endless text pulse while enabled and raises the
 * Progression::Start event when its button is clicked.
 */
#include "Framework/CommonUI/StartMenu.h"

#include "Framework/Core/AnimatedUiElement.h"
#include "Framework/Core/UiFind.h"

#include <algorithm>
#include <cmath>

#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/Ui.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"

namespace sky {

SKY_COMPONENT(StartMenu, "StartMenu") {
  fields.Inherit<UiElement>();
}
SKY_COMPONENT(StartOverlay, "StartOverlay") {
  fields.Inherit<UiElement>();
}

void StartMenu::OnShow() {
  StopAllRoutines();
  StartRoutine(AppearAfter(0));
}

void StartMenu::OnShow(const std::any& data) {
  float delay = 0;
  // The pointer form of any_cast yields null on a type mismatch instead of throwing. The match is
  // exact, so an int ends up in the warning branch with delay 0.
  if (const float* seconds = std::any_cast<float>(&data)) {
    delay = *seconds;
  } else if (const double* precise = std::any_cast<double>(&data)) {
    delay = float(*precise);
  } else {
    Log::Warning("StartMenu: its data is not a delay in seconds; it shows at once", this);
  }
  // NaN would pass through the clamp below, and infinity would become MAX_DELAY; both are turned
  // into no delay instead. Finite values are clamped: 25 becomes 10, -1 becomes 0.
  if (!std::isfinite(delay)) delay = 0;
  // A wait left over from an earlier show would otherwise play the appear animation a second time.
  StopAllRoutines();
  StartRoutine(AppearAfter(std::clamp(delay, 0.0f, MAX_DELAY)));
}

Routine StartMenu::AppearAfter(float delay) {
  // The elements wait, invisible, for the delay; then they pop in.
  for (AnimatedUiElement* element : gameObject().GetComponentsInChildren<AnimatedUiElement>(false))
    element->SetInvisible(false);
  if (delay > 0) co_await WaitRealSeconds(delay);
  Ui::PlayAppearAnimation(gameObject());
}

void StartOverlay::OnEnable() {
  Transform* text = FindDescendant(transform(), "Text");
  if (text == nullptr) return;
  // OnEnable can run many times. The scale is taken on the first run, before any pulse has changed
  // it, and the click listener is added once so that one tap raises one event.
  if (!initialized_) {
    initialized_ = true;
    initialTextScale_ = text->localScale();
    if (auto* button = gameObject().GetComponent<ui::Button>()) {
      Ref<StartOverlay> self(this);
      button->onClick.AddListener([self] {
        if (StartOverlay* overlay = self.Get()) overlay->OnClick();
      });
    }
  }
  textSequence_.Kill();
  // A pulse killed halfway leaves the text stretched, so each new one starts from the saved scale.
  text->SetLocalScale(initialTextScale_);
  // From a scale of 1, wide is 1.08 by 0.936 and tall is 0.92 by 1.064. One cycle lasts three
  // steps of 0.2 s plus the 0.75 s pause, 1.35 s in all.
  const Vector3 wide{initialTextScale_.x * (1 + TEXT_SCALE_CHANGE_X),
                     initialTextScale_.y * (1 - TEXT_SCALE_CHANGE_Y), 1};
  const Vector3 tall{initialTextScale_.x * (1 - TEXT_SCALE_CHANGE_X),
                     initialTextScale_.y * (1 + TEXT_SCALE_CHANGE_Y), 1};
  Sequence sequence = Tweens::NewSequence();
  sequence.Append(Tweens::Scale(*text, wide, TEXT_ANIMATION_STEP).SetEase(Ease::InOutQuad))
      .Append(Tweens::Scale(*text, tall, TEXT_ANIMATION_STEP).SetEase(Ease::InOutQuad))
      .Append(Tweens::Scale(*text, initialTextScale_, TEXT_ANIMATION_STEP).SetEase(Ease::InOutQuad))
      .AppendInterval(TEXT_ANIMATION_INTERVAL);
  sequence.SetLoops(-1, LoopType::Restart).SetUpdate(true).SetTarget(this);
  textSequence_ = sequence;
}

void StartOverlay::OnDisable() {
  textSequence_.Kill();
}

void StartOverlay::OnClick() {
  EventManager::Raise<Events::Progression::Start>();
}

}  // namespace sky
