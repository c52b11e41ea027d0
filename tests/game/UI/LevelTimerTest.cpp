// The level clock on the real scenes: the bonus countdown and its end, and the time a common level took.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Framework/Core/DebugConsole.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/Ui.h"
#include "Framework/Progression/LevelManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Flow/GameManager.h"
#include "game/Level/LevelGenerator.h"
#include "game/UI/LevelTimeController.h"
#include "game/UI/LevelTimer.h"
#include "game/UI/TimeCount.h"
#include "game/UI/UiManager.h"
#include "tests/support/TestApp.h"

namespace sky::test {

namespace {

using sky::Ui;
using State = GameManager::State;

constexpr sky::Vector2 OPEN_GROUND{288, 448};  // no button there

// Fractions are cut, not rounded: 75.4 s is one minute and 15.4 s, so 01:15, and 59.99 stays at
// 00:59 instead of turning into 01:00. A negative time is held at 00:00.
TEST(LevelTimeStringTest, MinutesAndSecondsTruncated) {
  struct Case {
    float seconds;
    const char* text;
  };
  const Case cases[] = {
      {75.4f, "01:15"},  {65.2f, "01:05"},  {0, "00:00"},   {0.99f, "00:00"}, {1, "00:01"},
      {20.98f, "00:20"}, {59.99f, "00:59"}, {600, "10:00"}, {-3, "00:00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LevelTimeController::GetTimeString(c.seconds), c.text) << c.seconds;
}

// Boots the game to a ready common level and keeps pointers to the clock and the HUD. Tests either
// play through the time or write timePassed directly to jump to the moment they need.
class LevelTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.Boot());
    ASSERT_TRUE(WaitReady());
    clock = LevelTimeController::instance.Get();
    ui = UiManager::instance.Get();
    ASSERT_NE(clock, nullptr);
    ASSERT_NE(ui, nullptr);
  }

  template <class Done>
  bool StepUntil(Done&& done, float seconds = 20) {
    // The default limit of 20 s is 1200 frames at 60 per second. The closing call decides the
    // result, so a condition met by the very last step still counts.
    for (int frame = 0; frame < int(seconds * 60) && !done(); ++frame)
      app.StepFrames(1);
    return done();
  }
  bool WaitReady() {
    return StepUntil([] {
      LevelGenerator* generator = LevelGenerator::instance.Get();
      return GameManager::CurrentState() == State::READY_TO_PLAY && generator && generator->IsLevelReady();
    });
  }
  void LoadBonusLevel() {
    // The old level is already READY_TO_PLAY when this is called, so WaitReady alone could accept
    // it. The two frames let the requested load begin first. The function returns void because
    // GoogleTest's ASSERT macros need that.
    ASSERT_TRUE(DebugConsole::Execute("progression.bonus 1"));
    app.StepFrames(2);
    ASSERT_TRUE(WaitReady());
    ASSERT_TRUE(LevelManager::instance->IsBonusLevel());
    app.StepSeconds(0.5f);
  }
  void StartLevel() {
    app.StepSeconds(1);  // the start screen has popped in
    app.Tap(OPEN_GROUND);
    ASSERT_EQ(GameManager::CurrentState(), State::PLAYING);
  }
  bool Shown(const char* name) {
    sky::GameObject* object = ui->FindUiObject(name);
    return object && Ui::IsActive(*object);
  }
  std::string CountdownText() { return ui->Get<LevelTimer>()->GetText(); }
  // Whether two shown HUD pieces cover each other anywhere on the canvas.
  bool Overlap(const char* a, const char* b) {
    sky::GameObject* first = ui->FindUiObject(a);
    sky::GameObject* second = ui->FindUiObject(b);
    EXPECT_TRUE(first && second) << a << ", " << b;
    // A missing piece counts as an overlap, so the EXPECT_FALSE in the caller fails too and the
    // null object is not dereferenced.
    if (!first || !second) return true;
    sky::Vector2 p[4], q[4];
    sky::ui::RectTransform::Of(*first).GetWorldCorners(p);
    sky::ui::RectTransform::Of(*second).GetWorldCorners(q);
    // Smallest x or y of the four corners, chosen by the flag. Taking all four avoids relying on
    // the order in which the corners come back.
    auto low = [](const sky::Vector2(&c)[4], bool x) {
      return std::min(std::min(x ? c[0].x : c[0].y, x ? c[1].x : c[1].y),
                      std::min(x ? c[2].x : c[2].y, x ? c[3].x : c[3].y));
    };
    auto high = [](const sky::Vector2(&c)[4], bool x) {
      return std::max(std::max(x ? c[0].x : c[0].y, x ? c[1].x : c[1].y),
                      std::max(x ? c[2].x : c[2].y, x ? c[3].x : c[3].y));
    };
    // Two upright boxes overlap when their spans cross on both axes. The comparisons are strict,
    // so pieces that merely touch are apart: spans 0 to 10 and 10 to 20 fail 10 < 10.
    return low(p, true) < high(q, true) && low(q, true) < high(p, true) && low(p, false) < high(q, false) &&
           low(q, false) < high(p, false);
  }

  sky::test::TestApp app;
  LevelTimeController* clock = nullptr;
  UiManager* ui = nullptr;
};

TEST_F(LevelTimerTest, TheBonusCountdownEndsTheLevelOnTheFirstFrameTheTimeIsUpAndNeverShowsZero) {
  LoadBonusLevel();
  EXPECT_FALSE(Shown("LevelTimer")) << "the countdown waits for the first tap";
  EXPECT_EQ(clock->timePassed, 0) << "the time before the first tap does not count";

  // One clock reading per Win event, taken while the event is raised. The size of the list
  // therefore counts the wins, and its first value tells how late the level ended.
  std::vector<float> winTimes;
  sky::Ref<LevelTimeController> self(clock);
  EventManager::Listen<Events::Progression::Win>(clock, [&winTimes, self] {
    if (self) winTimes.push_back(self->timePassed);
  });
  StartLevel();
  ASSERT_TRUE(Shown("LevelTimer"));
  EXPECT_EQ(CountdownText(), "00:20");

  // A set merges the many frames that show the same second, so its size is the number of different
  // texts seen.
  std::set<std::string> shown;
  float before = clock->timePassed;
  // The cap of 1800 frames, 30 s of play, stops the loop if the level fails to end. before keeps
  // the reading from ahead of each step, so after the loop it holds the time just before the
  // winning frame.
  for (int frame = 0; frame < 30 * 60 && GameManager::CurrentState() == State::PLAYING; ++frame) {
    before = clock->timePassed;
    app.StepFrames(1);
    // The winning frame is past the limit and hides the countdown, so it must not reach the checks
    // below or add its text to the set.
    if (GameManager::CurrentState() != State::PLAYING) break;
    ASSERT_LT(clock->timePassed, LevelTimeController::LEVEL_TIME) << "still playing past the end";
    const std::string text = CountdownText();
    // The extra second makes a started second show in full. For a 20 s level, 0.02 s in gives
    // 20.98 and reads 00:20; with half a second left, 1.5 reads 00:01. That is why 00:00 is not
    // reached during play.
    EXPECT_EQ(text,
              LevelTimeController::GetTimeString(LevelTimeController::LEVEL_TIME - clock->timePassed + 1));
    shown.insert(text);
  }
  EXPECT_EQ(GameManager::CurrentState(), State::WON);
  ASSERT_EQ(winTimes.size(), 1u) << "one win";
  // Together with the check on before, this pins the win to the first frame at or beyond the
  // limit: the previous frame was under it, this one is not.
  EXPECT_GE(winTimes[0], LevelTimeController::LEVEL_TIME);
  EXPECT_LT(before, LevelTimeController::LEVEL_TIME) << "the frame before the win was still inside the time";
  EXPECT_TRUE(shown.contains("00:01"));
  EXPECT_FALSE(shown.contains("00:00"));
  EXPECT_NE(CountdownText(), "00:00") << "the last frame hides the countdown without writing 00:00";
  EXPECT_EQ(shown.size(), 20u) << "00:20 down to 00:01";
  EXPECT_EQ(clock->count, 2) << "both colour warnings came";

  app.StepSeconds(1.5f);
  EXPECT_FALSE(Shown("LevelTimer")) << "hidden at the end";
  EXPECT_TRUE(Shown("BonusWinMenu")) << "the bonus win screen";
  EXPECT_FALSE(Shown("TimeCount")) << "a bonus level shows no level time";
  EXPECT_FALSE(app.log().Contains(sky::LogLevel::Error, "")) << app.log().Dump();
}

TEST_F(LevelTimerTest, TheBonusHudPiecesEachHaveTheirOwnPlace) {
  LoadBonusLevel();
  EXPECT_TRUE(Shown("BonusLevelGroup"));
  EXPECT_TRUE(Shown("Inventory/Gems"));
  EXPECT_FALSE(Overlap("BonusLevelGroup/Column/Banner", "Inventory/Gems"));
  StartLevel();
  // Overlap measures the corners as they stand in the current frame, so the HUD gets a second to
  // settle before its places are compared.
  app.StepSeconds(1);
  ASSERT_TRUE(Shown("LevelTimer"));
  EXPECT_FALSE(Overlap("LevelTimer/Column/Pill", "Inventory/Gems"));
  EXPECT_FALSE(Overlap("LevelTimer/Column/Pill", "BonusLevelGroup/Column/Banner"));
}

TEST_F(LevelTimerTest, AFrameThatJumpsPastBothWarningsShowsThemInOrderOneFrameApart) {
  LoadBonusLevel();
  StartLevel();
  sky::ui::Text* text = nullptr;
  if (sky::GameObject* object = ui->FindUiObject("LevelTimer/Column/Pill/Text"))
    text = object->GetComponent<sky::ui::Text>();
  ASSERT_NE(text, nullptr);
  // Kept to tell the warning colours from the normal one, and to check later that the next level
  // gets the normal one back.
  const sky::Color initial = text->color;
  EXPECT_EQ(clock->count, 0);

  // Half a second beyond the second warning makes both warnings due at once. count must still go
  // 0, 1, 2 with one step per frame.
  clock->timePassed = LevelTimeController::SECOND_WARNING_TIME + 0.5f;
  app.StepFrames(1);
  EXPECT_EQ(clock->count, 1);
  app.StepFrames(1);
  EXPECT_EQ(clock->count, 2);
  // Long enough for the fade to finish, which allows an exact comparison with the final colour.
  app.StepSeconds(1.2f);
  EXPECT_NE(text->color, initial);
  EXPECT_EQ(text->color, LevelTimeController::SECOND_WARNING_COLOR) << "the red fade ends on red";

  // The next level starts over, in the countdown's own colour.
  DebugConsole::Execute("progression.bonus 2");
  app.StepFrames(2);
  ASSERT_TRUE(WaitReady());
  // clock and text were fetched before this load, so the checks also rely on both objects living
  // on from one level to the next.
  EXPECT_EQ(clock->count, 0);
  EXPECT_EQ(clock->timePassed, 0);
  EXPECT_EQ(text->color, initial);
  EXPECT_EQ(CountdownText(), "00:20");
}

TEST_F(LevelTimerTest, ACommonLevelIsTimedOnlyWhilePlayed) {
  app.StepSeconds(2);
  EXPECT_EQ(clock->timePassed, 0) << "the start screen does not count";
  StartLevel();
  app.StepSeconds(2);
  // The tolerance of 0.05 s is three frames at 60 per second, room for the frames around the tap
  // that starts the clock.
  EXPECT_NEAR(clock->timePassed, 2, 0.05f);
  EXPECT_FALSE(Shown("LevelTimer")) << "no countdown on a common level";

  DebugConsole::Execute("progression.fail");
  // Read right after the fail with no frame in between, so exact equality two seconds later means
  // that not even one frame was added.
  const float atFail = clock->timePassed;
  app.StepSeconds(2);
  EXPECT_EQ(clock->timePassed, atFail) << "the fail screen does not count";
  EXPECT_FALSE(Shown("TimeCount")) << "a failed level shows no time";
}

TEST_F(LevelTimerTest, AWonCommonLevelShowsTheTimeItTook) {
  EXPECT_FALSE(Shown("TimeCount"));
  StartLevel();
  // Sets the clock instead of playing for over a minute. 65.2 s is one minute and 5.2 s, which is
  // cut to 01:05.
  clock->timePassed = 65.2f;
  DebugConsole::Execute("progression.win");
  // No frame has been stepped since the command, so the text has to be written while the win is
  // being handled.
  EXPECT_EQ(ui->Get<TimeCount>()->GetText(), "01:05");
  app.StepSeconds(1);
  EXPECT_TRUE(Shown("TimeCount"));
  EXPECT_TRUE(Shown("WinMenu"));
  EXPECT_FALSE(Shown("LevelTimer"));
  EXPECT_FALSE(Overlap("TimeCount/Column/Pill", "Inventory/Gems"));
  EXPECT_FALSE(Overlap("TimeCount/Column/Pill", "Inventory/Keys"));
  // A clock that ran on through the second just stepped would stand at 66.2, or 01:06.
  EXPECT_EQ(ui->Get<TimeCount>()->GetText(), "01:05") << "the clock stopped with the win";
}

}  // namespace

}  // namespace sky::test
