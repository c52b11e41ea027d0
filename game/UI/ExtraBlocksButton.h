#pragma once
// A rewarded offer over the start of a level: watch an ad, start with ten extra blocks.
#include "engine/ui/UiBehaviour.h"

namespace sky {

class ExtraBlocksButton : public ui::UiBehaviour {
 public:
  static void Describe(FieldTable<ExtraBlocksButton>& fields);
  static constexpr int EXTRA_BLOCKS = 10;
  static constexpr const char* ZONE = "extra-blocks";

  void Awake() override;
  void OnLevelInit();
  void OnPressed();
  void OnRewarded();
};

}  // namespace sky
