#pragma once
// The HUD's inventory ("Inventory" under the canvas), holding the gem and key counters. The game's UI
// manager keeps it up without putting it on the screen stack, so it never holds back the first tap; shown
// as a screen (from the console) it brings both counters up.
#include "Framework/Core/UiElement.h"

namespace sky {

class InventoryGroup : public UiElement {
 public:
  static void Describe(FieldTable<InventoryGroup>& fields);

  void OnShow() override;
};

}  // namespace sky
