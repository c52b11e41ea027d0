#pragma once
// The game's UI manager: which screens and counters show at each moment of a level. At initialisation the
// start screen and the level label; on the first tap the in-level buttons; on a win the flash and the end
// screen; on a fail the end screen a moment later. Other modules reach it by name through
// UiManagerBase::Main()->Invoke ("ShowMessage", "OnAdRequested", "OnAdRequestOver", ...).
//
// Rewarded ads come from the ad manager (requestRewardedAd and isRewardedAdReady replace it, for tests);
// without either the answer is "no ad". Seams: the road map is never due; the cross-promotion ad is not
// shown. A win shows the win screen ("WinMenu", or "BonusWinMenu" after a bonus level) and, after a common
// level, the time it took ("TimeCount"); a fail the fail menu; each asks for its rewarded ads through this
// manager.
#include <any>
#include <functional>
#include <string>

#include "Framework/Core/Events.h"
#include "Framework/Core/RewardedAdRequest.h"
#include "Framework/Core/UiManagerBase.h"
#include "engine/core/Routine.h"

namespace sky {

class GemGroup;
class KeyGroup;

class UiManager : public UiManagerBase {
 public:
  static void Describe(FieldTable<UiManager>& fields);

  static constexpr float START_MENU_DELAY = 0.3f;
  static constexpr float IN_GAME_MENU_DELAY = 0.5f;
  static constexpr float FAIL_MENU_DELAY = 0.6f;
  static constexpr float BONUS_LABEL_DELAY = 0.2f;
  static constexpr float BONUS_LABEL_SECONDS = 2;
  static constexpr float FLASH_OPACITY = 0.75f;
  static constexpr float FLASH_SECONDS = 0.3f;
  static constexpr float AD_WAIT_FADE_SPEED = 2.5f;
  static constexpr const char* INVENTORY = "Inventory";
  static constexpr const char* INVENTORY_EFFECTS = "InventoryEffects";
  // The win the console shows the win screen with.
  static constexpr int DEFAULT_WIN_REWARD = 40;
  static constexpr int DEFAULT_PERFECT_REWARD = 10;

  static Ref<UiManager> instance;

  // Scene settings: which counters this HUD has (the gem and key counters come with the inventory).
  bool hasGemGroup = false;
  bool hasKeyGroup = false;
  bool hasScoreGroup = false;
  bool hasProgressBar = true;

  // The one way to a rewarded ad; unset, the ad manager's, and without one it fails at once.
  RewardedAdRequest requestRewardedAd;
  // Whether a rewarded ad could be shown now; unset, the ad manager answers.
  std::function<bool()> isRewardedAdReady;

  void RequestRewardedAd(const std::string& zone, std::function<void()> onReward,
                         std::function<void()> onFailure);
  [[nodiscard]] bool IsRewardedAdReady() const;

  [[nodiscard]] bool levelOver() const { return levelOver_; }
  [[nodiscard]] bool wasBonusLevel() const { return wasBonusLevel_; }
  [[nodiscard]] bool wasChallenge() const { return wasChallenge_; }
  [[nodiscard]] int challengeToShowAfterSceneLoad() const { return challengeToShowAfterSceneLoad_; }
  // The counters of the inventory, found at each level initialisation; null without one.
  [[nodiscard]] GemGroup* gemGroup() const;
  [[nodiscard]] KeyGroup* keyGroup() const;

  void OnRoadMapHide();
  void ShowStartMenu(float delay = START_MENU_DELAY);
  void ShowWinMenu(const Events::Progression::Win& win);
  void ShowFailMenu(const Events::Progression::Fail& fail);
  void ShowBonusWinMenu();
  void ShowFlash();
  void ShowMessage(const std::string& message);
  void ShowVerbalReward(int tier);
  void OnAdRequested();
  void OnAdRequestOver();
  void ShowChallengeAfterSceneLoad(int challengeNumber);
  // The base test, and every screen up is one that may stay while the level starts.
  [[nodiscard]] bool CanStartGame() const;

  [[nodiscard]] std::any DefaultShowData(UiElement& element) override;

  void OnDestroy() override;

 protected:
  void Init() override;
  void OnLevelInit() override;

 private:
  void OnLevelStart();
  void OnWin(const Events::Progression::Win& win);
  void OnFail(const Events::Progression::Fail& fail);
  void OnRevive();
  void ConnectGameManager();
  void ConnectWinMenus();
  void ConnectFailMenu();
  void RegisterOperations();
  Routine ShowInGameMenuAfterStart();
  Routine ShowFailMenuLater(Events::Progression::Fail fail);
  Routine BonusLabelRoutine();
  void InitInventory();
  // Each only when the scene's flag says this HUD has that counter.
  void ShowGemGroup();
  void HideGemGroup();
  void ShowKeyGroup();
  void HideKeyGroup();

  Ref<GemGroup> gemGroup_;
  Ref<KeyGroup> keyGroup_;

  int challengeToShowAfterSceneLoad_ = -1;
  bool wasBonusLevel_ = false;
  bool wasChallenge_ = false;
  bool bonusLevelIndicatorDisappeared_ = false;
  // Set by the level's win; a fail sets failedPending_ until a revive. A level ends once: whatever outcome
  // comes after the first (a paid skip as the player reaches the podium, an opponent arriving after the
  // player) would stack a second end screen over the first and pay its reward again.
  bool levelOver_ = false;
  bool failed_ = false;
  RoutineHandle failMenuRoutine_;
};

}  // namespace sky
