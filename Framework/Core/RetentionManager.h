#pragma once
// The date of the first run and the number of consecutive calendar days on which the game was opened.
#include <cstdint>

#include "engine/core/Component.h"

namespace sky {
template <class T>
class FieldTable;

class RetentionManager : public sky::Component {
 public:
  static void Describe(sky::FieldTable<RetentionManager>& fields);
  static constexpr const char* SAVE_FILE_NAME = "retention.bin";
  static constexpr int SAVE_FILE_VERSION = 0;
  static constexpr float CHECK_INTERVAL = 5.0f;

  static sky::Ref<RetentionManager> instance;

  void Awake() override;

  void Init();
  void Load();
  void Save();
  [[nodiscard]] int GetConsecutiveDayCount() const { return consecutiveDayCount; }
  // One evaluation of the streak against today's date.
  void CheckConsecutiveDays();

  int64_t firstTime = 0;             // ticks, local time
  int64_t consecutiveStartTime = 0;  // ticks, local time
  int consecutiveDayCount = 1;

 private:
  sky::Routine CountDays();
};

}  // namespace sky
