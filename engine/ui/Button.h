#pragma once
// A control that reacts to presses: a Selectable tints its target graphic for pressed and disabled states and
// becomes the selected object when pressed; a Button adds the click. A control is interactable when its own
// flag and every canvas group above it allow it; a non-interactable one ignores presses and clicks (the
// pointer is still caught, so nothing behind it reacts either).
#include "engine/core/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiEvent.h"

namespace sky::ui {

class Selectable : public UiBehaviour,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
 public:
  static void Describe(FieldTable<Selectable>& fields);
  enum class Transition { None, ColorTint };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  Ref<Graphic> targetGraphic;  // empty: the graphic on this object
  Color normalColor = Color::White();
  Color pressedColor{0.784f, 0.784f, 0.784f, 1};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;  // real seconds

  [[nodiscard]] bool IsInteractable() const;
  // Held down by a finger that is still over it.
  [[nodiscard]] bool isPressed() const { return pointerDown_ && pointerInside_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;

 private:
  [[nodiscard]] Graphic* TintTarget();
  [[nodiscard]] Color TargetTint() const;
  void ApplyTint(bool instant);

  bool pointerDown_ = false;
  bool pointerInside_ = false;
  Color fadeFrom_ = Color::White();
  Color fadeTo_ = Color::White();
  Color current_ = Color::White();
  float fadeElapsed_ = 0;
  bool tintStarted_ = false;
};

class Button : public Selectable, public PointerClickHandler {
 public:
  static void Describe(FieldTable<Button>& fields);
  UiEvent<> onClick;
  UiEvent<const PointerEventData&> onPointerDown;
  UiEvent<const PointerEventData&> onPointerUp;

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerClick(PointerEventData& data) override;
  // Clicks from code, as a tap would (ignored when not interactable).
  void Press();
};

}  // namespace sky::ui
