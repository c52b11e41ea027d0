#pragma once
// Keeps an element inside the screen's safe area (clear of notches and rounded corners): every layout pass
// sets its anchors to cover the safe area within its parent, so it follows rotations, resizes and changes of
// the safe area. A desktop has no notch, so a simulated one can be set; it is re-applied to Screen every
// frame and so survives window resizes.
#include "engine/ui/UiBehaviour.h"

namespace sky::ui {

struct SafeAreaInsets {
  float top = 0, bottom = 0, left = 0, right = 0;  // screen pixels
};

class SafeArea : public UiBehaviour {
 public:
  static void Describe(FieldTable<SafeArea>& fields);
  bool conformX = true;
  bool conformY = true;

  // Fakes a notch: Screen's safe area becomes the screen less these insets.
  static void SetSimulatedInsets(const SafeAreaInsets& insets);
  // Back to a full-screen safe area.
  static void ClearSimulatedInsets();
  [[nodiscard]] static bool HasSimulatedInsets();
  static void ApplySimulatedInsets();

  // The screen's safe area, clamped to the screen.
  [[nodiscard]] static Rect ClampedSafeArea();

  // Sets the anchors from the safe area, given the parent's rectangle and its transform to the screen.
  void Fit(const Rect& parentRect, const Affine2D& parentToScreen);
};

}  // namespace sky::ui
