#pragma once
// What the bot's run prints: one line per level played, then the totals.
//
//   Autoplay level 7 common: won in 21.4 s, 95 gems
//   Autoplay level 2 bonus: won in 20.0 s, 130 gems
//   Autoplay: 10 levels, 9 won, 1 failed, 312.4 s, 1150 gems
//
// The seconds are game time from the first tap to the outcome, printed to a tenth; the totals add the
// printed tenths, so they always agree with the lines above them.
#include <cstdint>
#include <string>

#include "Framework/Core/LevelType.h"

namespace sky {

struct AutoplayLevel {
  enum class Result { WON, FAILED, UNFINISHED };

  LevelType type = LevelType::COMMON;
  int number = 0;  // as the player sees it: the common, bonus or challenge number
  Result result = Result::UNFINISHED;
  float seconds = 0;
  // Change of the gem total from the level's start until the next one starts (pick-ups and the menu's
  // payout), or until the run ended.
  int64_t gems = 0;
};

struct AutoplayTotals {
  int levels = 0, won = 0, failed = 0, unfinished = 0;
  int64_t tenthsOfSeconds = 0;
  int64_t gems = 0;

  void Add(const AutoplayLevel& level);
};

[[nodiscard]] std::string FormatLevelLine(const AutoplayLevel& level);
[[nodiscard]] std::string FormatTotalsLine(const AutoplayTotals& totals);
// Seconds as the lines print them, in whole tenths.
[[nodiscard]] int64_t TenthsOfSeconds(float seconds);

}  // namespace sky
