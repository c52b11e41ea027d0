#pragma once
// The pop-in and press animation of a button or panel. A screen's appear plays an elastic scale-up (Y a
// little ahead of X); its hide shrinks the element away. An important element keeps drawing the eye: HIGH
// pulses every second, SUPER wiggles. A clickable element squeezes while held and plays the "click" sound.
// Every animation runs in real time and is a tween of the element's own, killed before the next starts, so
// two scale animations never fight.
#include "engine/core/Vector.h"
#include "engine/tween/Tween.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiBehaviour.h"

namespace sky {

class AnimatedUiElement : public ui::UiBehaviour {
 public:
  static void Describe(FieldTable<AnimatedUiElement>& fields);

  enum class Importance { NORMAL = 0, HIGH = 1, SUPER = 2 };
  enum class SequenceType { APPEAR = 0, DISAPPEAR = 1, TOGGLE = 2, HIGH = 3, SUPER = 4 };

  static constexpr float APPEAR_Y_SECONDS = 0.6f;
  static constexpr float APPEAR_X_SECONDS = 0.66f;
  static constexpr float APPEAR_IMPORTANCE_AT = 0.33f;
  static constexpr float DISAPPEAR_SECONDS = 0.16f;
  static constexpr float HOLD_SCALE = 0.9f;
  static constexpr float HOLD_SECONDS = 0.1f;

  // Receives the pointer on the element's object; added when a clickable element is first enabled.
  class ClickHandler : public ui::UiBehaviour, public ui::PointerDownHandler, public ui::PointerUpHandler {
   public:
    static void Describe(FieldTable<ClickHandler>& fields);
    void OnPointerDown(ui::PointerEventData& data) override;
    void OnPointerUp(ui::PointerEventData& data) override;

   private:
    [[nodiscard]] AnimatedUiElement* Owner();
    Ref<AnimatedUiElement> owner_;
  };

  Importance importance = Importance::NORMAL;
  bool clickable = false;
  bool doAppear = true;

  void Appear(bool force);
  void Disappear(bool force);
  void SetInvisible(bool force);
  void SetImportance(Importance value);
  void OnToggle();
  void KillAnimation();
  void OnHold();
  void OnRelease();
  void PlayImportanceAnimation();
  void ResetTransform();

  [[nodiscard]] SequenceType currentSequenceType() const { return currentSequenceType_; }
  [[nodiscard]] const Sequence& sequence() const { return sequence_; }
  [[nodiscard]] bool IsAnimating() const { return sequence_.IsPlaying() || holdTweener_.IsPlaying(); }
  [[nodiscard]] Vector3 initialScale() const { return initialScale_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void KillTweens();
  [[nodiscard]] bool GroupInteractable() const;

  Sequence sequence_;
  Tween holdTweener_;
  Vector3 initialScale_{1, 1, 1};
  SequenceType currentSequenceType_ = SequenceType::APPEAR;
};

}  // namespace sky
