#pragma once
// The screen after a won common or challenge level: the banner, the bonus of a perfect win, the level's
// gems with a rewarded-ad multiplier picked by a swinging pointer, then one offer (chest room, skin, social
// account) or the next level. Its data is the level's Win event. Every wait runs in real time; the pointer
// swings in game time.
//
// Each reward is paid once: while the multiplier ad is in flight the other reward buttons are ignored, and
// an ad answer that comes after the reward was taken pays nothing.
#include <any>
#include <string>

#include "Framework/CommonUI/WinScreenLinks.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/UiElement.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector.h"
#include "engine/tween/Tween.h"

namespace sky {

class WinMenu : public UiElement {
 public:
  static void Describe(FieldTable<WinMenu>& fields);

  static constexpr const char* MULTIPLIER_AD_ZONE = "level-reward-multiplier";
  static constexpr const char* SKINS_MENU_OPERATION = "ShowSkinsMenu";
  static constexpr const char* CHEST_ROOM_MENU_OPERATION = "ShowChestRoomMenu";
  static constexpr const char* INSTAGRAM_APP_LINK = "instagram://user?username=";
  static constexpr const char* INSTAGRAM_WEB_LINK = "https://www.instagram.com/";
  static constexpr int INSTAGRAM_REWARD = 50;
  static constexpr int REWARD_PARTICLES = 30;
  static constexpr int PERFECT_PARTICLES = 5;
  // Real seconds.
  static constexpr float TEXTS_DELAY = 0.5f;
  static constexpr float BANNER_SCALE_SECONDS = 0.25f;
  static constexpr float REPEAT_RELOAD_DELAY = 1.7f;
  static constexpr float OFFER_DELAY = 0.8f;
  static constexpr float RELOAD_DELAY = 1.6f;
  static constexpr float SWING_SECONDS = 1;  // game seconds from one end to the other
  static constexpr float NO_THANKS_DELAY = 1;
  static constexpr float NO_THANKS_FADE_SPEED = 0.5f;
  static constexpr float INSTAGRAM_PAY_DELAY = 0.3f;
  static constexpr float INSTAGRAM_APP_WAIT = 1;

  // Multiplier zones by the pointer's distance from the bar's centre (upper bounds, inclusive).
  static constexpr float X5_LIMIT = 35;
  static constexpr float X4_LIMIT = 90;
  static constexpr float X3_LIMIT = 145;

  // Child paths.
  static constexpr const char* BANNER = "Banner";
  static constexpr const char* TEXTS = "Banner/Texts";
  static constexpr const char* PERFECT = "Perfect";
  static constexpr const char* REWARD_BUTTON = "RewardButton";
  static constexpr const char* CLAIM_BUTTON = "ClaimButton";
  static constexpr const char* CLAIM_NO_THANKS_BUTTON = "ClaimNoThanksButton";
  static constexpr const char* OSCILLATOR = "Oscillator";
  static constexpr const char* NEXT_BUTTON = "NextButton";
  static constexpr const char* SKIN_OFFER = "SkinOffer";
  static constexpr const char* CHEST_ROOM_OFFER = "ChestRoomOffer";
  static constexpr const char* INSTAGRAM_OFFER = "InstagramOffer";
  static constexpr const char* SKIN_OFFER_ACCEPT = "SkinOffer/Panel/AcceptButton";
  static constexpr const char* SKIN_OFFER_DECLINE = "SkinOffer/Panel/DeclineButton";
  static constexpr const char* CHEST_ROOM_OPEN = "ChestRoomOffer/Panel/OpenButton";
  static constexpr const char* INSTAGRAM_FOLLOW = "InstagramOffer/Panel/FollowButton";

  // The links out; see WinScreenLinks.
  WinScreenLinks links;

  [[nodiscard]] static int MultiplierAt(float pointerX);

  void Awake() override;
  [[nodiscard]] bool OnShowRequiresData() const override { return true; }
  void OnShow() override;
  void OnShow(const std::any& data) override;
  void OnHide() override;
  bool HandleBackButton() override;
  void OnApplicationPause(bool paused) override;

  // Button actions.
  void OnClaimPressed();
  void OnGetRewardsPressed();
  void OnNextPressed();
  void OnSkinOfferAccepted();
  void OnSkinOfferDeclined();
  void OnChestRoomButtonPressed();
  void OnInstagramOfferAccepted();

  [[nodiscard]] int levelRewardGems() const { return levelRewardGems_; }
  [[nodiscard]] int oscillatorMultiplier() const { return oscillatorMultiplier_; }
  [[nodiscard]] bool adRewardClaimed() const { return adRewardClaimed_; }
  [[nodiscard]] bool claimAdInFlight() const { return claimAdInFlight_; }
  [[nodiscard]] bool rewardPaid() const { return rewardPaid_; }
  [[nodiscard]] bool wasChallenge() const { return wasChallenge_; }
  [[nodiscard]] const Vector2& oscillatorPointerInitialPosition() const {
    return oscillatorPointerInitialPosition_;
  }
  [[nodiscard]] bool IsPointerSwinging() const { return pointerTween_.IsActive(); }

 private:
  void Begin(const Events::Progression::Win& win);
  void BindButton(const char* path, void (WinMenu::*action)());
  [[nodiscard]] GameObject* Child(const char* path) const;
  void SetActive(const char* path, bool active);
  void LetAppear(const char* path);
  void ShowPanel(const char* path);
  void HidePanel(const char* path);
  void SetText(const std::string& path, const std::string& text);
  [[nodiscard]] bool UsesMultiplier() const;
  void UpdateMultiplier();
  void StopPointer();
  void ShowInstagramOffer();
  void ShowSkinOffer();
  void OpenMenuOrGoOn(const char* operation);

  Routine BannerTexts();
  Routine PerfectRoutine(Events::Progression::Win win);
  Routine RepeatRoutine();
  Routine RewardRoutine(Events::Progression::Win win);
  Routine Payout(bool claimed);
  Routine InstagramReward();
  Routine LinkRoutine();

  Events::Progression::Win win_;
  Tween pointerTween_;
  Vector2 oscillatorPointerInitialPosition_{0, 0};
  int levelRewardGems_ = 0;
  int oscillatorMultiplier_ = 1;
  bool rewardsButtonPressed_ = false;
  bool claimButtonPressed_ = false;
  bool adRewardClaimed_ = false;
  bool claimAdInFlight_ = false;
  bool rewardPaid_ = false;
  bool shouldShowChestRoom_ = false;
  bool shouldShowSkinOffer_ = false;
  bool wasChallenge_ = false;
  bool wasPerfect_ = false;
  bool instagramOfferAcceptedOnce_ = false;
  bool gameLostFocus_ = false;
  // Bumped on every show: an ad answer for an earlier show of the screen pays nothing.
  int showCount_ = 0;
};

}  // namespace sky
