// The bonus-level win screen: the collected gems, the ten-times claim for a rewarded ad, "no thanks" after
// three seconds, and one payment whatever the player presses while the ad runs.
#include <gtest/gtest.h>

#include <vector>

#include "Framework/CommonUI/BonusWinMenu.h"
#include "Framework/Progression/GemManager.h"
#include "tests/Framework/CommonUI/WinScreenFixture.h"

namespace sky::test {

namespace {

// Builds the bonus win screen from its template on top of the shared win screen fixture, whose
// ads, gems, particles and reloads lists and counters record what the screen asks for.
class BonusWinMenuTest : public WinScreenFixture {
 protected:
  // The level's 12 gems are set before any test calls Show, because the collected text is checked
  // straight after it. The amounts in the tests follow from this 12.
  void SetUp() override {
    menu = Build<BonusWinMenu>("UI/BonusWinMenu");
    ASSERT_NE(menu, nullptr) << log.Dump();
    gemManager = managers->AddComponent<GemManager>();
    gemManager->currentLevelGemsCollected = 12;
  }
  void Show() { manager->Show(menu, true); }

  BonusWinMenu* menu = nullptr;
  GemManager* gemManager = nullptr;
};

// The steps add up from the moment of showing: the banner is up by 0.6 s, the texts by 1.5 s and
// the claim by 2.0 s. No thanks is still hidden at 4.8 s and is there at 5.0 s. Leaving this way
// pays nothing here, so gems stays empty.
TEST_F(BonusWinMenuTest, ItShowsTheCollectedGemsThenTheClaimAndNoThanksAfterThreeSeconds) {
  Show();
  EXPECT_TRUE(menu->Showing());
  EXPECT_EQ(BonusWinMenu::instance.Get(), menu);
  EXPECT_EQ(TextOf(*menu, BonusWinMenu::COLLECTED_TEXT), "12");
  EXPECT_FALSE(Active(*menu, BonusWinMenu::BANNER));
  StepSeconds(0.6f);
  EXPECT_TRUE(Active(*menu, BonusWinMenu::BANNER));
  EXPECT_FALSE(Active(*menu, BonusWinMenu::COLLECTED_GROUP));
  StepSeconds(0.9f);
  EXPECT_TRUE(Active(*menu, BonusWinMenu::TEXTS));
  EXPECT_TRUE(Active(*menu, BonusWinMenu::COLLECTED_GROUP));
  StepSeconds(0.5f);
  EXPECT_TRUE(Active(*menu, BonusWinMenu::CLAIM_BUTTON));
  EXPECT_EQ(TextOf(*menu, BonusWinMenu::CLAIM_TEXT), "CLAIM <size=80%>x</size>10");
  StepSeconds(2.8f);
  EXPECT_FALSE(Active(*menu, BonusWinMenu::NO_THANKS_BUTTON)) << "no thanks comes 3 s after the claim";
  StepSeconds(0.2f);
  EXPECT_TRUE(Active(*menu, BonusWinMenu::NO_THANKS_BUTTON));
  Press(*menu, BonusWinMenu::NO_THANKS_BUTTON);
  EXPECT_EQ(reloads, 1);
  EXPECT_FALSE(menu->Showing());
  EXPECT_TRUE(gems.empty());
}

// The claim multiplies by ten, but the 12 gems of the level are already counted, so the ad adds
// only the other nine parts: 12 * 9 = 108.
TEST_F(BonusWinMenuTest, AClaimedAdAddsNineTimesTheCollectedGemsThenReloads) {
  Show();
  StepSeconds(2.1f);
  Press(*menu, BonusWinMenu::CLAIM_BUTTON);
  ASSERT_EQ(ads.size(), 1u);
  EXPECT_EQ(ads[0].zone, "bonus-level");
  // Read before the reward is given, because the reward hides the button whose centre the
  // particles must start from.
  const Vector3 claimCentre = CentreOf(*menu, BonusWinMenu::CLAIM_BUTTON);
  ads[0].reward();
  EXPECT_EQ(gems, (std::vector<int>{108})) << "12 collected in the level, 108 more make 120";
  EXPECT_EQ(EarnedGems(), (std::vector<std::string>{"BonusAd 108"}));
  ASSERT_EQ(particles.size(), 1u);
  EXPECT_EQ(particles[0].count, 75);
  EXPECT_EQ(particles[0].position, claimCentre);
  EXPECT_FALSE(Active(*menu, BonusWinMenu::CLAIM_BUTTON));
  EXPECT_FALSE(Active(*menu, BonusWinMenu::NO_THANKS_BUTTON));
  EXPECT_FALSE(menu->Showing());
  // The reload has to fall between 2.15 s and 2.25 s after the reward, which leaves the particles
  // time to fly before the scene goes.
  StepSeconds(2.15f);
  EXPECT_EQ(reloads, 0);
  StepSeconds(0.1f);
  EXPECT_EQ(reloads, 1);
  // This runs well past the fifth second after showing, when no thanks would have appeared and
  // could have led to a second reload.
  StepSeconds(3);
  EXPECT_EQ(reloads, 1) << "no thanks never came up after the claim";
}

// Five seconds bring up both buttons, so each press hits a button that is really there and is
// refused only because an ad is already running.
TEST_F(BonusWinMenuTest, WhileTheAdRunsAnotherClaimOrNoThanksIsIgnoredAndTheRewardIsPaidOnce) {
  Show();
  StepSeconds(5);
  Press(*menu, BonusWinMenu::CLAIM_BUTTON);
  Press(*menu, BonusWinMenu::CLAIM_BUTTON);
  Press(*menu, BonusWinMenu::NO_THANKS_BUTTON);
  EXPECT_EQ(ads.size(), 1u);
  EXPECT_EQ(reloads, 0) << "the scene does not reload under a running ad";
  // A copy of the request, so that its reward can be called twice even if the list of ads changes
  // in between.
  AdRequest request = ads[0];
  request.reward();
  request.reward();
  EXPECT_EQ(gems, (std::vector<int>{108}));
  // Called directly because the claim button is hidden once the reward is paid; the handler itself
  // must also refuse a second claim.
  menu->OnClaimPressed();
  EXPECT_EQ(ads.size(), 1u);
}

// A failure has to release the lock that a running ad puts on the buttons, otherwise the player
// would be stuck on this screen. The second failure shows that the release works each time, and
// the back button then leaves with one reload.
TEST_F(BonusWinMenuTest, AFailedAdPaysNothingAndNoThanksStaysTheWayOn) {
  Show();
  StepSeconds(5);
  Press(*menu, BonusWinMenu::CLAIM_BUTTON);
  ads[0].failure();
  EXPECT_TRUE(gems.empty());
  EXPECT_TRUE(Active(*menu, BonusWinMenu::CLAIM_BUTTON));
  Press(*menu, BonusWinMenu::CLAIM_BUTTON);
  EXPECT_EQ(ads.size(), 2u) << "claim may be tried again";
  ads[1].failure();
  EXPECT_TRUE(menu->HandleBackButton());
  EXPECT_EQ(reloads, 1);
}

}  // namespace

}  // namespace sky::test
