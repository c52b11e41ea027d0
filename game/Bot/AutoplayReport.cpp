/*
 * Turns the outcome of each level the bot plays into text and into running totals. An
 * AutoplayLevel goes to FormatLevelLine for its own line and to AutoplayTotals::Add for the sums,
 * which FormatTotalsLine prints at the end. Both paths round through TenthsOfSeconds, and Tenths
 * writes the whole number back with one decimal.
 */
#include "game/Bot/AutoplayReport.h"

#include <cmath>

namespace sky {

namespace {

const char* TypeName(LevelType type) {
  switch (type) {
    case LevelType::COMMON:
      return "common";
    case LevelType::BONUS:
      return "bonus";
    case LevelType::CHALLENGE:
      return "challenge";
  }
  return "common";
}

const char* ResultName(AutoplayLevel::Result result) {
  switch (result) {
    case AutoplayLevel::Result::WON:
      return "won";
    case AutoplayLevel::Result::FAILED:
      return "failed";
    case AutoplayLevel::Result::UNFINISHED:
      return "unfinished";
  }
  return "unfinished";
}

// Splits the sign off first, because integer division would lose it: -4 / 10 is 0, yet the text
// must be "-0.4". 214 gives "21.4".
std::string Tenths(int64_t tenths) {
  const char* sign = tenths < 0 ? "-" : "";
  const int64_t magnitude = tenths < 0 ? -tenths : tenths;
  return sign + std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
}

}  // namespace

int64_t TenthsOfSeconds(float seconds) {
  // llround has no defined result for NaN or infinity, so such a time counts as zero.
  if (!std::isfinite(seconds)) return 0;
  return std::llround(static_cast<double>(seconds) * 10.0);
}

void AutoplayTotals::Add(const AutoplayLevel& level) {
  ++levels;
  switch (level.result) {
    case AutoplayLevel::Result::WON:
      ++won;
      break;
    case AutoplayLevel::Result::FAILED:
      ++failed;
      break;
    case AutoplayLevel::Result::UNFINISHED:
      ++unfinished;
      break;
  }
  // Rounded per level, before summing: two levels of 1.04 s add 10 + 10 tenths and print 2.0,
  // where the raw sum of 2.08 would print 2.1.
  tenthsOfSeconds += TenthsOfSeconds(level.seconds);
  gems += level.gems;
}

std::string FormatLevelLine(const AutoplayLevel& level) {
  return "Autoplay level " + std::to_string(level.number) + " " + TypeName(level.type) + ": " +
         ResultName(level.result) + " in " + Tenths(TenthsOfSeconds(level.seconds)) + " s, " +
         std::to_string(level.gems) + " gems";
}

std::string FormatTotalsLine(const AutoplayTotals& totals) {
  std::string line = "Autoplay: " + std::to_string(totals.levels) +
                     (totals.levels == 1 ? " level, " : " levels, ") + std::to_string(totals.won) + " won, " +
                     std::to_string(totals.failed) + " failed, ";
  if (totals.unfinished > 0) line += std::to_string(totals.unfinished) + " unfinished, ";
  return line + Tenths(totals.tenthsOfSeconds) + " s, " + std::to_string(totals.gems) + " gems";
}

}  // namespace sky
