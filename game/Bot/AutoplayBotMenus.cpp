// The bot at the end of a level: the menus it taps through, the ads it watches or closes, and the watch it
// keeps on a run that stops moving.
#include "game/Bot/AutoplayBot.h"

#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "Framework/Core/AdManager.h"
#include "Framework/Core/MessageBox.h"
#include "Framework/Core/UiManagerBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/Bot/MenuPolicy.h"
#include "game/Bot/ScreenTapper.h"

namespace sky {

namespace {

// PlayMenus makes at most one tap per call: it takes the topmost menu it recognises on the UI
// stack, packs what can be tapped there and the ad state into a MenuView, and lets
// ChooseMenuButton decide. WatchProgress is the fallback: it measures the time since NoteProgress
// and, after a long quiet, taps a button found by name. Both stamp lastMenuTap_, so a fallback tap
// also holds back the next ordinary one. Times are unscaled, so they do not depend on the game's
// time scale.
constexpr const char* SECOND_CHANCE_PANEL = "SecondChance";

MenuScreen MenuScreenOf(const GameObject& object) {
  for (MenuScreen screen : {MenuScreen::WIN, MenuScreen::BONUS_WIN, MenuScreen::FAIL})
    if (object.name() == MenuScreenObjectName(screen)) return screen;
  return MenuScreen::NONE;
}

// The fail menu's second chance is offered when its panel is fully shown and takes taps; otherwise it is
// see-through and lets them pass to the restart button.
bool SecondChanceOffered(GameObject& failMenu) {
  sky::Vector2 centre;
  GameObject* panel = sky::ScreenTapper::FindShownUnder(failMenu, SECOND_CHANCE_PANEL, centre);
  if (panel == nullptr) return false;
  // The group's alpha must be practically full: halfway through a fade, at 0.5, the offer does not
  // count yet.
  const sky::ui::GroupState group = sky::ui::GroupStateOf(*panel);
  return group.alpha >= 0.99f && group.blocksRaycasts;
}

}  // namespace

void AutoplayBot::PlayMenus() {
  UiManagerBase* ui = UiManagerBase::Main();
  if (ui == nullptr) return;
  const float now = sky::Time::unscaledTime();
  const std::vector<UiElement*> stack = ui->stack();
  GameObject* menu = nullptr;
  MenuScreen screen = MenuScreen::NONE;
  // Elements that are no known menu are skipped, so a message box lying over the win menu leaves
  // the win menu found and its timers running.
  for (auto it = stack.rbegin(); it != stack.rend() && menu == nullptr; ++it)
    if ((screen = MenuScreenOf((*it)->gameObject())) != MenuScreen::NONE) menu = &(*it)->gameObject();
  // Any change, also to no menu at all, begins a new showing. Without these resets an ad asked for
  // on an earlier menu would still count as asked on this one.
  if (menu != menuScreen_.Get()) {
    menuScreen_ = menu;
    menuShownAt_ = now;
    menuAdAsked_ = false;
    claimSeenAt_ = -1;
    NoteProgress();
  }
  const bool tapSettled = lastMenuTap_ < 0 || now - lastMenuTap_ >= MENU_TAP_INTERVAL;
  // A negative stamp means it never happened and delays nothing. With an ad last seen busy at
  // 10.0, no tap is made before 10.5.
  if (!tapSettled || (lastAdBusy_ >= 0 && now - lastAdBusy_ < AD_SETTLE_DELAY)) return;
  sky::Vector2 point;
  // A message over the menu ("Please watch the ad completely") is read and closed first.
  if (!stack.empty() && UiManagerBase::IsElementOfType<MessageBox>(stack.back())) {
    if (sky::ScreenTapper::FindTappableUnder(stack.back()->gameObject(), MESSAGE_OK_BUTTON, point)) {
      lastMenuTap_ = now;
      TapAt(point);
    }
    // Returns even while the OK button cannot be tapped yet, so the menu under the box is left
    // alone.
    return;
  }
  if (menu == nullptr) return;
  if (now - menuShownAt_ < MENU_READ_DELAY) return;

  MenuView view;
  view.screen = screen;
  std::array<sky::Vector2, MENU_BUTTON_COUNT> points{};
  for (MenuButton button : MenuButtonsOf(screen))
    if (sky::ScreenTapper::FindTappableUnder(*menu, MenuButtonObjectName(button), point)) {
      view.SetTappable(button);
      points[static_cast<size_t>(button)] = point;
    }
  if (screen == MenuScreen::FAIL) view.secondChanceOffered = SecondChanceOffered(*menu);
  if (screen == MenuScreen::WIN && view.Tappable(MenuButton::CLAIM)) {
    // Aiming time counts from the first moment the button takes taps, not from when the menu
    // appeared.
    if (claimSeenAt_ < 0) claimSeenAt_ = now;
    const int multiplier = ClaimMultiplier(*menu);
    // A 3 waits and a 5 is taken at once; an unreadable multiplier (0) is not waited for. If the
    // button became tappable at 20.0, any value will do from 23.0, so missing the centre cannot
    // hold the bot forever.
    view.claimAtBest =
        multiplier == 0 || multiplier >= BEST_MULTIPLIER || now - claimSeenAt_ >= CLAIM_AIM_SECONDS;
  }
  const AdManager* ads = AdManager::instance.Get();
  view.rewardedAdReady = ads != nullptr && ads->IsRewardedAdReady();
  view.rewardedAdInFlight = ads != nullptr && ads->IsRewardedAdInProgress();
  view.adAlreadyAsked = menuAdAsked_;
  if (view.rewardedAdInFlight) lastAdBusy_ = now;
  const MenuButton choice = ChooseMenuButton(view);
  if (choice == MenuButton::NONE) return;
  // Stays set for the rest of this showing, so the policy knows on later calls that the ad was
  // asked for.
  menuAdAsked_ = menuAdAsked_ || AsksForAd(choice);
  lastMenuTap_ = now;
  TapAt(points[static_cast<size_t>(choice)]);
}

void AutoplayBot::NoteProgress() {
  lastProgress_ = sky::Time::unscaledTime();
  lastWarning_ = -1;
  stuck_ = false;
}

void AutoplayBot::WatchProgress(bool menus) {
  const float now = sky::Time::unscaledTime();
  const float quiet = now - lastProgress_;
  if (quiet < NO_PROGRESS_WARNING) return;
  // stuck_ lets this error through once per quiet spell, while the warnings below repeat every 30
  // s: at about 30, 60, 90 and so on.
  if (quiet >= NO_PROGRESS_GIVE_UP && !stuck_) {
    stuck_ = true;
    Log::Error("Autoplay: stuck for " + std::to_string(static_cast<int>(quiet)) + " s (screens up: " +
                   ScreensUp() + ")" + (giveUpWhenStuck ? "; giving up" : "; still trying"),
               this);
    if (giveUpWhenStuck) return;
  }
  if (lastWarning_ >= 0 && now - lastWarning_ < NO_PROGRESS_WARNING) return;
  lastWarning_ = now;
  Log::Warning("Autoplay: nothing has happened for " + std::to_string(static_cast<int>(quiet)) +
                   " s (screens up: " + ScreensUp() + ")",
               this);
  if (menus) TapMostLikelyButton();
}

std::string AutoplayBot::ScreensUp() {
  const UiManagerBase* ui = UiManagerBase::Main();
  std::string names;
  if (ui != nullptr)
    for (const UiElement* element : ui->stack())
      names += (names.empty() ? "" : ", ") + element->gameObject().name();
  return names.empty() ? std::string("none") : names;
}

void AutoplayBot::TapMostLikelyButton() {
  UiManagerBase* ui = UiManagerBase::Main();
  if (ui == nullptr) return;
  const std::vector<UiElement*> stack = ui->stack();
  // From the screen on top down: the way on without an ad, whatever its animation is doing.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    GameObject& screen = (*it)->gameObject();
    std::vector<std::string_view> names;
    for (MenuButton button : FallbackButtonsOf(MenuScreenOf(screen)))
      names.push_back(MenuButtonObjectName(button));
    names.push_back(MESSAGE_OK_BUTTON);
    for (std::string_view name : names) {
      sky::Vector2 point;
      // Being shown is enough here, while PlayMenus demands a tappable button; a menu that never
      // becomes tappable can still be tried.
      if (sky::ScreenTapper::FindShownUnder(screen, name, point) == nullptr) continue;
      Log::Warning("Autoplay: tapping " + std::string(name) + " on " + screen.name(), this);
      lastMenuTap_ = sky::Time::unscaledTime();
      TapAt(point);
      return;
    }
  }
  Log::Warning("Autoplay: no button it knows is shown", this);
}

int AutoplayBot::ClaimMultiplier(GameObject& menu) {
  sky::Vector2 centre;
  GameObject* claim =
      sky::ScreenTapper::FindShownUnder(menu, MenuButtonObjectName(MenuButton::CLAIM), centre);
  const sky::Transform* indicator =
      claim != nullptr ? claim->transform().Find(CLAIM_MULTIPLIER_TEXT) : nullptr;
  const auto* text = indicator != nullptr ? indicator->gameObject().GetComponent<sky::ui::Text>() : nullptr;
  if (text == nullptr) return 0;
  // "<size=70%>x</size>5": the number the player reads is at the end.
  const std::string& shown = text->text;
  size_t digits = shown.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(shown[digits - 1])))
    --digits;
  // In the sample the scan stops at the closing bracket and yields 5, never reaching the 70. No
  // trailing digits, or more than three, gives 0, which also keeps stoi within range.
  if (digits == shown.size() || shown.size() - digits > 3) return 0;
  return std::stoi(shown.substr(digits));
}

bool AutoplayBot::PromisesReward(GameObject& card) {
  const sky::Transform* status = card.transform().Find(AD_STATUS_TEXT);
  const auto* text = status != nullptr ? status->gameObject().GetComponent<sky::ui::Text>() : nullptr;
  // A missing label and an empty one both mean no reward.
  return text != nullptr && !text->text.empty();
}

bool AutoplayBot::CountdownRunning(GameObject& card) {
  const sky::Transform* countdown = card.transform().Find(AD_COUNTDOWN);
  // A countdown hidden through its parent, or absent altogether, counts as run out.
  return countdown != nullptr && countdown->gameObject().activeInHierarchy();
}

}  // namespace sky
