#pragma once
// Which button of an end-of-level menu the bot taps, as a plain function of what is on the screen, so the
// choice is the same on every run and can be checked case by case:
// - a rewarded ad that is ready is watched once per showing of a menu: the win menu's multiplier claim
//   (tapped when the swinging pointer is on the best zone, or after a few swings whatever it shows), the
//   bonus win menu's ×10 claim, the fail menu's second chance (only while it is offered);
// - otherwise the way on without an ad: "no thanks", the plain reward, the next button (a skin offer after
//   the payout is declined), or restarting;
// - while an ad is being asked for or shown, nothing is tapped.
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace sky {

enum class MenuScreen { NONE, WIN, BONUS_WIN, FAIL };

// The buttons the bot knows, by what they do.
enum class MenuButton {
  NONE,
  CLAIM,            // WinMenu and BonusWinMenu: the rewarded-ad multiplier
  CLAIM_NO_THANKS,  // WinMenu: the base reward next to the claim
  REWARD,           // WinMenu: the base reward when there is no multiplier
  NEXT,             // WinMenu: on to the next level when there is nothing to collect
  NO_THANKS,        // BonusWinMenu: the collected gems as they are
  SECOND_CHANCE,    // FailMenu: a rewarded ad that revives the player
  DECLINE,          // FailMenu: restart the level; WinMenu: no to the skin offer, on to the next level
};
inline constexpr std::size_t MENU_BUTTON_COUNT = 8;
static_assert(static_cast<std::size_t>(MenuButton::DECLINE) + 1 == MENU_BUTTON_COUNT, "one slot per button");

// What the bot sees of the menu on top.
struct MenuView {
  MenuScreen screen = MenuScreen::NONE;
  // Buttons that a tap would reach now: shown, at rest and not covered.
  std::array<bool, MENU_BUTTON_COUNT> tappable{};
  // The fail menu's second-chance panel is up (it may still be popping in).
  bool secondChanceOffered = false;
  bool rewardedAdReady = false;
  // A rewarded ad is being asked for or shown: the menu is waiting for its answer.
  bool rewardedAdInFlight = false;
  // This showing of the menu already had its ad, rewarded or not: the next tap is the way on without one.
  bool adAlreadyAsked = false;
  // The win menu's claim would pay its best multiplier now, or the bot has aimed long enough.
  bool claimAtBest = true;

  [[nodiscard]] bool Tappable(MenuButton button) const { return tappable[static_cast<std::size_t>(button)]; }
  void SetTappable(MenuButton button, bool value = true) {
    tappable[static_cast<std::size_t>(button)] = value;
  }
};

// NONE: wait (nothing to tap yet, or an ad is under way).
[[nodiscard]] MenuButton ChooseMenuButton(const MenuView& view);
// Whether the button asks for a rewarded ad.
[[nodiscard]] bool AsksForAd(MenuButton button);
// The object name of the button on its screen ("ClaimButton", ...); empty for NONE.
[[nodiscard]] std::string_view MenuButtonObjectName(MenuButton button);
// The buttons a screen has, in the order the bot looks at them.
[[nodiscard]] std::span<const MenuButton> MenuButtonsOf(MenuScreen screen);
// The screen's template name ("WinMenu", ...); empty for NONE.
[[nodiscard]] std::string_view MenuScreenObjectName(MenuScreen screen);
// The button that goes on without an ad, for a menu that has shown nothing tappable for a long time.
[[nodiscard]] std::span<const MenuButton> FallbackButtonsOf(MenuScreen screen);

}  // namespace sky
