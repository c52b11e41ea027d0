#pragma once
// Moves an element anchored to a screen edge clear of a notch, once per UI manager. A phone's status bar
// area already leaves some room, so the element moves by the notch less NOTCHED_MARGIN_OFFSET reference
// pixels. An element stretched along an edge's axis has that edge moved; any other has its position moved.
#include "engine/core/Vector.h"
#include "engine/ui/UiBehaviour.h"

namespace sky {

class SafeAreaUiElement : public ui::UiBehaviour {
 public:
  static void Describe(FieldTable<SafeAreaUiElement>& fields);

  static constexpr float NOTCHED_MARGIN_OFFSET = 13;
  static constexpr float NOTCHED_MARGIN_OFFSET_REFERENCE_HEIGHT = 1280;

  void Adjust();
};

}  // namespace sky
