/*
 * Converts between system time, 100 ns ticks and calendar fields, with a fake clock that can
 * replace the system one. Both Now methods look at the fake first and read the system clock when
 * none is set. The fake time and its offset are shared by the process and guarded by one mutex,
 * while ToCivil and FromCivil are plain arithmetic and take no lock.
 */
#include "engine/services/WallClock.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace sky {
namespace {

std::mutex fakeMutex;
std::optional<int64_t> fakeLocal;
int64_t fakeOffset = 0;

// Days since 1970-01-01 for a civil date, and back: Howard Hinnant's "days_from_civil" and
// "civil_from_days" algorithms (public domain), which work for the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years start in March here, which puts the leap day last. For 1970-01-01 y becomes 1969, era 4,
  // yoe 369, doy 306 and doe 135080, so the result is 584388 + 135080 - 719468 = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365: doe 135080 gives (135080 - 92 + 3 - 0) / 365 =
  // 369.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

// Rounds down where / rounds toward zero: -1 / 10 gives -1, not 0, so times before 1970 fall on
// the right day.
int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

int64_t WallClock::NowUtcTicks() {
  {
    std::lock_guard lock(fakeMutex);
    if (fakeLocal) return *fakeLocal - fakeOffset;
  }
  using namespace std::chrono;
  auto sinceEpoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  return UNIX_EPOCH_TICKS + sinceEpoch / 100;
}

int64_t WallClock::NowLocalTicks() {
  {
    // The lock ends with this block because NowUtcTicks takes the same non-recursive mutex;
    // holding it across that call would deadlock.
    std::lock_guard lock(fakeMutex);
    if (fakeLocal) return *fakeLocal;
  }
  int64_t utc = NowUtcTicks();
  std::time_t seconds = static_cast<std::time_t>((utc - UNIX_EPOCH_TICKS) / TICKS_PER_SECOND);
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm_gmtoff is in seconds east of UTC and includes daylight saving at that moment.
  return utc + static_cast<int64_t>(local.tm_gmtoff) * TICKS_PER_SECOND;
}

void WallClock::SetFake(int64_t localTicks, int64_t utcOffsetTicks) {
  std::lock_guard lock(fakeMutex);
  fakeLocal = localTicks;
  fakeOffset = utcOffsetTicks;
}

void WallClock::AdvanceFake(int64_t ticks) {
  std::lock_guard lock(fakeMutex);
  if (fakeLocal) *fakeLocal += ticks;
}

void WallClock::ClearFake() {
  std::lock_guard lock(fakeMutex);
  fakeLocal.reset();
  fakeOffset = 0;
}

bool WallClock::IsFake() {
  std::lock_guard lock(fakeMutex);
  return fakeLocal.has_value();
}

CivilDateTime WallClock::ToCivil(int64_t ticks) {
  CivilDateTime out;
  int64_t unixTicks = ticks - UNIX_EPOCH_TICKS;
  int64_t days = FloorDiv(unixTicks, TICKS_PER_DAY);
  // Fractions of a second are dropped here, so a round trip through FromCivil gives a whole
  // second.
  int64_t secondsOfDay = (unixTicks - days * TICKS_PER_DAY) / TICKS_PER_SECOND;
  CivilFromDays(days, out.year, out.month, out.day);
  out.hour = static_cast<int>(secondsOfDay / 3600);
  out.minute = static_cast<int>(secondsOfDay / 60 % 60);
  out.second = static_cast<int>(secondsOfDay % 60);
  // 1970-01-01 was a Thursday.
  out.weekday = static_cast<int>(((days % 7) + 7 + 4) % 7);
  return out;
}

// Fields are not range-checked; hour 24 gives midnight of the next day.
int64_t WallClock::FromCivil(int year, int month, int day, int hour, int minute, int second) {
  int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return UNIX_EPOCH_TICKS + days * TICKS_PER_DAY +
         (static_cast<int64_t>(hour) * 3600 + minute * 60 + second) * TICKS_PER_SECOND;
}

}  // namespace sky
