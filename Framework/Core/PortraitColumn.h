#pragma once
// Keeps a screen's content in a portrait column: the full height of its parent, the full width up to
// `maxWidth` canvas units, centred. On a phone it is the whole screen; in a landscape window the buttons
// stay where a thumb expects them instead of drifting to far corners.
#include "engine/ui/UiBehaviour.h"

namespace sky {

class PortraitColumn : public ui::UiBehaviour {
 public:
  static void Describe(FieldTable<PortraitColumn>& fields);
  static constexpr float DEFAULT_MAX_WIDTH = 576;

  float maxWidth = DEFAULT_MAX_WIDTH;

  void OnEnable() override { Fit(); }
  void LateUpdate() override { Fit(); }
  // Sizes the column for the parent's current rectangle.
  void Fit();
};

}  // namespace sky
