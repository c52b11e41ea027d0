/*
 * Finds the switch's parts by name beneath its transform once, then redraws them from a single
 * on/off flag. Setup runs from Awake or from the first SetState, whichever comes first, so a state
 * set before Awake is kept. A click goes through Toggle, which animates after the change; SetState
 * alone changes the look without animation.
 */
#include "Framework/Core/ToggleButton.h"

#include "Framework/Core/AnimatedUiElement.h"
#include "Framework/Core/UiFind.h"
#include "engine/data/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace sky {

SKY_COMPONENT(ToggleButton, "ToggleButton") {}

void ToggleButton::Awake() {
  UiBehaviour::Awake();
  if (!initialized_) Initialise();
}

void ToggleButton::Initialise() {
  // Set before the SetState call below, which would otherwise call back into here without end.
  initialized_ = true;
  auto find = [this](const char* name) -> GameObject* {
    Transform* t = FindDescendant(transform(), name);
    return t ? &t->gameObject() : nullptr;
  };
  onBase_ = find("On");
  offBase_ = find("Off");
  toggle_ = find("Toggle");
  text_ = find("Text");
  SetState(true);
  if (auto* button = gameObject().GetComponent<ui::Button>()) {
    Ref<ToggleButton> self(this);
    button->onClick.AddListener([self] {
      if (ToggleButton* toggle = self.Get()) toggle->Toggle();
    });
  }
}

void ToggleButton::SetState(bool on) {
  if (!initialized_) Initialise();
  on_ = on;
  if (GameObject* base = onBase_.Get()) base->SetActive(on);
  if (GameObject* base = offBase_.Get()) base->SetActive(!on);
  if (GameObject* knob = toggle_.Get()) {
    ui::RectTransform& rt = ui::RectTransform::Of(*knob);
    // Anchor and offset change sides together: on is -20 from the right edge, off is +20 from the
    // left.
    rt.anchorMin = rt.anchorMax = on ? Vector2{1, 0.5f} : Vector2{0, 0.5f};
    rt.anchoredPosition.x = on ? KNOB_ON_X : KNOB_OFF_X;
  }
  if (GameObject* label = text_.Get()) {
    ui::RectTransform& rt = ui::RectTransform::Of(*label);
    rt.anchorMin = rt.anchorMax = on ? Vector2{0, 0.5f} : Vector2{1, 0.5f};
    rt.anchoredPosition.x = on ? LABEL_ON_X : LABEL_OFF_X;
    if (auto* text = label->GetComponent<ui::Text>()) text->text = on ? "ON" : "OFF";
  }
}

void ToggleButton::Toggle() {
  SetState(!on_);
  if (auto* animated = gameObject().GetComponent<AnimatedUiElement>()) animated->OnToggle();
}

}  // namespace sky
