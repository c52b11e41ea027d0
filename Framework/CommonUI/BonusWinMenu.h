#pragma once
// The screen after a bonus level: the gems collected in the level, and the offer to take them ten times
// over for a rewarded ad. Either way on reloads the game scene for the next level. It needs no data. The
// reward is paid once: a second claim or a "no thanks" while the ad is in flight is ignored.
#include "Framework/CommonUI/WinScreenLinks.h"
#include "Framework/Core/UiElement.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace sky {

class BonusWinMenu : public UiElement {
 public:
  static void Describe(FieldTable<BonusWinMenu>& fields);

  static constexpr int CLAIM_MULTIPLIER = 10;
  static constexpr int CLAIM_PARTICLES = 75;
  static constexpr const char* BONUS_AD_ZONE = "bonus-level";
  // Real seconds.
  static constexpr float BANNER_DELAY = 0.5f;
  static constexpr float BANNER_SCALE_SECONDS = 0.2f;
  static constexpr float TEXTS_DELAY = 0.5f;
  static constexpr float NO_THANKS_DELAY = 3;
  static constexpr float RELOAD_DELAY = 2.2f;

  static constexpr const char* BANNER = "Banner";
  static constexpr const char* TEXTS = "Banner/Texts";
  static constexpr const char* COLLECTED_GROUP = "CollectedGroup";
  static constexpr const char* COLLECTED_TEXT = "CollectedGroup/GemGroup/Text";
  static constexpr const char* CLAIM_BUTTON = "ClaimButton";
  static constexpr const char* CLAIM_TEXT = "ClaimButton/Text";
  static constexpr const char* NO_THANKS_BUTTON = "NoThanksButton";

  static Ref<BonusWinMenu> instance;

  WinScreenLinks links;

  void Awake() override;
  void OnShow() override;
  void OnHide() override;
  bool HandleBackButton() override;

  void OnClaimPressed();
  void OnNoThanksPressed();

  [[nodiscard]] bool Showing() const { return showing_; }
  [[nodiscard]] int collectedGems() const { return collectedGems_; }
  [[nodiscard]] bool adInFlight() const { return adInFlight_; }
  [[nodiscard]] bool rewardPaid() const { return rewardPaid_; }

 private:
  [[nodiscard]] GameObject* Child(const char* path) const;
  void SetActive(const char* path, bool active);
  void ShowAnimated(const char* path);
  void BindButton(const char* path, void (BonusWinMenu::*action)());
  void OnClaimRewarded();
  Routine BonusRoutine();
  Routine BannerTexts();
  Routine ReloadLater();

  int collectedGems_ = 0;
  int showCount_ = 0;
  bool showing_ = false;
  bool adInFlight_ = false;
  bool rewardPaid_ = false;
  bool leaving_ = false;
};

}  // namespace sky
