/*
 * Keeps the play time of the current level and turns it into a countdown or a result. Init clears
 * the clock, Start shows the countdown on a bonus level, and Update adds game time while
 * GameManager reports play. On a bonus level TickCountdown drives the text, colours and beats and
 * ends the level when the time is up; on a common level OnWin writes the elapsed time. The two
 * displays come from UiManager and may be missing, so they are tested before use.
 */
#include "game/UI/LevelTimeController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/GameTime.h"
#include "Framework/Core/Singleton.h"
#include "Framework/Core/Ui.h"
#include "Framework/Progression/LevelManager.h"
#include "engine/data/Registry.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Flow/GameManager.h"
#include "game/Race/RaceState.h"
#include "game/UI/LevelTimer.h"
#include "game/UI/TimeCount.h"
#include "game/UI/UiManager.h"

namespace sky {

Ref<LevelTimeController> LevelTimeController::instance;

SKY_COMPONENT(LevelTimeController, "LevelTimeController") {
  fields.Add("start", &LevelTimeController::start);
}

namespace {

// Far beyond any level; keeps the text short whatever the clock says.
constexpr float MAX_SHOWN_SECONDS = 99 * 60 + 59;

}  // namespace

std::string LevelTimeController::GetTimeString(float seconds) {
  // NaN and infinity become 0, since converting them to int is undefined. The clamp keeps the
  // minutes to two digits, so the longest text is "99:59", which fits the buffer with its
  // terminator.
  const float t = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, MAX_SHOWN_SECONDS) : 0.0f;
  const int minutes = static_cast<int>(t / 60);
  const int rest = static_cast<int>(t - 60.0f * static_cast<float>(minutes));
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes, rest);
  return text;
}

void LevelTimeController::Awake() {
  Singleton::SetInstance(this, instance);
  EventManager::Listen<Events::Core::Init>(this, [this] { OnInit(); });
  EventManager::Listen<Events::Progression::Start>(this, [this] { OnStart(); });
  EventManager::Listen<Events::Progression::Win>(this, [this] { OnWin(); });
}

bool LevelTimeController::IsBonusLevel() {
  const LevelManager* levels = LevelManager::instance.Get();
  return levels != nullptr && levels->IsBonusLevel();
}

void LevelTimeController::FindDisplays() {
  const UiManager* ui = UiManager::instance.Get();
  if (ui == nullptr) return;
  // Looks up only what is still unset, so ShowCountdown can call this again if UiManager was not
  // there at Init.
  if (!timer) timer = ui->Get<LevelTimer>();
  if (!timeCount) timeCount = ui->Get<TimeCount>();
}

void LevelTimeController::OnInit() {
  FindDisplays();
  if (TimeCount* elapsed = timeCount.Get()) Ui::MakeInvisible(elapsed->group());
  timePassed = 0;
  count = 0;
  // No real second equals -1, so the first tick counts as a change.
  shownSeconds_ = -1;
  if (LevelTimer* countdown = timer.Get()) {
    countdown->ResetLook();
    // 19.99 + 1 = 20.99 is cut to "00:20", the same text the first ticks of TickCountdown give.
    countdown->SetText(GetTimeString(LEVEL_TIME + 1));
  }
}

void LevelTimeController::OnStart() {
  if (IsBonusLevel()) ShowCountdown();
}

void LevelTimeController::OnWin() {
  if (IsBonusLevel()) {
    // Also when the level was won another way (skipped, or from the console).
    HideCountdown();
    return;
  }
  if (TimeCount* elapsed = timeCount.Get()) elapsed->SetText(GetTimeString(timePassed));
}

void LevelTimeController::ShowCountdown() {
  FindDisplays();
  UiManager* ui = UiManager::instance.Get();
  if (ui != nullptr && timer) ui->Show(static_cast<UiElement*>(timer.Get()));
}

void LevelTimeController::HideCountdown() {
  UiManager* ui = UiManager::instance.Get();
  if (ui != nullptr && timer && Ui::IsActive(timer->gameObject()))
    ui->Hide(static_cast<UiElement*>(timer.Get()), true, false);
}

void LevelTimeController::Update() {
  if (!GameManager::IsPlaying()) return;
  timePassed += GameTime::DeltaTime();
  if (IsBonusLevel()) TickCountdown();
}

void LevelTimeController::TickCountdown() {
  if (timePassed >= LEVEL_TIME) {
    // Won before the text is written: the countdown never reads 00:00.
    HideCountdown();
    const RaceState* race = RaceState::Current();
    // The player ends the level when the race has one; otherwise the Win event is raised directly,
    // with no reward.
    if (PlayerCharacter* player = race != nullptr ? race->player.Get() : nullptr) {
      player->WinBonusLevel();
    } else {
      EventManager::Raise(Events::Progression::Win(0, false, 0));
    }
    return;
  }
  LevelTimer* countdown = timer.Get();
  // Adding 1 before the cut rounds the remaining time up: after 14.5 s, 6.49 reads "00:06", and
  // just before the end the text still reads "00:01".
  const float left = LEVEL_TIME - timePassed + 1;
  const int seconds = static_cast<int>(left);
  if (countdown != nullptr) {
    countdown->SetText(GetTimeString(left));
    // One beat for each new second: with a limit of 5, the first comes when left drops below 6,
    // just after 14.99 s of play.
    if (seconds != shownSeconds_ && seconds <= PULSE_FROM_SECONDS) countdown->Pulse();
  }
  shownSeconds_ = seconds;
  // One warning a frame, so a frame that jumps past both thresholds still shows them in order.
  if (timePassed >= FIRST_WARNING_TIME && count == 0) {
    // The thresholds are about 6.66 s and 13.33 s. The count moves on even without a display, and
    // OnInit sets it back to 0.
    count = 1;
    if (countdown != nullptr) countdown->SetColor(FIRST_WARNING_COLOR);
  } else if (timePassed >= SECOND_WARNING_TIME && count == 1) {
    count = 2;
    if (countdown != nullptr) countdown->SetColor(SECOND_WARNING_COLOR);
  }
}

}  // namespace sky
