/*
 * Checks which button the bot taps for a given state of the end-of-level menus. ChooseMenuButton
 * gets a MenuView that holds the screen, the tappable buttons and five flags, and answers with a
 * button or NONE, so no scene or engine is needed. The first test compares single situations with
 * the expected button; the second goes through the combinations of buttons and flags on each menu
 * and checks rules that must hold whatever the choice is.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "game/Bot/MenuPolicy.h"

namespace sky::test {

namespace {

// One situation and the button expected for it. The flags after expected have defaults, so a row
// names them just when it differs; since they are set by position, a row that changes a later one
// must also write those before it.
struct Case {
  const char* what;
  MenuScreen screen;
  std::initializer_list<MenuButton> tappable;
  bool adReady;
  MenuButton expected;
  bool secondChanceOffered = false;
  bool adInFlight = false;
  bool adAlreadyAsked = false;
  bool claimAtBest = true;
};

// Starts from a fresh view for each row, so tappable buttons and flags can't leak from one row
// into the next.
MenuView ViewOf(const Case& c) {
  MenuView view;
  view.screen = c.screen;
  for (MenuButton button : c.tappable)
    view.SetTappable(button);
  view.rewardedAdReady = c.adReady;
  view.secondChanceOffered = c.secondChanceOffered;
  view.rewardedAdInFlight = c.adInFlight;
  view.adAlreadyAsked = c.adAlreadyAsked;
  view.claimAtBest = c.claimAtBest;
  return view;
}

using B = MenuButton;

// The rows also fix which rule wins. An ad under way gives NONE even with buttons up. On the win
// menu with claim and no thanks both tappable and an ad ready, the bot claims; it waits if the
// multiplier isn't at its best, and takes no thanks once the ad has been asked for.
TEST(MenuPolicyTest, TheBotWatchesAReadyAdOnceAndOtherwiseTakesTheWayOnWithoutOne) {
  constexpr bool READY = true, NO_AD = false;
  // The last flags: second chance offered, ad under way, ad already asked for, claim at its best.
  // clang-format off
  const Case cases[] = {
      // Win menu.
      {"claim with an ad ready", MenuScreen::WIN, {B::CLAIM}, READY, B::CLAIM},
      {"claim while no thanks is up too", MenuScreen::WIN, {B::CLAIM, B::CLAIM_NO_THANKS}, READY, B::CLAIM},
      {"aiming for the best multiplier, no thanks or not", MenuScreen::WIN, {B::CLAIM, B::CLAIM_NO_THANKS}, READY,
       B::NONE, false, false, false, false},
      {"no ad: no thanks", MenuScreen::WIN, {B::CLAIM, B::CLAIM_NO_THANKS}, NO_AD, B::CLAIM_NO_THANKS},
      {"no ad and no thanks not up yet: wait", MenuScreen::WIN, {B::CLAIM}, NO_AD, B::NONE},
      {"the ad was watched or failed: no thanks", MenuScreen::WIN, {B::CLAIM, B::CLAIM_NO_THANKS}, READY,
       B::CLAIM_NO_THANKS, false, false, true},
      {"an ad under way: nothing", MenuScreen::WIN, {B::CLAIM, B::CLAIM_NO_THANKS}, READY, B::NONE, false, true},
      {"no multiplier: the reward button", MenuScreen::WIN, {B::REWARD}, READY, B::REWARD},
      {"nothing to collect: next", MenuScreen::WIN, {B::NEXT}, READY, B::NEXT},
      {"a skin offer after the payout: no", MenuScreen::WIN, {B::DECLINE}, READY, B::DECLINE},
      {"still popping in: wait", MenuScreen::WIN, {}, READY, B::NONE},
      {"buttons of another screen count for nothing", MenuScreen::WIN, {B::NO_THANKS, B::SECOND_CHANCE}, NO_AD,
       B::NONE},
      // Bonus win menu.
      {"bonus claim with an ad ready", MenuScreen::BONUS_WIN, {B::CLAIM}, READY, B::CLAIM},
      {"bonus without an ad: no thanks", MenuScreen::BONUS_WIN, {B::CLAIM, B::NO_THANKS}, NO_AD, B::NO_THANKS},
      {"bonus without an ad, no thanks not up yet", MenuScreen::BONUS_WIN, {B::CLAIM}, NO_AD, B::NONE},
      {"bonus ad failed: no thanks", MenuScreen::BONUS_WIN, {B::CLAIM, B::NO_THANKS}, READY, B::NO_THANKS, false,
       false, true},
      {"bonus ad under way", MenuScreen::BONUS_WIN, {B::NO_THANKS}, READY, B::NONE, false, true},
      // Fail menu.
      {"second chance offered", MenuScreen::FAIL, {B::SECOND_CHANCE, B::DECLINE}, READY, B::SECOND_CHANCE, true},
      {"second chance popping in: wait for it", MenuScreen::FAIL, {B::DECLINE}, READY, B::NONE, true},
      {"no second chance: restart", MenuScreen::FAIL, {B::DECLINE}, READY, B::DECLINE},
      {"the offer faded out: restart", MenuScreen::FAIL, {B::SECOND_CHANCE, B::DECLINE}, READY, B::DECLINE},
      {"offered but no ad: restart", MenuScreen::FAIL, {B::SECOND_CHANCE, B::DECLINE}, NO_AD, B::DECLINE, true},
      {"second-chance ad failed: restart", MenuScreen::FAIL, {B::SECOND_CHANCE, B::DECLINE}, READY, B::DECLINE,
       true, false, true},
      {"second-chance ad under way", MenuScreen::FAIL, {B::SECOND_CHANCE, B::DECLINE}, READY, B::NONE, true, true},
      {"no menu", MenuScreen::NONE, {B::NEXT}, READY, B::NONE},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(ChooseMenuButton(ViewOf(c)), c.expected) << c.what;
}

// Whatever the view, the choice is a button of that screen that a tap reaches, or nothing.
TEST(MenuPolicyTest, TheChoiceIsAlwaysATappableButtonOfTheScreenOnTop) {
  for (MenuScreen screen : {MenuScreen::WIN, MenuScreen::BONUS_WIN, MenuScreen::FAIL}) {
    // Each value of bits is a set of tappable buttons: 6, binary 110, makes buttons 1 and 2
    // tappable. The loop below starts at 1, so bit 0 has no effect.
    for (unsigned bits = 0; bits < (1u << MENU_BUTTON_COUNT); ++bits) {
      // Five flags give 32 combinations. For example, 5 means an ad is ready and another is under
      // way, with the other three off.
      for (unsigned flags = 0; flags < 32; ++flags) {
        MenuView view;
        view.screen = screen;
        for (size_t i = 1; i < MENU_BUTTON_COUNT; ++i)
          if (bits & (1u << i)) view.SetTappable(static_cast<MenuButton>(i));
        view.rewardedAdReady = flags & 1;
        view.secondChanceOffered = flags & 2;
        view.rewardedAdInFlight = flags & 4;
        view.adAlreadyAsked = flags & 8;
        view.claimAtBest = flags & 16;
        const MenuButton choice = ChooseMenuButton(view);
        // Choosing nothing is allowed in any view, so the rules below apply to a real button.
        // Whether waiting was right is left to the table above.
        if (choice == MenuButton::NONE) continue;
        EXPECT_TRUE(view.Tappable(choice)) << MenuScreenObjectName(screen) << " " << bits << "/" << flags;
        // The view may mark buttons of other menus as tappable, so being tappable isn't enough:
        // the choice must also be in this screen's own list.
        bool onScreen = false;
        for (MenuButton button : MenuButtonsOf(screen))
          onScreen = onScreen || button == choice;
        EXPECT_TRUE(onScreen) << MenuButtonObjectName(choice) << " on " << MenuScreenObjectName(screen);
        EXPECT_FALSE(view.rewardedAdInFlight) << "nothing is tapped while an ad is under way";
        // A button that asks for an ad needs one that is ready and not yet asked for on this menu.
        // Without the second condition an ad that fails could be asked for again and again.
        if (AsksForAd(choice)) {
          EXPECT_TRUE(view.rewardedAdReady && !view.adAlreadyAsked);
        }
      }
    }
  }
}

}  // namespace

}  // namespace sky::test
