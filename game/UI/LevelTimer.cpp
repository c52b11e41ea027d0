/*
 * Writes the text of the bonus countdown and animates it. At most one colour fade and one beat run
 * at a time, since each is killed before its successor starts. ResetLook ends both and returns to
 * the colour read in Awake.
 */
#include "game/UI/LevelTimer.h"

#include "Framework/CommonUI/HudText.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/tween/Tweens.h"

namespace sky {

SKY_COMPONENT(LevelTimer, "LevelTimer") {
  fields.Inherit<UiElement>();
}

void LevelTimer::Awake() {
  UiElement::Awake();
  if (const ui::Text* text = ChildText(*this, TEXT)) initialColor_ = text->color;
}

void LevelTimer::SetText(const std::string& text) {
  SetChildText(*this, TEXT, text);
}

std::string LevelTimer::GetText() const {
  const ui::Text* text = ChildText(*this, TEXT);
  return text != nullptr ? text->text : std::string();
}

void LevelTimer::SetColor(const Color& color) {
  ui::Text* text = ChildText(*this, TEXT);
  if (text == nullptr) return;
  colorTween_.Kill();
  // The tween outlives this call, so its getter and setter test a Ref instead of keeping the raw
  // pointer.
  Ref<ui::Text> target(text);
  colorTween_ = Tweens::ColorTo(
      text, [target] { return target ? target->color : Color{}; },
      [target](Color c) {
        if (ui::Text* t = target.Get()) t->color = c;
      },
      color, COLOR_FADE_SECONDS);
}

void LevelTimer::Pulse() {
  ui::Text* text = ChildText(*this, TEXT);
  if (text == nullptr) return;
  Transform& beat = text->transform();
  pulseTween_.Kill();
  // The jump to 1.18 is immediate and only the return to 1 is animated; OutBack carries it
  // slightly below 1 before it settles.
  beat.SetLocalScale(Vector3{PULSE_SCALE, PULSE_SCALE, 1});
  pulseTween_ = Tweens::Scale(beat, 1.0f, PULSE_SECONDS).SetEase(Ease::OutBack);
}

void LevelTimer::ResetLook() {
  // Both tweens end first, or a running fade would overwrite the restored colour.
  colorTween_.Kill();
  pulseTween_.Kill();
  if (ui::Text* text = ChildText(*this, TEXT)) {
    text->color = initialColor_;
    text->transform().SetLocalScale(Vector3{1, 1, 1});
  }
}

}  // namespace sky
