/*
 * Decides which UI elements are on screen at each moment of a level and passes rewarded-ad
 * requests from the menus to the ad code. Init sets up the event listeners, the named operations
 * and the hooks into other classes. OnLevelInit then clears the level's flags and picks the
 * screens for a challenge, a bonus level or a common one. Start, Win, Fail and Revive move between
 * screens, with levelOver_ and failed_ deciding which outcomes still count. Some screens come from
 * delayed routines, so the level may have moved on by the time they resume.
 */
#include "game/UI/UiManager.h"

#include <exception>
#include <memory>

#include "Framework/CommonUI/BonusWinMenu.h"
#include "Framework/CommonUI/FailMenu.h"
#include "Framework/CommonUI/GemGroup.h"
#include "Framework/CommonUI/InventoryEffectsManager.h"
#include "Framework/CommonUI/KeyGroup.h"
#include "Framework/CommonUI/LevelNumberIndicator.h"
#include "Framework/CommonUI/ProgressBar.h"
#include "Framework/CommonUI/StartMenu.h"
#include "Framework/CommonUI/VerbalReward.h"
#include "Framework/CommonUI/WinMenu.h"
#include "Framework/Core/AdManager.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Flash.h"
#include "Framework/Core/MessageBox.h"
#include "Framework/Core/Singleton.h"
#include "Framework/Core/UiFind.h"
#include "Framework/Core/WaitOverlay.h"
#include "Framework/Progression/LevelManager.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/tween/Tweens.h"
#include "game/Characters/Roster.h"
#include "game/Flow/GameManager.h"
#include "game/Pickups/KeyController.h"
#include "game/UI/BonusLevelGroup.h"
#include "game/UI/InGameMenu.h"
#include "game/UI/TimeCount.h"

namespace sky {

Ref<UiManager> UiManager::instance;

SKY_COMPONENT(UiManager, "UiManager") {
  fields.Inherit<UiManagerBase>();
  fields.Add("hasGemGroup", &UiManager::hasGemGroup)
      .Add("hasKeyGroup", &UiManager::hasKeyGroup)
      .Add("hasScoreGroup", &UiManager::hasScoreGroup)
      .Add("hasProgressBar", &UiManager::hasProgressBar);
}

namespace {

// The one argument of a named operation, or a clear error when it is missing.
template <class T>
const T& Argument(const std::vector<std::any>& parameters) {
  // A missing argument throws the same exception as one of the wrong type. any_cast wants the
  // exact type, so an int where a std::string is expected throws too.
  if (parameters.empty()) throw std::bad_any_cast();
  return std::any_cast<const T&>(parameters.front());
}

}  // namespace

void UiManager::Init() {
  Singleton::SetInstance(this, instance);
  RegisterOperations();
  EventManager::Listen<Events::Progression::Start>(this, [this] { OnLevelStart(); });
  EventManager::Listen<Events::Progression::Win>(this,
                                                 [this](const Events::Progression::Win& win) { OnWin(win); });
  EventManager::Listen<Events::Progression::Fail>(
      this, [this](const Events::Progression::Fail& fail) { OnFail(fail); });
  EventManager::Listen<Events::Progression::Revive>(this, [this] { OnRevive(); });
  // OnLevelInit repeats this call, which covers a GameManager that does not exist yet at this
  // point.
  ConnectGameManager();
  ConnectWinMenus();
  ConnectFailMenu();
  // A key the player takes flies from where it stood into its slot.
  KeyController::SetKeyPickedUpHook([](Vector3 worldPosition) {
    // The instance is looked up at each pickup, so the hook holds no pointer that could go stale.
    if (InventoryEffectsManager* effects = InventoryEffectsManager::instance.Get())
      effects->AddKey(worldPosition);
  });
}

void UiManager::OnDestroy() {
  // Only the current instance clears the hook; destroying another manager must not cut off the one
  // in use.
  if (instance.Get() == this) KeyController::SetKeyPickedUpHook(nullptr);
  UiManagerBase::OnDestroy();
}

void UiManager::ConnectWinMenus() {
  // The win screens ask for their rewarded ads through this manager, so one fake serves every screen.
  Ref<UiManager> self(this);
  auto request = [self](const std::string& zone, std::function<void()> onReward,
                        std::function<void()> onFailure) {
    // The menus keep copies of this callback, so it tests the Ref on each request. With the
    // manager gone it reports failure, so a caller waiting for an outcome still gets one.
    if (UiManager* ui = self.Get()) {
      ui->RequestRewardedAd(zone, std::move(onReward), std::move(onFailure));
    } else if (onFailure) {
      onFailure();
    }
  };
  if (WinMenu* menu = Get<WinMenu>()) menu->links.requestRewardedAd = request;
  if (BonusWinMenu* menu = Get<BonusWinMenu>()) menu->links.requestRewardedAd = request;
}

void UiManager::RegisterOperations() {
  // Operations are reached by name with untyped arguments, so names and argument types are a
  // contract with the callers: this one takes a std::string, ShowChallengeAfterSceneLoad an int.
  RegisterOperation("ShowMessage",
                    [this](const std::vector<std::any>& p) { ShowMessage(Argument<std::string>(p)); });
  RegisterOperation("OnAdRequested", [this](const std::vector<std::any>&) { OnAdRequested(); });
  RegisterOperation("OnAdRequestOver", [this](const std::vector<std::any>&) { OnAdRequestOver(); });
  RegisterOperation("OnRoadMapHide", [this](const std::vector<std::any>&) { OnRoadMapHide(); });
  RegisterOperation("ShowChallengeAfterSceneLoad", [this](const std::vector<std::any>& p) {
    ShowChallengeAfterSceneLoad(Argument<int>(p));
  });
}

void UiManager::ConnectGameManager() {
  GameManager* game = GameManager::instance.Get();
  if (game == nullptr) return;
  Ref<UiManager> self(this);
  // With the manager gone both hooks give neutral answers: the game may start, and the back button
  // counts as not handled.
  game->hooks.canStartGame = [self] {
    const UiManager* ui = self.Get();
    return ui == nullptr || ui->CanStartGame();
  };
  game->hooks.handleBackButtonPress = [self] {
    UiManager* ui = self.Get();
    return ui != nullptr && ui->HandleBackButtonPress();
  };
}

void UiManager::ConnectFailMenu() {
  FailMenu* menu = Get<FailMenu>();
  if (menu == nullptr) return;
  Ref<UiManager> self(this);
  menu->requestRewardedAd = [self](const std::string& zone, std::function<void()> onReward,
                                   std::function<void()> onFailure) {
    if (UiManager* ui = self.Get()) {
      ui->RequestRewardedAd(zone, std::move(onReward), std::move(onFailure));
    } else if (onFailure) {
      onFailure();
    }
  };
  // The fail menu also asks whether an ad is ready, and a missing manager answers no.
  menu->isRewardedAdReady = [self] {
    const UiManager* ui = self.Get();
    return ui != nullptr && ui->IsRewardedAdReady();
  };
}

// ---- rewarded ads ---------------------------------------------------------------------------------------

void UiManager::RequestRewardedAd(const std::string& zone, std::function<void()> onReward,
                                  std::function<void()> onFailure) {
  // The sky:: prefix picks the free function; the bare name would find this member instead.
  sky::RequestRewardedAd(requestRewardedAd, zone, std::move(onReward), std::move(onFailure), this);
}

bool UiManager::IsRewardedAdReady() const {
  return sky::IsRewardedAdReady(isRewardedAdReady);
}

// ---- level life cycle -----------------------------------------------------------------------------------

void UiManager::OnLevelInit() {
  UiManagerBase::OnLevelInit();
  ConnectGameManager();
  InitInventory();
  // OnWin and OnFail refuse events by these two flags, so what the previous level left in them
  // must go first.
  levelOver_ = false;
  failed_ = false;
  const LevelManager* levels = LevelManager::instance.Get();
  // The kind of level is stored now because a win moves the level sequence on, while the later
  // handlers still need to know what was played. A challenge takes precedence: with both flags
  // set, wasBonusLevel_ stays false.
  wasChallenge_ = levels != nullptr && levels->isChallengeActivated;
  wasBonusLevel_ = !wasChallenge_ && levels != nullptr && levels->bonusActivated;
  if (wasChallenge_) {
    HideKeyGroup();
    // The challenge start menu comes with the challenges; the bar still shows.
    if (hasProgressBar) Show<ProgressBar>(false, false);
    EventManager::Raise<Events::UI::WorldNoLongerOccluded>();
  } else if (wasBonusLevel_) {
    StartRoutine(BonusLabelRoutine());
    ShowGemGroup();
    HideKeyGroup();
  } else {
    // The road map is never due yet, so the start screen comes at once.
    OnRoadMapHide();
  }
  challengeToShowAfterSceneLoad_ = -1;
}

// Brings up the opening screens of a common level. OnLevelInit calls it directly, and it can also
// be reached as the operation of the same name.
void UiManager::OnRoadMapHide() {
  ShowStartMenu(START_MENU_DELAY);
  Show<LevelNumberIndicator>();
  if (hasProgressBar) Show<ProgressBar>(false, false);
  ShowGemGroup();
  ShowKeyGroup();
}

// ---- inventory ------------------------------------------------------------------------------------------

void UiManager::InitInventory() {
  // Both stay up for the whole level, beside the screen stack, so they never hold back the first tap.
  if (GameObject* inventory = FindUiObject(INVENTORY)) {
    // An inventory that is a UiElement is made visible through its canvas group; a plain object is
    // activated instead.
    if (auto* element = inventory->GetComponent<UiElement>()) {
      Ui::MakeVisible(element->group());
    } else {
      Ui::SetActive(*inventory, true);
    }
    Transform* gems = FindDescendant(inventory->transform(), "Gems");
    Transform* keys = FindDescendant(inventory->transform(), "Keys");
    gemGroup_ = gems ? gems->gameObject().GetComponent<GemGroup>() : nullptr;
    keyGroup_ = keys ? keys->gameObject().GetComponent<KeyGroup>() : nullptr;
  } else {
    // Cleared so that no group from an earlier call stays in use; the show and hide methods then
    // do nothing.
    gemGroup_ = nullptr;
    keyGroup_ = nullptr;
  }
  if (GameObject* effects = FindUiObject(INVENTORY_EFFECTS)) Ui::SetActive(*effects, true);
  // Hidden whatever the flags: each moment of the level shows the ones it wants.
  if (GemGroup* gems = gemGroup_.Get()) {
    gems->Init();
    // Calls Hide directly, since HideGemGroup would skip a group whose flag is off or that does
    // not report itself as showing.
    gems->Hide();
  }
  if (KeyGroup* keys = keyGroup_.Get()) {
    keys->Init();
    keys->Hide();
  }
}

GemGroup* UiManager::gemGroup() const {
  return gemGroup_.Get();
}

KeyGroup* UiManager::keyGroup() const {
  return keyGroup_.Get();
}

void UiManager::ShowGemGroup() {
  // ShowWinMenu may ask for gems that have been up since the level began; the IsShowing test keeps
  // Show from running again.
  if (GemGroup* gems = gemGroup_.Get(); gems && hasGemGroup && !gems->IsShowing()) gems->Show();
}

void UiManager::HideGemGroup() {
  if (GemGroup* gems = gemGroup_.Get(); gems && hasGemGroup && gems->IsShowing()) gems->Hide();
}

void UiManager::ShowKeyGroup() {
  if (KeyGroup* keys = keyGroup_.Get(); keys && hasKeyGroup && !keys->IsShowing()) keys->Show();
}

void UiManager::HideKeyGroup() {
  if (KeyGroup* keys = keyGroup_.Get(); keys && hasKeyGroup && keys->IsShowing()) keys->Hide();
}

void UiManager::ShowStartMenu(float delay) {
  // The delay travels as a float inside std::any, so whoever reads it has to cast to exactly that
  // type.
  Show<StartMenu>(false, true, 1, std::any(delay));
}

void UiManager::OnLevelStart() {
  if (wasChallenge_) return;
  Hide<StartMenu>();
  // A challenge has already returned above; a bonus level has its start menu hidden but gets no
  // delayed in-game menu here.
  if (!wasBonusLevel_) StartRoutine(ShowInGameMenuAfterStart());
}

Routine UiManager::ShowInGameMenuAfterStart() {
  co_await WaitRealSeconds(IN_GAME_MENU_DELAY);
  // The level may have been won or lost during the wait, and the menu would then come up over an
  // end screen.
  if (GameManager::CurrentState() == GameManager::State::PLAYING) Show<InGameMenu>(true, false);
}

Routine UiManager::BonusLabelRoutine() {
  bonusLevelIndicatorDisappeared_ = false;
  co_await WaitRealSeconds(BONUS_LABEL_DELAY);
  Show<BonusLevelGroup>();
  co_await WaitRealSeconds(BONUS_LABEL_SECONDS);
  // When a win comes while the label is up, OnWin hides it and sets this flag, so the routine does
  // not hide it again.
  if (!bonusLevelIndicatorDisappeared_) {
    Hide<BonusLevelGroup>();
    bonusLevelIndicatorDisappeared_ = true;
  }
}

void UiManager::OnWin(const Events::Progression::Win& win) {
  // After a fail, a win counts only once OnRevive has cleared failed_: fail, revive, win is
  // accepted, while fail, win is logged and dropped.
  if (levelOver_ || failed_) {
    Log::Warning(
        levelOver_ ? "A second win of the level is ignored" : "A win after the level failed is ignored",
        this);
    return;
  }
  levelOver_ = true;
  Hide<InGameMenu>(true, false);
  if (wasBonusLevel_ && !bonusLevelIndicatorDisappeared_) {
    Hide<BonusLevelGroup>(false, false);
    bonusLevelIndicatorDisappeared_ = true;
  }
  ShowFlash();
  if (wasBonusLevel_) {
    ShowBonusWinMenu();
  } else {
    ShowWinMenu(win);
    // The text is not set here: LevelTimeController writes the elapsed time from its own Win
    // listener.
    Show<TimeCount>(true, true);
  }
}

void UiManager::ShowWinMenu(const Events::Progression::Win& win) {
  if (hasProgressBar) Hide<ProgressBar>(true, false);
  // std::any(win) copies the event, so the menu's data does not depend on how long the raised
  // event lives.
  Show<WinMenu>(true, true, 1, std::any(win));
  Hide<LevelNumberIndicator>();
  if (!wasChallenge_) {
    ShowGemGroup();
    ShowKeyGroup();
  }
}

void UiManager::ShowBonusWinMenu() {
  Show<BonusWinMenu>(true);
}

void UiManager::OnFail(const Events::Progression::Fail& fail) {
  // Only an earlier win blocks a fail; a second fail passes and restarts the wait for the menu.
  if (levelOver_) {
    Log::Warning("A fail after the level was won is ignored", this);
    return;
  }
  failed_ = true;
  Hide<InGameMenu>(true, false);
  Hide<LevelNumberIndicator>(true, false);
  // Hidden whatever the flags.
  if (KeyGroup* keys = keyGroup_.Get()) keys->Hide();
  if (GemGroup* gems = gemGroup_.Get()) gems->Hide();
  // Ends a wait left from an earlier fail, so one menu comes up with the newest event. The new
  // handle is kept so that OnRevive can cancel it.
  StopRoutine(failMenuRoutine_);
  failMenuRoutine_ = StartRoutine(ShowFailMenuLater(fail));
}

// Takes the event by value: the routine resumes after OnFail has returned, when a reference to its
// argument could dangle.
Routine UiManager::ShowFailMenuLater(Events::Progression::Fail fail) {
  co_await WaitRealSeconds(FAIL_MENU_DELAY);
  ShowFailMenu(fail);
}

void UiManager::ShowFailMenu(const Events::Progression::Fail& fail) {
  Show<FailMenu>(true, true, 1, std::any(fail));
}

void UiManager::OnRevive() {
  failed_ = false;
  // A revive within FAIL_MENU_DELAY cancels the menu before it appears; the Hide at the end deals
  // with one that is already up.
  StopRoutine(failMenuRoutine_);
  if (!wasChallenge_) {
    Show<InGameMenu>(true, false);
    Show<LevelNumberIndicator>();
  }
  Hide<FailMenu>(true);
}

void UiManager::ShowFlash() {
  Flash* flash = Get<Flash>();
  if (flash == nullptr) return;
  ui::CanvasGroup& group = flash->group();
  // A fade left from an earlier flash would keep changing the alpha and, on completing, switch the
  // object off in the middle of this one.
  Tweens::KillTweensOf(&group);
  Ui::SetActive(flash->gameObject(), true);
  group.alpha = FLASH_OPACITY;
  // Taps pass through the flash to the buttons beneath while it fades.
  group.blocksRaycasts = false;
  Ref<ui::CanvasGroup> target(&group);
  Tweens::FadeTo(
      &group, [target] { return target ? target->alpha : 0.0f; },
      [target](float a) {
        if (ui::CanvasGroup* g = target.Get()) g->alpha = a;
      },
      0, FLASH_SECONDS)
      .SetEase(Ease::Linear)
      .SetUpdate(true)
      .OnComplete([target] {
        // The object stays inactive between flashes; the next ShowFlash activates it again.
        if (ui::CanvasGroup* g = target.Get()) Ui::SetActive(g->gameObject(), false);
      });
}

// ---- operations -----------------------------------------------------------------------------------------

void UiManager::ShowMessage(const std::string& message) {
  // When Show returns null there is no box to write to, and the message is dropped.
  if (MessageBox* box = Show<MessageBox>()) box->ShowMessage(message);
}

void UiManager::ShowVerbalReward(int tier) {
  if (VerbalReward* reward = Show<VerbalReward>()) reward->ShowMessage(tier);
}

void UiManager::OnAdRequested() {
  Show<WaitOverlay>(true, false, AD_WAIT_FADE_SPEED);
}

void UiManager::OnAdRequestOver() {
  // Counterpart of OnAdRequested, with the same fade speed; nothing else in this class's code here
  // takes the overlay down.
  Hide<WaitOverlay>(true, false, AD_WAIT_FADE_SPEED);
}

void UiManager::ShowChallengeAfterSceneLoad(int challengeNumber) {
  challengeToShowAfterSceneLoad_ = challengeNumber;
}

bool UiManager::CanStartGame() const {
  if (!UiManagerBase::CanStartGame()) return false;
  for (UiElement* element : stack()) {
    const bool mayStay = IsElementOfType<StartMenu>(element) ||
                         IsElementOfType<LevelNumberIndicator>(element) ||
                         IsElementOfType<BonusLevelGroup>(element) || IsElementOfType<ProgressBar>(element);
    // This is a list of what may stay, so a new element type on the stack holds back the start of
    // the game until it is named above.
    if (!mayStay) return false;
  }
  return true;
}

std::any UiManager::DefaultShowData(UiElement& element) {
  // The value is 0.0f because std::any keeps the exact type: a plain 0 would be stored as an int,
  // while ShowStartMenu passes a float.
  if (IsElementOfType<StartMenu>(&element)) return std::any(0.0f);
  // A perfect win, so that every part of the win screen shows.
  if (IsElementOfType<WinMenu>(&element))
    return std::any(Events::Progression::Win(DEFAULT_WIN_REWARD, true, DEFAULT_PERFECT_REWARD));
  // What a fall right now would show: how far the player got, with the right to revive.
  if (IsElementOfType<FailMenu>(&element)) {
    // Without a current race the progress falls back to 0.
    const RaceState* race = RaceState::Current();
    return std::any(Events::Progression::Fail(race != nullptr ? PlayerProgress(*race) : 0, true));
  }
  // Other elements get an empty any, which holds no value to cast.
  return {};
}

}  // namespace sky
