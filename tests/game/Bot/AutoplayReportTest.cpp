/*
 * Checks the exact text of the autoplay report, both the line for one level and the line of
 * totals. Results are built by hand and compared as whole strings, so a change in wording,
 * rounding or plurals fails here.
 */
#include <gtest/gtest.h>

#include "game/Bot/AutoplayReport.h"

namespace sky::test {

namespace {

using Result = AutoplayLevel::Result;

TEST(AutoplayReportTest, ALevelLineNamesTheLevelItsOutcomeItsTimeAndItsGems) {
  struct Case {
    AutoplayLevel level;
    const char* line;
  };
  // Times are rounded to tenths, not cut: 21.44 reads 21.4, 0.05 reads 0.1 and 899.96 carries over
  // to 900.0. Gems may be negative and keep their sign.
  const Case cases[] = {
      {{LevelType::COMMON, 7, Result::WON, 21.44f, 95}, "Autoplay level 7 common: won in 21.4 s, 95 gems"},
      {{LevelType::BONUS, 2, Result::WON, 20.0f, 130}, "Autoplay level 2 bonus: won in 20.0 s, 130 gems"},
      {{LevelType::CHALLENGE, 3, Result::FAILED, 0.05f, 0},
       "Autoplay level 3 challenge: failed in 0.1 s, 0 gems"},
      {{LevelType::COMMON, 12, Result::UNFINISHED, 899.96f, 4},
       "Autoplay level 12 common: unfinished in 900.0 s, 4 gems"},
      {{LevelType::COMMON, 1, Result::FAILED, 0.0f, -30},
       "Autoplay level 1 common: failed in 0.0 s, -30 gems"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatLevelLine(c.level), c.line);
}

// The totals add the tenths the lines show: three levels of 10.04 s read 10.0 s each and 30.0 s together.
TEST(AutoplayReportTest, TheTotalsAgreeWithTheLinesAboveThem) {
  AutoplayTotals totals;
  totals.Add({LevelType::COMMON, 1, Result::WON, 10.04f, 40});
  totals.Add({LevelType::COMMON, 2, Result::FAILED, 10.04f, 3});
  // Adding the raw times would give 30.12 and print 30.1, which wouldn't match three lines of
  // 10.0.
  totals.Add({LevelType::COMMON, 2, Result::WON, 10.04f, 120});
  EXPECT_EQ(FormatTotalsLine(totals), "Autoplay: 3 levels, 2 won, 1 failed, 30.0 s, 163 gems");

  // The unfinished count appears once there is such a level, whereas a failed count of 0 is still
  // printed.
  totals.Add({LevelType::COMMON, 3, Result::UNFINISHED, 900.0f, 0});
  EXPECT_EQ(FormatTotalsLine(totals), "Autoplay: 4 levels, 2 won, 1 failed, 1 unfinished, 930.0 s, 163 gems");

  AutoplayTotals one;
  one.Add({LevelType::BONUS, 1, Result::WON, 19.96f, 10});
  EXPECT_EQ(FormatTotalsLine(one), "Autoplay: 1 level, 1 won, 0 failed, 20.0 s, 10 gems");
  EXPECT_EQ(FormatTotalsLine({}), "Autoplay: 0 levels, 0 won, 0 failed, 0.0 s, 0 gems");
}

}  // namespace

}  // namespace sky::test
