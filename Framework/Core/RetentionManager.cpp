/*
 * Keeps the date of the first run and a streak of days in a small save file. Awake queues Init as
 * a loading step; Init loads the state and starts a loop that compares it with today's date every
 * CHECK_INTERVAL seconds. A loaded cloud save makes Load read the file again. The last day counted
 * is always derived, as the start plus the count less one, and each change to the streak is saved
 * at once.
 */
#include "Framework/Core/RetentionManager.h"

#include "engine/data/Registry.h"

#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/GameSave.h"
#include "Framework/Core/ResourceManager.h"
#include "Framework/Core/Singleton.h"
#include "engine/core/Log.h"
#include "engine/services/WallClock.h"

namespace sky {

SKY_COMPONENT(RetentionManager, "RetentionManager") {}

using sky::WallClock;

sky::Ref<RetentionManager> RetentionManager::instance;

void RetentionManager::Awake() {
  Singleton::SetInstance(this, instance);
  ResourceManager::Queue([this] { Init(); }, "RetentionManager");
  EventManager::Listen<Events::DataStorage::CloudSaveLoaded>(this, [this] { Load(); });
}

void RetentionManager::Init() {
  // The loop checks before its first wait, so the stored values must be in place by then;
  // otherwise the defaults would be judged and could be saved over them.
  Load();
  StartRoutine(CountDays());
}

void RetentionManager::Load() {
  int64_t now = WallClock::NowLocalTicks();
  if (!GameSave::Exists(SAVE_FILE_NAME)) {
    firstTime = consecutiveStartTime = now;
    consecutiveDayCount = 1;
    Save();
    return;
  }
  GameSave save(GameSave::Type::READ, -1);
  save.Load(SAVE_FILE_NAME);
  // The file carries its values in sequence, so these reads must keep the order in which Save
  // writes them.
  firstTime = save.ReadLong(0);
  consecutiveStartTime = save.ReadLong(0);
  consecutiveDayCount = save.ReadInt(0);
  // A damaged file must not turn into date arithmetic on nonsense: start a new streak today.
  bool streakValid =
      consecutiveDayCount >= 1 && WallClock::IsValidTicks(consecutiveStartTime) &&
      consecutiveDayCount <= (WallClock::MAX_TICKS - consecutiveStartTime) / WallClock::TICKS_PER_DAY;
  // The day limit divides the ticks left before MAX_TICKS instead of multiplying the count, so a
  // huge count cannot overflow. A valid firstTime is kept even when the streak is replaced.
  if (!WallClock::IsValidTicks(firstTime) || !streakValid) {
    sky::Log::Warning("retention.bin holds an invalid date or day count; the streak starts again today");
    if (!WallClock::IsValidTicks(firstTime)) firstTime = now;
    consecutiveStartTime = now;
    consecutiveDayCount = 1;
    Save();
  }
}

void RetentionManager::Save() {
  GameSave save(GameSave::Type::WRITE, SAVE_FILE_VERSION);
  save.WriteLong(firstTime);
  save.WriteLong(consecutiveStartTime);
  save.WriteInt(consecutiveDayCount);
  save.Save(SAVE_FILE_NAME);
}

void RetentionManager::CheckConsecutiveDays() {
  // Only the day of the month is compared, not the month or the year.
  int previousDay = WallClock::ToCivil(WallClock::AddDays(consecutiveStartTime, consecutiveDayCount - 1)).day;
  int nextDay = WallClock::ToCivil(WallClock::AddDays(consecutiveStartTime, consecutiveDayCount)).day;
  int64_t now = WallClock::NowLocalTicks();
  int today = WallClock::ToCivil(now).day;
  if (today != previousDay && today != nextDay) {
    consecutiveDayCount = 1;
    consecutiveStartTime = now;
    Save();
  } else if (today == nextDay) {
    ++consecutiveDayCount;
    Save();
  }
}

sky::Routine RetentionManager::CountDays() {
  for (;;) {
    CheckConsecutiveDays();
    co_await sky::WaitSeconds(CHECK_INTERVAL);
  }
}

}  // namespace sky
