#pragma once
// The label that announces a bonus level.
#include "Framework/Core/UiElement.h"

namespace sky {

class BonusLevelGroup : public UiElement {
 public:
  static void Describe(FieldTable<BonusLevelGroup>& fields);
};

}  // namespace sky
