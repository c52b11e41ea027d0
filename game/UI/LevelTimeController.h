#pragma once
// The level clock. It runs only while the level is being played, so the start screen, the end screens and
// the fail screen do not count, and a revive goes on from where it stopped. On a bonus level it counts the
// 20 seconds down in the countdown pill (orange after a third, red after two thirds, a beat every second at
// the end) and wins the level on the first frame the time is up; on a common level it measures how long
// the player took, shown with the win screen.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {
template <class T>
class FieldTable;

class LevelTimer;
class TimeCount;

class LevelTimeController : public Component {
 public:
  static void Describe(FieldTable<LevelTimeController>& fields);

  static constexpr float LEVEL_TIME = 19.99f;  // seconds of a bonus level
  static constexpr float FIRST_WARNING_TIME = LEVEL_TIME / 3;
  static constexpr float SECOND_WARNING_TIME = LEVEL_TIME * 2 / 3;
  static constexpr Color FIRST_WARNING_COLOR{1, 0.5f, 0, 1};
  static constexpr Color SECOND_WARNING_COLOR{1, 0, 0, 1};
  // The countdown beats once a second while this many seconds or fewer are shown.
  static constexpr int PULSE_FROM_SECONDS = 5;
  static_assert(FIRST_WARNING_TIME < SECOND_WARNING_TIME && SECOND_WARNING_TIME < LEVEL_TIME);

  static Ref<LevelTimeController> instance;

  Ref<LevelTimer> timer;
  Ref<TimeCount> timeCount;
  float timePassed = 0;  // play time of the current level, game clock
  bool start = false;    // template data only
  int count = 0;         // colour warnings shown so far (0, 1, 2)

  // "mm:ss", each part truncated: 75.4 s gives "01:15".
  [[nodiscard]] static std::string GetTimeString(float seconds);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void OnInit();
  void OnStart();
  void OnWin();
  void TickCountdown();
  void FindDisplays();
  void ShowCountdown();
  void HideCountdown();
  [[nodiscard]] static bool IsBonusLevel();

  int shownSeconds_ = -1;
};

}  // namespace sky
