/*
 * Turns pointer events into press flags, a fading tint and click events. The pointer handlers
 * record flags, and Update reads them each frame through ApplyTint, so a change of
 * interactability, its own or from a group above, shows without any notification. Button runs the
 * Selectable handler before its own event, and taps and code both click through Press.
 */
#include "engine/ui/Button.h"

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

namespace sky::ui {

bool Selectable::IsInteractable() const {
  return interactable && GroupStateOf(gameObject()).interactable;
}

Graphic* Selectable::TintTarget() {
  if (Graphic* g = targetGraphic.Get()) return g;
  return gameObject().GetComponent<Graphic>();
}

Color Selectable::TargetTint() const {
  if (!IsInteractable()) return disabledColor * colorMultiplier;
  if (isPressed()) return pressedColor * colorMultiplier;
  return normalColor * colorMultiplier;
}

void Selectable::ApplyTint(bool instant) {
  if (transition != Transition::ColorTint) return;
  Color target = TargetTint();
  // The first call after enabling, or a zero fade time, jumps to the target; equal fadeElapsed_
  // and fadeDuration mean no fade is running.
  if (instant || !tintStarted_ || fadeDuration <= 0) {
    current_ = fadeFrom_ = fadeTo_ = target;
    fadeElapsed_ = fadeDuration;
    tintStarted_ = true;
  } else if (!(target == fadeTo_)) {
    // A new target mid-fade starts from the colour on screen, so nothing jumps, and takes the full
    // fadeDuration again.
    fadeFrom_ = current_;
    fadeTo_ = target;
    fadeElapsed_ = 0;
  }
  if (fadeElapsed_ < fadeDuration) {
    fadeElapsed_ += Time::unscaledDeltaTime();
    current_ = Color::Lerp(fadeFrom_, fadeTo_, fadeDuration > 0 ? fadeElapsed_ / fadeDuration : 1);
  } else {
    current_ = fadeTo_;
  }
  if (Graphic* g = TintTarget()) g->SetTint(current_);
}

void Selectable::OnEnable() {
  ApplyTint(true);
}

void Selectable::OnDisable() {
  // Handlers of a disabled component are not called, so a later pointer-up would be missed and the
  // control would come back looking pressed.
  pointerDown_ = pointerInside_ = false;
  if (transition == Transition::ColorTint)
    if (Graphic* g = TintTarget()) g->SetTint(Color::White());
  tintStarted_ = false;
}

void Selectable::Update() {
  ApplyTint(false);
}

void Selectable::OnPointerDown(PointerEventData& /*data*/) {
  if (!IsInteractable()) return;
  pointerDown_ = true;
  pointerInside_ = true;
  if (EventSystem* events = EventSystem::Current()) events->SetSelectedGameObject(&gameObject());
}

void Selectable::OnPointerUp(PointerEventData& /*data*/) {
  pointerDown_ = false;
}

void Selectable::OnPointerEnter(PointerEventData& /*data*/) {
  pointerInside_ = true;
}

void Selectable::OnPointerExit(PointerEventData& /*data*/) {
  pointerInside_ = false;
}

void Button::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (IsInteractable()) onPointerDown.Invoke(data);
}

void Button::OnPointerUp(PointerEventData& data) {
  // Pointer-up only ever reaches the object that took the press.
  Selectable::OnPointerUp(data);
  if (IsInteractable()) onPointerUp.Invoke(data);
}

void Button::OnPointerClick(PointerEventData& /*data*/) {
  Press();
}

void Button::Press() {
  // The active check matters for calls from code; the event system already skips disabled
  // components.
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace sky::ui
