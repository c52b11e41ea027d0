#pragma once
// Showing, hiding and fading screens through their groups, and the appear/disappear animations of the
// animated elements inside them. Every fade runs in real time, so menus move while the game is paused or
// slowed. A fade lasts 0.2 s from one end to the other at speed 1 and is shortened by how far it already is.
#include "engine/core/GameObject.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/ui/CanvasGroup.h"

namespace sky {

class AnimatedUiElement;

class Ui {
 public:
  static constexpr float FADE_DURATION = 0.2f;  // seconds for a full fade at speed 1

  static void Show(ui::CanvasGroup& group, bool fade = false, bool animated = true, float fadeSpeed = 1);
  // A hide that animates always fades as well.
  static void Hide(ui::CanvasGroup& group, bool fade = false, bool animated = true, float fadeSpeed = 1);
  static void FadeIn(ui::CanvasGroup& group, float speed = 1, bool nonInteractableTillFullyActive = false);
  static void FadeOut(ui::CanvasGroup& group, float speed = 1);
  static void MakeVisible(ui::CanvasGroup& group);
  static void MakeInvisible(ui::CanvasGroup& group);

  static void PlayAppearAnimation(GameObject& parent) { AnimateElements(parent, true); }
  static void PlayDisappearAnimation(GameObject& parent) { AnimateElements(parent, false); }
  static void AnimateElements(GameObject& parent, bool appear);

  // Active in the hierarchy and, under a canvas of its own, that canvas enabled.
  [[nodiscard]] static bool IsActive(const GameObject& element);
  // An object with its own canvas is shown and hidden by that canvas (and its render layer); any other
  // object by its activity.
  static void SetActive(GameObject& element, bool active);

  // Whether the pointer is over a UI raycast target this frame.
  [[nodiscard]] static bool IsPointerOverGameObject();
  [[nodiscard]] static bool IsPointerOverUIObject() { return IsPointerOverGameObject(); }
  [[nodiscard]] static const AnimationCurve& GetElasticEase();
  [[nodiscard]] static bool IsAnimatedElementActive(const AnimatedUiElement& element);

  // Seconds a fade from `alpha` towards `target` takes at `speed`; a speed that is not a positive number
  // counts as 1.
  [[nodiscard]] static float FadeSeconds(float alpha, float target, float speed);
};

}  // namespace sky
