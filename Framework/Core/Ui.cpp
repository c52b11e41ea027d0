/*
 * Moves a canvas group between shown and hidden, at once or by a tween of its alpha, and starts
 * the animated elements beneath it. Each way in first kills the group's tweens, so the latest
 * request replaces a fade still running. Fading in activates the object before the tween starts,
 * while fading out deactivates it only in the completion callback. Both go through SetActive,
 * which decides between the object's canvas and its activity.
 */
#include "Framework/Core/Ui.h"

#include <cmath>
#include <functional>
#include <utility>

#include "Framework/Core/AnimatedUiElement.h"
#include "Framework/Core/App.h"
#include "engine/core/Log.h"
#include "engine/data/LayerNames.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace sky {

float Ui::FadeSeconds(float alpha, float target, float speed) {
  // The negated comparison also catches NaN; infinity passes it and needs the second test.
  if (!(speed > 0) || !std::isfinite(speed)) {
    Log::Warning("UI fade speed " + std::to_string(speed) + " is not a positive number; using 1");
    speed = 1;
  }
  // From alpha 0.5 to 1 at speed 2 this gives 0.5 * 0.2 / 2 = 0.05 s. At the target already it
  // gives 0, and FadeGroupTo then finishes without a tween.
  return std::fabs(target - alpha) * FADE_DURATION / speed;
}

void Ui::Show(ui::CanvasGroup& group, bool fade, bool animated, float fadeSpeed) {
  if (fade) {
    FadeIn(group, fadeSpeed, false);
  } else {
    MakeVisible(group);
  }
  if (animated) AnimateElements(group.gameObject(), true);
}

void Ui::Hide(ui::CanvasGroup& group, bool fade, bool animated, float fadeSpeed) {
  if (!fade && !animated) {
    MakeInvisible(group);
    return;
  }
  // Fades even when only the animation was asked for, because the group has to stay active while
  // its elements disappear.
  FadeOut(group, fadeSpeed);
  if (animated) AnimateElements(group.gameObject(), false);
}

namespace {

// Both fades: the group's opacity to `to` over `seconds` of real time, linear, then `done`; at once when
// there is nothing to fade.
void FadeGroupTo(ui::CanvasGroup& group, float to, float seconds, std::function<void()> done) {
  if (seconds <= 0) {
    group.alpha = to;
    done();
    return;
  }
  // The tween's callbacks hold a weak handle, so a group destroyed during the fade is skipped.
  Ref<ui::CanvasGroup> target(&group);
  Tweens::FadeTo(
      &group, [target] { return target ? target->alpha : 0.0f; },
      [target](float a) {
        if (ui::CanvasGroup* g = target.Get()) g->alpha = a;
      },
      to, seconds)
      .SetEase(Ease::Linear)
      .SetUpdate(true)
      .OnComplete(std::move(done));
}

}  // namespace

void Ui::FadeIn(ui::CanvasGroup& group, float speed, bool nonInteractableTillFullyActive) {
  Tweens::KillTweensOf(&group);
  GameObject& object = group.gameObject();
  // A hidden group starts from alpha 0; one caught halfway through a fade-out keeps its alpha and
  // gets a shorter fade.
  if (!IsActive(object)) {
    group.alpha = 0;
    SetActive(object, true);
  }
  group.blocksRaycasts = true;
  group.interactable = !nonInteractableTillFullyActive;
  const float seconds = FadeSeconds(group.alpha, 1, speed);
  Ref<ui::CanvasGroup> target(&group);
  auto done = [target, nonInteractableTillFullyActive] {
    if (ui::CanvasGroup* g = target.Get(); g && nonInteractableTillFullyActive) g->interactable = true;
  };
  FadeGroupTo(group, 1, seconds, std::move(done));
}

void Ui::FadeOut(ui::CanvasGroup& group, float speed) {
  Tweens::KillTweensOf(&group);
  // Raycasts stop at the start of the fade, so a screen on its way out no longer takes clicks.
  group.blocksRaycasts = false;
  const float seconds = FadeSeconds(group.alpha, 0, speed);
  Ref<ui::CanvasGroup> target(&group);
  auto done = [target] {
    if (ui::CanvasGroup* g = target.Get()) SetActive(g->gameObject(), false);
  };
  FadeGroupTo(group, 0, seconds, std::move(done));
}

void Ui::MakeVisible(ui::CanvasGroup& group) {
  Tweens::KillTweensOf(&group);
  SetActive(group.gameObject(), true);
  group.alpha = 1;
  group.blocksRaycasts = true;
}

void Ui::MakeInvisible(ui::CanvasGroup& group) {
  Tweens::KillTweensOf(&group);
  SetActive(group.gameObject(), false);
  group.alpha = 0;
  group.blocksRaycasts = false;
}

void Ui::AnimateElements(GameObject& parent, bool appear) {
  for (AnimatedUiElement* element : parent.GetComponentsInChildren<AnimatedUiElement>(false)) {
    if (!IsAnimatedElementActive(*element)) continue;
    if (appear) {
      element->Appear(false);
    } else {
      element->Disappear(false);
    }
  }
}

bool Ui::IsActive(const GameObject& element) {
  if (!element.activeInHierarchy()) return false;
  if (auto* canvas = element.GetComponentInParent<ui::Canvas>()) return canvas->enabled();
  return true;
}

void Ui::SetActive(GameObject& element, bool active) {
  // Comes before the canvas check because enabling a canvas on an inactive object would show
  // nothing. Hiding through a canvas leaves the object itself active.
  if (active && !element.activeSelf()) element.SetActive(true);
  if (auto* canvas = element.GetComponent<ui::Canvas>()) {
    if (canvas->enabled() != active) {
      canvas->SetEnabled(active);
      const int layer = LayerNames::ToLayer(active ? "UI" : "Default");
      // A negative layer leaves the object on the layer it had.
      if (layer >= 0) element.SetLayerRecursively(layer);
    }
    return;
  }
  if (!active) element.SetActive(false);
}

bool Ui::IsPointerOverGameObject() {
  const ui::EventSystem* events = ui::EventSystem::Current();
  return events != nullptr && events->IsPointerOverGameObject();
}

const AnimationCurve& Ui::GetElasticEase() {
  return App::GetUiElasticEase();
}

bool Ui::IsAnimatedElementActive(const AnimatedUiElement& element) {
  return element.enabled() && IsActive(element.gameObject());
}

}  // namespace sky
