/*
 * Decides the bot's next tap from a MenuView snapshot and maps screens and buttons to the object
 * names used to find them. ChooseMenuButton keeps no state: waiting is expressed by returning
 * NONE, and the caller asks again with a fresh view. The caller therefore has to keep
 * rewardedAdInFlight, adAlreadyAsked and claimAtBest current between calls. The button lists are
 * constant arrays, so the spans handed out stay valid for the whole run.
 */
#include "game/Bot/MenuPolicy.h"

#include <cassert>

namespace sky {

namespace {

// The win menu's DeclineButton is the skin offer's that may follow the payout.
constexpr MenuButton WIN_BUTTONS[] = {MenuButton::CLAIM, MenuButton::CLAIM_NO_THANKS, MenuButton::REWARD,
                                      MenuButton::NEXT, MenuButton::DECLINE};
constexpr MenuButton BONUS_WIN_BUTTONS[] = {MenuButton::CLAIM, MenuButton::NO_THANKS};
constexpr MenuButton FAIL_BUTTONS[] = {MenuButton::SECOND_CHANCE, MenuButton::DECLINE};

// Without an ad: the buttons that pay what there is and go on, most certain first.
constexpr MenuButton WIN_FALLBACK[] = {MenuButton::CLAIM_NO_THANKS, MenuButton::REWARD, MenuButton::NEXT,
                                       MenuButton::DECLINE};
constexpr MenuButton BONUS_WIN_FALLBACK[] = {MenuButton::NO_THANKS};
constexpr MenuButton FAIL_FALLBACK[] = {MenuButton::DECLINE};

// The order of the list is the priority: the first button that can be tapped wins, and NONE means
// that nothing on the list can be reached yet.
MenuButton FirstTappable(const MenuView& view, std::span<const MenuButton> buttons) {
  for (MenuButton button : buttons)
    if (view.Tappable(button)) return button;
  return MenuButton::NONE;
}

}  // namespace

MenuButton ChooseMenuButton(const MenuView& view) {
  // Checked before the screen, so that a button still reachable behind the ad request is not
  // tapped.
  if (view.rewardedAdInFlight) return MenuButton::NONE;
  const bool watchAd = view.rewardedAdReady && !view.adAlreadyAsked;
  switch (view.screen) {
    case MenuScreen::NONE:
      return MenuButton::NONE;
    case MenuScreen::WIN:
    case MenuScreen::BONUS_WIN:
      // With the claim reachable but the pointer off its best zone, the answer is NONE and not a
      // fallback; otherwise the bot would take the base reward while still aiming. When the claim
      // is not reachable, the fallback applies even though an ad is ready.
      if (watchAd && view.Tappable(MenuButton::CLAIM))
        return view.claimAtBest ? MenuButton::CLAIM : MenuButton::NONE;
      return FirstTappable(view, FallbackButtonsOf(view.screen));
    case MenuScreen::FAIL:
      // The restart button is there from the start; while the second chance pops in, a person waits for it.
      if (watchAd && view.secondChanceOffered)
        return view.Tappable(MenuButton::SECOND_CHANCE) ? MenuButton::SECOND_CHANCE : MenuButton::NONE;
      return FirstTappable(view, FAIL_FALLBACK);
  }
  // Reached only with a value outside the enum. Where asserts are compiled out, the bot just
  // waits.
  assert(false && "every screen is handled above");
  return MenuButton::NONE;
}

// REWARD and the "no thanks" buttons pay without an ad, so they do not count. No fallback list
// holds a button for which this is true.
bool AsksForAd(MenuButton button) {
  return button == MenuButton::CLAIM || button == MenuButton::SECOND_CHANCE;
}

// Names are unique within a screen but not across screens: CLAIM and DECLINE each serve two menus,
// so a lookup should start from the menu's own root.
std::string_view MenuButtonObjectName(MenuButton button) {
  switch (button) {
    case MenuButton::NONE:
      return {};
    case MenuButton::CLAIM:
      return "ClaimButton";
    case MenuButton::CLAIM_NO_THANKS:
      return "ClaimNoThanksButton";
    case MenuButton::REWARD:
      return "RewardButton";
    case MenuButton::NEXT:
      return "NextButton";
    case MenuButton::NO_THANKS:
      return "NoThanksButton";
    case MenuButton::SECOND_CHANCE:
      return "SecondChanceButton";
    case MenuButton::DECLINE:
      return "DeclineButton";
  }
  return {};
}

std::span<const MenuButton> MenuButtonsOf(MenuScreen screen) {
  switch (screen) {
    case MenuScreen::NONE:
      return {};
    case MenuScreen::WIN:
      return WIN_BUTTONS;
    case MenuScreen::BONUS_WIN:
      return BONUS_WIN_BUTTONS;
    case MenuScreen::FAIL:
      return FAIL_BUTTONS;
  }
  return {};
}

std::span<const MenuButton> FallbackButtonsOf(MenuScreen screen) {
  switch (screen) {
    case MenuScreen::NONE:
      return {};
    case MenuScreen::WIN:
      return WIN_FALLBACK;
    case MenuScreen::BONUS_WIN:
      return BONUS_WIN_FALLBACK;
    case MenuScreen::FAIL:
      return FAIL_FALLBACK;
  }
  return {};
}

std::string_view MenuScreenObjectName(MenuScreen screen) {
  switch (screen) {
    case MenuScreen::NONE:
      return {};
    case MenuScreen::WIN:
      return "WinMenu";
    case MenuScreen::BONUS_WIN:
      return "BonusWinMenu";
    case MenuScreen::FAIL:
      return "FailMenu";
  }
  return {};
}

}  // namespace sky
