#pragma once
// The label over the level: "Level 12", or "Challenge #3" in a challenge level.
#include "Framework/Core/UiElement.h"

namespace sky {

class LevelNumberIndicator : public UiElement {
 public:
  static void Describe(FieldTable<LevelNumberIndicator>& fields);
  void Awake() override;
  void Refresh();
};

}  // namespace sky
