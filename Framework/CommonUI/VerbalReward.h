#pragma once
// A praise word that pops up over the level ("Awesome!") and fades away, shown when the player knocks an
// opponent off the level.
#include <span>
#include <string>
#include <string_view>

#include "Framework/Core/UiElement.h"
#include "engine/services/SubtractiveRandom.h"
#include "engine/tween/Tween.h"

namespace sky {

class VerbalReward : public UiElement {
 public:
  static void Describe(FieldTable<VerbalReward>& fields);

  static constexpr std::string_view VERBAL_REWARDS_TIER_1[] = {"Good!", "Okay!", "Not bad!"};
  static constexpr std::string_view VERBAL_REWARDS_TIER_2[] = {
      "Amazing!",    "Wow!",          "Beautiful!", "Awesome!", "Unstoppable!",
      "Terrific!",   "Impressive!",   "Superb!",    "Classic!", "Epic!",
      "Incredible!", "Unbelievable!", "Fantastic!", "Godlike!", "Perfect!"};
  static_assert(std::size(VERBAL_REWARDS_TIER_1) == 3 && std::size(VERBAL_REWARDS_TIER_2) == 15);

  static constexpr float POP_SECONDS = 0.25f;

  // Tier 2: a word of the second list at full size; tier 1: of the first, smaller; others show nothing.
  void ShowMessage(int tier);
  // The word last shown (empty before any).
  [[nodiscard]] const std::string& word() const { return word_; }

 private:
  void ShowWord(std::string_view message, float duration, float scale);

  Sequence sequence_;
  std::string word_;
};

}  // namespace sky
