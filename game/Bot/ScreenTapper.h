#pragma once
// How the bot finds a button on the screen, as a person would: by what it is (its object name), only once
// it is fully shown and at rest (faded in, popped in, not covered by anything), at its centre in pixels.
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Vector.h"

namespace sky {

class ScreenTapper {
 public:
  // The first object of that name under the main UI canvas that a tap on its centre would reach, and that
  // centre in screen pixels; false while there is none (hidden, fading, still animating, covered).
  [[nodiscard]] static bool FindTappable(std::string_view objectName, Vector2& screenPoint);
  // The same, under one screen only (several screens have a "ClaimButton").
  [[nodiscard]] static bool FindTappableUnder(GameObject& root, std::string_view objectName,
                                              Vector2& screenPoint);
  // The first object of that name under `root` that is shown at all, wherever it is in its animation, and
  // its centre: what a person taps on a screen that seems stuck.
  [[nodiscard]] static GameObject* FindShownUnder(GameObject& root, std::string_view objectName,
                                                  Vector2& screenPoint);
  [[nodiscard]] static bool IsTappable(GameObject& object, Vector2& screenPoint);
};

}  // namespace sky
