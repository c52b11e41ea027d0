// The win screen: the multiplier zones, what the buttons show and pay, the waits before the next step, the
// rewarded ad's outcomes (one payment whatever the player presses while it runs), the offers and the way
// on to the next level.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Framework/CommonUI/CommonUi.h"
#include "Framework/CommonUI/WinMenu.h"
#include "engine/ui/RectTransform.h"
#include "tests/Framework/CommonUI/WinScreenFixture.h"

namespace sky::test {

namespace {

using Win = Events::Progression::Win;

// The menu is built anew for each test from the real template, and Build links its outgoing calls
// to the fixture's recorders. Tests therefore press buttons, move the virtual clock and read
// `gems`, `ads`, `particles` and `reloads`, without waiting in real time.
class WinMenuTest : public WinScreenFixture {
 protected:
  void SetUp() override {
    menu = Build<WinMenu>("UI/WinMenu");
    // A null here means the template or its WinMenu component is missing. A fatal failure in SetUp
    // keeps the test body from running, so the tests may use `menu` unchecked.
    ASSERT_NE(menu, nullptr) << log.Dump();
  }

  // The win travels as std::any, which gives its value back only when asked for the exact type
  // stored, so it must be wrapped as a Win and not as something convertible to one. A test may
  // call this again on the same menu to start another win.
  void Show(const Win& win) { manager->Show(menu, true, true, 1, std::any(win)); }
  // Shows the win and waits until the claim button is up and the pointer swings at `multiplier`.
  void ShowAndAimAt(const Win& win, int multiplier) {
    // 1.2 s is enough for the claim button to come up, and only then is the pointer's zone worth
    // waiting for. The final check catches a wait that ended without reaching the zone. A failed
    // ASSERT leaves only this helper, so the calling test runs on after it.
    Show(win);
    StepSeconds(1.2f);
    ASSERT_TRUE(Active(*menu, WinMenu::CLAIM_BUTTON));
    StepUntil([&] { return menu->oscillatorMultiplier() == multiplier; });
    ASSERT_EQ(menu->oscillatorMultiplier(), multiplier);
  }
  void AnswerAd(bool rewarded) {
    // The newest request is the one answered, so after a retry the older ones stay as they were.
    // Calling back() on an empty vector is undefined, hence the check first.
    ASSERT_FALSE(ads.empty());
    if (rewarded) {
      ads.back().reward();
    } else {
      ads.back().failure();
    }
  }
  [[nodiscard]] float PointerX() const {
    // This is the same measure that MultiplierAt takes: the offset from the centre, negative on
    // the left. The test of the swing compares the two on every frame.
    return ui::RectTransform::Of(*Find(*menu, "Oscillator/Pointer")).anchoredPosition.x;
  }

  WinMenu* menu = nullptr;
};

// The limits 35, 90 and 145 belong to the better zone: 35 still gives 5 while 35.1 gives 4. The
// sign does not matter, and everything beyond 145 gives 2, even -400, so there is no distance
// without a multiplier.
TEST(WinMenuMultiplierTest, ThePointersDistanceFromTheCentrePicksTheMultiplier) {
  const struct {
    float x;
    int multiplier;
  } cases[] = {{0, 5},     {35, 5},  {-35, 5},  {35.1f, 4},  {-35.1f, 4}, {90, 4},
               {90.1f, 3}, {145, 3}, {-145, 3}, {145.1f, 2}, {210, 2},    {-400, 2}};
  for (const auto& c : cases)
    EXPECT_EQ(WinMenu::MultiplierAt(c.x), c.multiplier) << c.x;
}

TEST_F(WinMenuTest, APerfectWinShowsItsBonusAndTheSumOnTheClaimAndNoThanksButtons) {
  // The numbers to follow are 20 for the level and 10 for the perfect win. The sum of 30 is what
  // no thanks offers, and the claim button shows 30 times the multiplier, from 60 to 150.
  Show(Win(20, true, 10));
  EXPECT_EQ(TextOf(*menu, "Banner/Texts/Text"), "Level\nComplete");
  EXPECT_FALSE(Active(*menu, WinMenu::TEXTS)) << "the texts pop in after half a second";
  EXPECT_FALSE(Active(*menu, WinMenu::PERFECT));
  StepSeconds(0.6f);
  EXPECT_TRUE(Active(*menu, WinMenu::TEXTS));
  EXPECT_TRUE(Active(*menu, WinMenu::PERFECT));
  EXPECT_EQ(TextOf(*menu, "Perfect/Reward/Text"), "+10");
  EXPECT_FALSE(Active(*menu, WinMenu::CLAIM_BUTTON));

  // The clock now stands at 1.2 s after the show. The claim button and the pointer are up, but no
  // thanks has its own later start, so that the ad is offered alone at first.
  StepSeconds(0.6f);
  EXPECT_TRUE(Active(*menu, WinMenu::OSCILLATOR));
  EXPECT_TRUE(Active(*menu, WinMenu::CLAIM_BUTTON));
  EXPECT_FALSE(Active(*menu, WinMenu::CLAIM_NO_THANKS_BUTTON)) << "no thanks comes a second later";
  EXPECT_FALSE(Active(*menu, WinMenu::REWARD_BUTTON));
  // The pointer swings through every zone and the texts follow it on every step.
  std::vector<bool> seen(6, false);
  // Seventy steps have to do two things: carry the pointer through all four zones, and let the
  // wait for no thanks run out. Both are checked after the loop, so shortening it can break
  // either.
  for (int frame = 0; frame < 70; ++frame) {
    engine.Step();
    const int m = menu->oscillatorMultiplier();
    // The multiplier is compared with the pointer's real place in the same frame. A menu that
    // updated one a step after the other would fail near a zone's limit.
    ASSERT_EQ(m, WinMenu::MultiplierAt(PointerX()));
    // The multiplier itself is the index, which is why there are six entries for four zones: 0 and
    // 1 stay unused.
    seen[size_t(m)] = true;
    ASSERT_EQ(TextOf(*menu, "ClaimButton/Text"), std::to_string(30 * m));
    ASSERT_EQ(TextOf(*menu, "ClaimButton/MultiplierIndicator/Text"),
              "<size=70%>x</size>" + std::to_string(m));
  }
  EXPECT_TRUE(seen[2] && seen[3] && seen[4] && seen[5]);
  EXPECT_TRUE(Active(*menu, WinMenu::CLAIM_NO_THANKS_BUTTON));
  EXPECT_EQ(TextOf(*menu, "ClaimNoThanksButton/Text"), "30");
  EXPECT_EQ(menu->levelRewardGems(), 30);
  // Waiting alone must neither ask for an ad nor leave the level. Both need a press.
  EXPECT_TRUE(ads.empty());
  EXPECT_EQ(reloads, 0);
}

TEST_F(WinMenuTest, AClaimedAdPaysTheMultipliedSumWithItsParticlesAndWaitsLongerForBiggerRewards) {
  // Multiplier -> (perfect particles, claim particles).
  const struct {
    int multiplier, perfectParticles, claimParticles;
  } cases[] = {{2, 7, 45}, {3, 10, 60}, {4, 12, 75}, {5, 15, 90}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.multiplier);
    // The same menu is shown in each round and the recorders only ever grow, so they are emptied
    // here. The exact sizes and the [0] lookups below depend on it.
    gems.clear();
    particles.clear();
    ads.clear();
    reloads = 0;
    ShowAndAimAt(Win(20, true, 10), c.multiplier);
    Press(*menu, WinMenu::CLAIM_BUTTON);
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(ads[0].zone, "level-reward-multiplier");
    AnswerAd(true);
    EXPECT_EQ(gems, (std::vector<int>{30 * c.multiplier}));
    // The analytics lines are not cleared between the rounds, so only the last one belongs to this
    // round.
    EXPECT_EQ(EarnedGems().back(), "LevelReward " + std::to_string(30 * c.multiplier));
    // The order counts: the burst from the pressed button comes first, then the one from the
    // perfect bonus. For a multiplier of 3 that is 60 particles and then 10.
    ASSERT_EQ(particles.size(), 2u);
    EXPECT_EQ(particles[0].count, c.claimParticles);
    EXPECT_EQ(particles[0].position, CentreOf(*menu, WinMenu::CLAIM_BUTTON));
    EXPECT_EQ(particles[1].count, c.perfectParticles);
    EXPECT_EQ(particles[1].position, CentreOf(*menu, "Perfect/Reward"));
    // The scene reloads (m × 0.2 + 0.1) + 1.6 s later.
    const float wait = float(c.multiplier) * 0.2f + 0.1f + 1.6f;
    // For a multiplier of 5 the wait is 1.0 + 0.1 + 1.6 = 2.7 s, so the checks fall at 2.65 and
    // 2.75 s. For 2 it is 2.1 s. Looking on both sides of the moment catches a reload that comes
    // too early as well as one that comes too late.
    StepSeconds(wait - 0.05f);
    EXPECT_EQ(reloads, 0);
    StepSeconds(0.1f);
    EXPECT_EQ(reloads, 1);
  }
}

TEST_F(WinMenuTest, AnOfferComesInsteadOfTheReloadAfterTheClaim) {
  for (bool chest : {true, false}) {
    SCOPED_TRACE(chest ? "chest room" : "skin");
    int skinOffersShown = 0;
    // The skin offer is willing in both rounds. The first round therefore shows that an available
    // chest room goes before it, and the second that the skin offer takes its turn when there is
    // no chest.
    WinOffers::Link({.isChestAvailable = [chest] { return chest; },
                     .shouldShowSkinOffer = [] { return true; },
                     .onShowSkinOffer = [&] { ++skinOffersShown; }});
    reloads = 0;
    ShowAndAimAt(Win(20, false, 0), 5);
    Press(*menu, WinMenu::CLAIM_BUTTON);
    AnswerAd(true);
    const char* offer = chest ? WinMenu::CHEST_ROOM_OFFER : WinMenu::SKIN_OFFER;
    // With a multiplier of 5 the first part is 5 × 0.2 + 0.1 = 1.1 s, and the offer follows 0.8 s
    // later, where a reload would have taken 1.6 s. The checks stand at 1.85 and 1.95 s.
    StepSeconds(1.1f + 0.8f - 0.05f);
    EXPECT_FALSE(Active(*menu, offer));
    StepSeconds(0.1f);
    EXPECT_TRUE(Active(*menu, offer));
    EXPECT_FALSE(Active(*menu, chest ? WinMenu::SKIN_OFFER : WinMenu::CHEST_ROOM_OFFER));
    EXPECT_EQ(skinOffersShown, chest ? 0 : 1);
    StepSeconds(3);
    EXPECT_EQ(reloads, 0) << "the offer waits for the player";
  }
}

TEST_F(WinMenuTest, AFailedOrCancelledAdLeavesThePointerStoppedAndTheScreenUsable) {
  ShowAndAimAt(Win(20, true, 10), 3);
  StepSeconds(1);  // no thanks is up
  ASSERT_TRUE(Active(*menu, WinMenu::CLAIM_NO_THANKS_BUTTON));
  // The pointer has swung on for a second since it was at 3, so the multiplier is read again
  // instead of being taken as 3.
  const int multiplier = menu->oscillatorMultiplier();
  Press(*menu, WinMenu::CLAIM_BUTTON);
  // The press is what stops the swing, so the place is read after it and before the ad answers.
  // The failure must not set the pointer moving again.
  const float stoppedAt = PointerX();
  AnswerAd(false);
  StepSeconds(0.5f);
  EXPECT_FALSE(menu->IsPointerSwinging());
  EXPECT_EQ(PointerX(), stoppedAt);
  EXPECT_EQ(menu->oscillatorMultiplier(), multiplier);
  EXPECT_TRUE(gems.empty());

  Press(*menu, WinMenu::CLAIM_BUTTON);
  EXPECT_EQ(ads.size(), 2u) << "claim may be tried again";
  // The second request has to be answered too. While it is open, no thanks is ignored and the
  // press below would pay nothing.
  AnswerAd(false);
  Press(*menu, WinMenu::CLAIM_NO_THANKS_BUTTON);
  EXPECT_EQ(gems, (std::vector<int>{30})) << "no thanks pays the base reward";
  ASSERT_FALSE(particles.empty());
  EXPECT_EQ(particles[0].count, 30);
  EXPECT_EQ(particles[0].position, CentreOf(*menu, WinMenu::CLAIM_NO_THANKS_BUTTON));
  // After no thanks the reload comes 1.6 s later, with no part that depends on the multiplier. The
  // two checks fall at 1.55 and 1.65 s.
  StepSeconds(1.55f);
  EXPECT_EQ(reloads, 0);
  StepSeconds(0.1f);
  EXPECT_EQ(reloads, 1);
}

TEST_F(WinMenuTest, WhileTheAdRunsEveryOtherRewardPressIsIgnoredAndTheRewardIsPaidOnce) {
  ShowAndAimAt(Win(20, false, 0), 4);
  StepSeconds(1);
  // Three presses in a row without a step between them: the first one asks for the ad and has to
  // lock the others out at once, not from the next frame.
  Press(*menu, WinMenu::CLAIM_BUTTON);
  Press(*menu, WinMenu::CLAIM_BUTTON);
  Press(*menu, WinMenu::CLAIM_NO_THANKS_BUTTON);
  EXPECT_EQ(ads.size(), 1u);
  EXPECT_TRUE(gems.empty()) << "no thanks pays nothing while the ad is in flight";
  // A copy of the request keeps both callbacks callable as often as the test likes, as an ad
  // network might call them twice or report both outcomes.
  AdRequest request = ads[0];
  request.reward();
  request.reward();
  request.failure();
  Press(*menu, WinMenu::CLAIM_NO_THANKS_BUTTON);
  Press(*menu, WinMenu::CLAIM_BUTTON);
  // 20 × 4 = 80, once. The repeated reward, the failure after it and the two late presses add
  // nothing.
  EXPECT_EQ(gems, (std::vector<int>{80}));
  EXPECT_EQ(ads.size(), 1u);
  // The reload is due after 0.8 + 0.1 + 1.6 = 2.5 s, so within 3 s a second one, had it been
  // started, would be counted as well.
  StepSeconds(3);
  EXPECT_EQ(reloads, 1);
}

TEST_F(WinMenuTest, AnAdThatAnswersAfterNoThanksWasTakenPaysNothing) {
  ShowAndAimAt(Win(20, false, 0), 2);
  StepSeconds(1);
  Press(*menu, WinMenu::CLAIM_BUTTON);
  AdRequest request = ads[0];
  // The failure frees the screen, and no thanks then settles the reward at 20. From there on the
  // same request has nothing left to pay, though its reward callback still exists.
  request.failure();
  Press(*menu, WinMenu::CLAIM_NO_THANKS_BUTTON);
  request.reward();  // a late answer of the same request
  EXPECT_EQ(gems, (std::vector<int>{20}));
}

TEST_F(WinMenuTest, WithoutAdsOrTheMultiplierTheRewardButtonShowsTheRewardAndPaysTheSumWithThirtyParticles) {
  for (bool adsOff : {true, false}) {
    SCOPED_TRACE(adsOff ? "ads off" : "multiplier off");
    gems.clear();
    particles.clear();
    reloads = 0;
    // In the second round ads are on, so it is the configuration alone that takes the multiplier
    // away. The two causes are tried apart because either must be enough.
    SetAdsEnabled(!adsOff);
    GameObject* settings = nullptr;
    if (!adsOff) {
      settings = GameObject::Create("CommonUi");
      // The object is kept inactive while the component is added and given its configuration, so
      // that the switched-off multiplier is already in place when the component becomes active.
      settings->SetActive(false);
      auto* common = settings->AddComponent<CommonUi>();
      auto config = std::make_shared<CommonUiConfig>();
      config->showLevelRewardsMultiplier = false;
      common->config = AssetRef<CommonUiConfig>(config);
      settings->SetActive(true);
    }
    Show(Win(20, true, 10));
    StepSeconds(1.2f);
    EXPECT_TRUE(Active(*menu, WinMenu::REWARD_BUTTON));
    // The button shows only the 20 of the level, as the bonus has its own "+10" next to it. The
    // press still pays the sum of 30.
    EXPECT_EQ(TextOf(*menu, "RewardButton/Text"), "20");
    StepSeconds(1.5f);
    EXPECT_FALSE(Active(*menu, WinMenu::CLAIM_BUTTON));
    EXPECT_FALSE(Active(*menu, WinMenu::OSCILLATOR));
    EXPECT_FALSE(Active(*menu, WinMenu::CLAIM_NO_THANKS_BUTTON));
    Press(*menu, WinMenu::REWARD_BUTTON);
    // The second press comes before any step and must be ignored. Otherwise `gems` would hold two
    // entries and there would be four bursts.
    Press(*menu, WinMenu::REWARD_BUTTON);
    EXPECT_EQ(gems, (std::vector<int>{30}));
    ASSERT_EQ(particles.size(), 2u);
    EXPECT_EQ(particles[0].count, 30);
    EXPECT_EQ(particles[0].position, CentreOf(*menu, WinMenu::REWARD_BUTTON));
    EXPECT_EQ(particles[1].count, 5);
    EXPECT_TRUE(ads.empty());
    StepSeconds(1.55f);
    EXPECT_EQ(reloads, 0);
    StepSeconds(0.1f);
    EXPECT_EQ(reloads, 1);
    // The settings are taken away together with their switched-off multiplier, so that they do not
    // outlast the round. The step lets the destruction finish.
    if (settings) {
      GameObject::Destroy(settings);
      engine.Step();
    }
  }
}

TEST_F(WinMenuTest, NoRewardShowsOnlyTheNextButtonOrTheChestRoomOffer) {
  for (bool chest : {false, true}) {
    SCOPED_TRACE(chest);
    WinOffers::Link({.isChestAvailable = [chest] { return chest; }});
    reloads = 0;
    Show(Win(0, false, 0));
    // 2.5 s is long enough for no thanks, the last of the reward buttons, to have come up in a win
    // with gems. Their absence below is thus not just a matter of looking too early.
    StepSeconds(2.5f);
    EXPECT_EQ(Active(*menu, WinMenu::NEXT_BUTTON), !chest);
    EXPECT_EQ(Active(*menu, WinMenu::CHEST_ROOM_OFFER), chest);
    for (const char* path : {WinMenu::REWARD_BUTTON, WinMenu::CLAIM_BUTTON, WinMenu::OSCILLATOR,
                             WinMenu::CLAIM_NO_THANKS_BUTTON})
      EXPECT_FALSE(Active(*menu, path)) << path;
    if (!chest) {
      Press(*menu, WinMenu::NEXT_BUTTON);
      Press(*menu, WinMenu::NEXT_BUTTON);
      EXPECT_EQ(reloads, 1) << "a second press while the scene reloads does nothing";
    }
  }
  // The list is not cleared between the rounds, so this covers both ways on.
  EXPECT_TRUE(gems.empty());
}

TEST_F(WinMenuTest, AChallengeFinishedAgainShowsItsNumberAndReloadsWithoutAReward) {
  WinOffers::Link({.isChallengeActive = [] { return true; },
                   .wasCurrentChallengeFinishedForFirstTime = [] { return false; },
                   .activeChallengeNumber = [] { return 4; }});
  // The win is a perfect one with gems on purpose: a repeated challenge has to hold back both the
  // bonus and the reward although the event carries them.
  Show(Win(20, true, 10));
  StepSeconds(0.6f);
  EXPECT_EQ(TextOf(*menu, "Banner/Texts/Text"), "Challenge\nComplete");
  EXPECT_EQ(TextOf(*menu, "Banner/Texts/LevelNumber"), "4");
  EXPECT_FALSE(Active(*menu, WinMenu::PERFECT)) << "no perfect bonus in a challenge";
  // Together with the 0.6 s above this makes 1.65 s, and the next step 1.75 s. The reload comes
  // between the two without a press.
  StepSeconds(1.05f);
  EXPECT_EQ(reloads, 0);
  StepSeconds(0.1f);
  EXPECT_EQ(reloads, 1);
  for (const char* path : {WinMenu::REWARD_BUTTON, WinMenu::CLAIM_BUTTON, WinMenu::NEXT_BUTTON})
    EXPECT_FALSE(Active(*menu, path)) << path;
  EXPECT_TRUE(gems.empty());
}

TEST_F(WinMenuTest, AChallengeFinishedTheFirstTimePaysItsReward) {
  // A chest is available here, so the missing offer further down is due to the challenge and not
  // to an empty chest room.
  WinOffers::Link({.isChestAvailable = [] { return true; },
                   .isChallengeActive = [] { return true; },
                   .wasCurrentChallengeFinishedForFirstTime = [] { return true; }});
  ShowAndAimAt(Win(25, false, 0), 2);
  Press(*menu, WinMenu::CLAIM_BUTTON);
  AnswerAd(true);
  EXPECT_EQ(gems, (std::vector<int>{50}));
  // 25 × 2 = 50, reported under an item of its own and not as the "LevelReward" of a normal level.
  EXPECT_EQ(EarnedGems(), (std::vector<std::string>{"ChallengeReward 50"}));
  StepSeconds(2.5f);
  EXPECT_FALSE(Active(*menu, WinMenu::CHEST_ROOM_OFFER)) << "no offers after a challenge";
  EXPECT_EQ(reloads, 1);
}

TEST_F(WinMenuTest, TheSocialOfferPaysFiftyGemsOnlyOnceForTheScreensLifetime) {
  int shown = 0, accepted = 0;
  WinOffers::Link({.shouldShowInstagramOffer = [] { return true; },
                   .onShowInstagramOffer = [&] { ++shown; },
                   .onInstagramOfferAccepted = [&] { ++accepted; }});
  const char* follow = "InstagramOffer/Panel/FollowButton";
  // Two shows with two presses each make four chances to be paid. Only the first press may count,
  // while the offer itself still appears both times.
  for (int show = 0; show < 2; ++show) {
    Show(Win(20, false, 0));
    StepSeconds(0.85f);
    EXPECT_TRUE(Active(*menu, WinMenu::INSTAGRAM_OFFER));
    Press(*menu, follow);
    Press(*menu, follow);
    // 0.25 s is just short of the 0.3 s after which the gems arrive. In the second round they are
    // already there from the first, hence the condition below.
    StepSeconds(0.25f);
    if (show == 0) {
      EXPECT_TRUE(gems.empty()) << "the gems come 0.3 s after the press";
    }
    StepSeconds(1);
  }
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(gems, (std::vector<int>{50}));
  EXPECT_EQ(EarnedGems(), (std::vector<std::string>{"Social 50"}));
  // One burst in all, from the middle of the offer's panel and not from the button that was
  // pressed.
  ASSERT_EQ(particles.size(), 1u);
  EXPECT_EQ(particles[0].count, 30);
  EXPECT_EQ(particles[0].position, CentreOf(*menu, "InstagramOffer/Panel"));
  // The app did not go to the background, so the web page follows the app link.
  EXPECT_EQ(urls, (std::vector<std::string>{"instagram://user?username=" + App::GetInstagramId(),
                                            "https://www.instagram.com/" + App::GetInstagramId() + "/"}));
}

TEST_F(WinMenuTest, TheWebPageIsNotOpenedWhenTheSocialAppTookOver) {
  WinOffers::Link({.shouldShowInstagramOffer = [] { return true; }});
  Show(Win(20, false, 0));
  StepSeconds(0.85f);
  Press(*menu, "InstagramOffer/Panel/FollowButton");
  // The pause stands for the phone switching to the other app. It has to come after the press and
  // before the wait for the web page ends.
  menu->OnApplicationPause(true);
  StepSeconds(1.2f);
  // The one address is the app link. A second entry would be the web page opening behind the app.
  EXPECT_EQ(urls.size(), 1u);
}

TEST_F(WinMenuTest, TheSkinOfferOpensTheSkinsMenuOrGoesOn) {
  WinOffers::Link({.shouldShowSkinOffer = [] { return true; }});
  int skinsMenus = 0;
  // Accepted without a skins menu: the player still goes on, with a warning.
  ShowAndAimAt(Win(20, false, 0), 2);
  StepSeconds(1);
  Press(*menu, WinMenu::CLAIM_NO_THANKS_BUTTON);
  StepSeconds(1);
  ASSERT_TRUE(Active(*menu, WinMenu::SKIN_OFFER));
  Press(*menu, "SkinOffer/Panel/AcceptButton");
  // No time passes between the press and this check: without a screen to open, accepting reloads
  // in the press itself.
  EXPECT_EQ(reloads, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"ShowSkinsMenu\" has no screen yet"));

  manager->Register("ShowSkinsMenu", [&] { ++skinsMenus; });
  for (bool accept : {true, false}) {
    reloads = 0;
    ShowAndAimAt(Win(20, false, 0), 2);
    StepSeconds(1);
    Press(*menu, WinMenu::CLAIM_NO_THANKS_BUTTON);
    StepSeconds(1);
    Press(*menu, accept ? "SkinOffer/Panel/AcceptButton" : "SkinOffer/Panel/DeclineButton");
    // With the skins menu registered, accepting hands over to it and leaves the scene alone, while
    // declining reloads at once.
    EXPECT_EQ(reloads, accept ? 0 : 1);
    StepSeconds(0.5f);
    // After half a second a declined offer has gone, and an accepted one is still there beneath
    // the menu it opened.
    EXPECT_EQ(Active(*menu, WinMenu::SKIN_OFFER), accept);
  }
  EXPECT_EQ(skinsMenus, 1);
}

TEST_F(WinMenuTest, TheChestRoomOfferHidesAndOpensTheChestRoom) {
  WinOffers::Link({.isChestAvailable = [] { return true; }});
  int chestRooms = 0;
  manager->Register("ShowChestRoomMenu", [&] { ++chestRooms; });
  Show(Win(0, false, 0));
  StepSeconds(1.2f);
  Press(*menu, "ChestRoomOffer/Panel/OpenButton");
  // The operation runs within the press. The offer's hiding takes time, which is why its check
  // waits half a second.
  EXPECT_EQ(chestRooms, 1);
  StepSeconds(0.5f);
  EXPECT_FALSE(Active(*menu, WinMenu::CHEST_ROOM_OFFER));
  EXPECT_EQ(reloads, 0);
}

TEST_F(WinMenuTest, TheBackKeyTakesTheWayOnThatIsShowing) {
  Show(Win(20, false, 0));
  // At 0.5 s no button is up yet. The key is still reported as handled, but it pays nothing and
  // skips nothing.
  StepSeconds(0.5f);
  EXPECT_TRUE(menu->HandleBackButton()) << "the level is over: the key never leaves the game";
  EXPECT_TRUE(gems.empty());
  StepSeconds(2);
  EXPECT_TRUE(menu->HandleBackButton());
  EXPECT_EQ(gems, (std::vector<int>{20})) << "no thanks";
  Show(Win(0, false, 0));
  StepSeconds(1.2f);
  // Cleared just before the key, so that the one reload counted below can only come from the next
  // button.
  reloads = 0;
  EXPECT_TRUE(menu->HandleBackButton());
  EXPECT_EQ(reloads, 1) << "next";
}

TEST_F(WinMenuTest, TheSwingStartsFromTheSameRestPlaceOnEveryShow) {
  ShowAndAimAt(Win(20, false, 0), 5);
  const Vector2 rest = menu->oscillatorPointerInitialPosition();
  // The rest place lies to one side. Were it 0, the comparison of distances below could not tell a
  // start at an end from one at the centre.
  EXPECT_NE(rest.x, 0);
  Press(*menu, WinMenu::CLAIM_BUTTON);
  // The failed ad leaves the pointer stopped in the zone of 5, within 35 of the centre. The next
  // show must not take that place as its new starting point.
  AnswerAd(false);
  Show(Win(20, false, 0));
  StepSeconds(1.1f);
  EXPECT_EQ(menu->oscillatorPointerInitialPosition(), rest);
  // The pointer has already been moving for a moment, so 30 units of travel are allowed, and the
  // sign is left out of the comparison.
  EXPECT_NEAR(std::fabs(PointerX()), std::fabs(rest.x), 30) << "it starts at an end, not where it stopped";
  EXPECT_TRUE(menu->IsPointerSwinging());
}

}  // namespace

}  // namespace sky::test
