/*
 * Checks the conversion between calendar dates and ticks counted from the first day of year 1, in
 * both directions, and the fake time that tests can set. The fake is static state shared by the
 * whole process, so whoever sets it has to clear it.
 */
#include <gtest/gtest.h>

#include "engine/services/WallClock.h"

namespace sky::test {
namespace {

TEST(WallClockTest, TicksAndCivilDatesConvertBothWays) {
  struct Case {
    int year, month, day, hour, minute, second, weekday;
    int64_t ticks;
  };
  // The leap day row is 730,178 days plus 45,015 s (12:30:15), at 10,000,000 ticks a second.
  const Case cases[] = {
      {1, 1, 1, 0, 0, 0, 1, 0},                               // a Monday
      {1970, 1, 1, 0, 0, 0, 4, WallClock::UNIX_EPOCH_TICKS},  // a Thursday
      {2000, 2, 29, 12, 30, 15, 2, 630'874'242'150'000'000},  // leap day, a Tuesday
      {2026, 12, 22, 21, 6, 0, 2, 639'335'703'600'000'000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WallClock::FromCivil(c.year, c.month, c.day, c.hour, c.minute, c.second), c.ticks) << c.year;
    CivilDateTime civil = WallClock::ToCivil(c.ticks);
    EXPECT_EQ(civil.year, c.year);
    EXPECT_EQ(civil.month, c.month);
    EXPECT_EQ(civil.day, c.day);
    EXPECT_EQ(civil.hour, c.hour);
    EXPECT_EQ(civil.minute, c.minute);
    EXPECT_EQ(civil.second, c.second);
    EXPECT_EQ(civil.weekday, c.weekday) << c.year;
  }
  EXPECT_TRUE(WallClock::IsValidTicks(WallClock::MAX_TICKS));
  EXPECT_FALSE(WallClock::IsValidTicks(-1));
  EXPECT_EQ(WallClock::ToCivil(WallClock::MAX_TICKS).year, 9999);
}

TEST(WallClockTest, FakeTimeIsUsedUntilCleared) {
  int64_t noon = WallClock::FromCivil(2024, 5, 6, 12);
  // The second argument is the local offset from UTC, here two hours, so local noon is 10:00 UTC.
  WallClock::SetFake(noon, 2 * 3600 * WallClock::TICKS_PER_SECOND);
  EXPECT_EQ(WallClock::NowLocalTicks(), noon);
  EXPECT_EQ(WallClock::ToCivil(WallClock::NowUtcTicks()).hour, 10);
  WallClock::AdvanceFake(WallClock::TICKS_PER_DAY);
  EXPECT_EQ(WallClock::ToCivil(WallClock::NowLocalTicks()).day, 7);
  // Without this, later tests in the same process would go on seeing the fake time.
  WallClock::ClearFake();
  EXPECT_GT(WallClock::ToCivil(WallClock::NowLocalTicks()).year, 2000);
}

}  // namespace
}  // namespace sky::test
