#pragma once
// Settings for a whole subtree: its opacity (multiplied down the tree), whether its controls take input, and
// whether it catches the pointer at all. A group with ignoreParentGroups starts afresh from its own values.
#include "engine/ui/UiBehaviour.h"

namespace sky::ui {

class CanvasGroup : public UiBehaviour {
 public:
  static void Describe(FieldTable<CanvasGroup>& fields);
  float alpha = 1;
  bool interactable = true;    // off: buttons below do not click (the pointer is still caught)
  bool blocksRaycasts = true;  // off: the pointer passes through everything below
  bool ignoreParentGroups = false;
};

// Opacity, interactability and raycast blocking of an object as the groups above it decide (itself
// included).
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
[[nodiscard]] GroupState GroupStateOf(const GameObject& object);

}  // namespace sky::ui
