#pragma once
// An on/off switch: a knob that sits right when on and left when off, over an "On" and an "Off" base, with
// an "ON"/"OFF" label on the free side. A press flips it and plays the element's toggle animation.
#include "engine/ui/UiBehaviour.h"

namespace sky {

class ToggleButton : public ui::UiBehaviour {
 public:
  static void Describe(FieldTable<ToggleButton>& fields);

  static constexpr float KNOB_ON_X = -20;
  static constexpr float KNOB_OFF_X = 20;
  static constexpr float LABEL_ON_X = 32;
  static constexpr float LABEL_OFF_X = -37.5f;

  void Awake() override;
  [[nodiscard]] bool IsOn() const { return on_; }
  void SetState(bool on);
  void Toggle();

 private:
  void Initialise();

  Ref<GameObject> onBase_, offBase_, toggle_, text_;
  bool initialized_ = false;
  bool on_ = true;
};

}  // namespace sky
