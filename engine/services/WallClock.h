#pragma once
// Wall-clock time as the save files store it: ticks of 100 ns since 00:00 on 1 January of the year 1
// (proleptic Gregorian), in local time or UTC. Tests install a fake time so dates are repeatable.
#include <cstdint>
#include <optional>

namespace sky {

struct CivilDateTime {
  int year = 1, month = 1, day = 1;  // month 1..12, day 1..31
  int hour = 0, minute = 0, second = 0;
  int weekday = 1;  // 0 = Sunday .. 6 = Saturday
};

class WallClock {
 public:
  static constexpr int64_t TICKS_PER_SECOND = 10'000'000;
  static constexpr int64_t TICKS_PER_DAY = TICKS_PER_SECOND * 86'400;
  // Ticks from 0001-01-01 to 1970-01-01.
  static constexpr int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;
  // 9999-12-31 23:59:59.9999999, the last valid tick.
  static constexpr int64_t MAX_TICKS = 3'155'378'975'999'999'999;

  [[nodiscard]] static int64_t NowLocalTicks();
  [[nodiscard]] static int64_t NowUtcTicks();

  // A fixed local time (UTC = local - offset) until ClearFake; Advance moves it on.
  static void SetFake(int64_t localTicks, int64_t utcOffsetTicks = 0);
  static void AdvanceFake(int64_t ticks);
  static void ClearFake();
  [[nodiscard]] static bool IsFake();

  [[nodiscard]] static CivilDateTime ToCivil(int64_t ticks);
  [[nodiscard]] static int64_t FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                                         int second = 0);
  [[nodiscard]] static bool IsValidTicks(int64_t ticks) { return ticks >= 0 && ticks <= MAX_TICKS; }
  [[nodiscard]] static int64_t AddDays(int64_t ticks, int days) { return ticks + days * TICKS_PER_DAY; }
};

}  // namespace sky
