#pragma once
// The screen after the player's character is out of the level. It names the failed level, tells how far the
// player got, marks a new score record and, for a while, offers a second chance for a rewarded ad: watching
// it raises Revive and the level goes on. Otherwise a tap restarts the level (or, in a challenge, goes home
// to the challenges menu). Its data is the level's Fail event.
//
// The second chance is the "SecondChance" group over a radial countdown ("HeartGroup/Circle"); the ad
// button is "SecondChanceButton" and the restart button "DeclineButton", the names the bot taps by.
#include <any>
#include <functional>
#include <string>

#include "Framework/Core/Events.h"
#include "Framework/Core/RewardedAdRequest.h"
#include "Framework/Core/UiElement.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"

namespace sky {

namespace ui {
class Image;
}

class FailMenu : public UiElement {
 public:
  static void Describe(FieldTable<FailMenu>& fields);

  static constexpr int MAX_REVIVE_USE_COUNT = 2;      // second chances per attempt of a level
  static constexpr float SECOND_CHANCE_TIMEOUT = 10;  // real seconds the offer stands
  static constexpr float SECOND_CHANCE_FADE = 0.3f;   // real seconds of the offer's fade-out
  static constexpr float BANNER_APPEAR_SECONDS = 0.25f;
  static constexpr const char* SECOND_CHANCE_ZONE = "second-chance";
  static constexpr const char* CHALLENGE_SECOND_CHANCE_ZONE = "challenge-second-chance";
  static constexpr const char* SECOND_CHANCE = "SecondChance";
  static constexpr const char* CIRCLE = "SecondChance/HeartGroup/Circle";
  static constexpr const char* SECOND_CHANCE_BUTTON = "SecondChanceButton";
  static constexpr const char* DECLINE_BUTTON = "DeclineButton";
  static constexpr const char* PROGRESS_INFO = "ProgressInfo";
  static constexpr const char* BANNER = "Banner";
  static constexpr const char* BANNER_TEXTS = "Banner/Texts";
  static constexpr const char* NEW_RECORD_TITLE = "NewRecordTitle";
  static constexpr const char* NEW_RECORD_SCORE = "NewRecordScore";

  // How the menu reaches rewarded ads. The game's UI manager sets both, so that every rewarded ad of the
  // game goes one way; unset, the ad manager answers, and without one there is no ad.
  RewardedAdRequest requestRewardedAd;
  std::function<bool()> isRewardedAdReady;

  void Awake() override;
  [[nodiscard]] bool OnShowRequiresData() const override { return true; }
  void OnShow() override;
  void OnShow(const std::any& data) override;
  void OnHide() override;
  // The back key restarts, as the restart button does.
  bool HandleBackButton() override;

  void OnAdButtonPressed();
  void OnRestartPressed();

  [[nodiscard]] int reviveUseCount() const { return reviveUseCount_; }
  [[nodiscard]] bool challengeActive() const { return challengeActive_; }
  // Whether the second chance is up: visible and taking taps.
  [[nodiscard]] bool IsSecondChanceOffered() const;
  // The countdown of the offer is running (it stops for good once the ad button was pressed).
  [[nodiscard]] bool IsCountingDown() const { return circleTweener_.IsActive(); }

 private:
  void Show(const Events::Progression::Fail& fail);
  void WriteBanner(int progressPercent);
  void WriteNewRecord();
  void PlayBannerAppear();
  void SetSecondChance(bool offered);
  void StopCountdown();
  Routine CountdownRoutine();
  [[nodiscard]] bool CanOfferSecondChance(const Events::Progression::Fail& fail) const;
  [[nodiscard]] bool RewardedAdReady() const;
  void RequestRewardedAd(const std::string& zone, std::function<void()> onReward);
  [[nodiscard]] ui::CanvasGroup* SecondChanceGroup();
  [[nodiscard]] ui::Image* Circle();

  Tween circleTweener_;
  int reviveUseCount_ = 0;
  bool challengeActive_ = false;
  // One ad at a time: a second press while one is showing would spend two revives on one fall.
  bool adRequestInFlight_ = false;
};

}  // namespace sky
