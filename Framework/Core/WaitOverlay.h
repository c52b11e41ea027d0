#pragma once
// Covers the screen while a rewarded ad is requested; it swallows the back key, so nothing behind it reacts.
#include "Framework/Core/UiElement.h"

namespace sky {

class WaitOverlay : public UiElement {
 public:
  static void Describe(FieldTable<WaitOverlay>& fields);
  bool HandleBackButton() override { return true; }
};

}  // namespace sky
