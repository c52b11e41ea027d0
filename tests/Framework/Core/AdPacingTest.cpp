/*
 * Feeds plain values into the ad pacing functions and compares the decisions they return, with no
 * app, clock or ad service set up. The larger rules run as tables with one row per situation, the
 * smaller ones as single calls. Several inputs sit right at a limit to pin down which side the
 * equal value falls on.
 */
#include "Framework/Core/AdPacing.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace sky::test {

namespace {

using sky::BannerHoldBack;
using sky::LevelSetUpAd;

// (levels played before this set-up, seconds since the last interstitial, aggressive adapter, bonus level,
// the player started the previous level, an interstitial loaded) -> what the set-up does. The interval is
// the game's 0 s unless a case says otherwise.
TEST(AdPacingTest, InterstitialAtLevelSetUp) {
  struct Case {
    int levelsPlayed;
    float secondsSinceLastAd;
    bool aggressive;
    bool bonusLevel;
    bool started;
    bool ready;
    float interval;
    LevelSetUpAd decision;
  };
  // The rows also fix which answer wins: row one is both a first level and not started, and gives
  // FIRST_LEVEL. The interval is inclusive, so 29.9 s of 30 is NOT_DUE and exactly 30 s is SHOW;
  // with an interval of 0, even 0 s since the last ad is enough.
  const Case cases[] = {
      {0, 0, true, false, false, true, 0, LevelSetUpAd::FIRST_LEVEL},
      {0, 100, true, false, true, true, 0, LevelSetUpAd::FIRST_LEVEL},
      {1, 40, true, false, true, true, 0, LevelSetUpAd::SHOW},
      {1, 0, true, false, true, true, 0, LevelSetUpAd::SHOW},
      {5, 40, true, false, false, true, 0, LevelSetUpAd::NOT_STARTED},
      {5, 40, true, true, true, true, 0, LevelSetUpAd::NOT_DUE},
      {5, 40, false, false, true, true, 0, LevelSetUpAd::NOT_DUE},
      {5, 40, true, false, true, false, 0, LevelSetUpAd::NOT_DUE},
      {5, 29.9f, true, false, true, true, 30, LevelSetUpAd::NOT_DUE},
      {5, 30, true, false, true, true, 30, LevelSetUpAd::SHOW},
  };
  for (const Case& c : cases) {
    sky::LevelSetUp setUp;
    setUp.firstLevelOfRun = c.levelsPlayed == 0;
    setUp.gameStarted = c.started;
    setUp.pacing.lessAggressive = !c.aggressive;
    setUp.pacing.bonusLevel = c.bonusLevel;
    setUp.pacing.interstitialReady = c.ready;
    setUp.pacing.secondsSinceLastInterstitial = c.secondsSinceLastAd;
    setUp.pacing.effectiveInterval = c.interval;
    EXPECT_EQ(sky::DecideInterstitialAtLevelSetUp(setUp), c.decision)
        << "levels " << c.levelsPlayed << ", " << c.secondsSinceLastAd << " s, aggressive " << c.aggressive
        << ", bonus " << c.bonusLevel << ", started " << c.started << ", ready " << c.ready;
  }
  // No row above touches adsEnabled, so the off switch gets its own check: a loaded interstitial
  // must not be enough.
  sky::InterstitialPacing disabled;
  disabled.adsEnabled = false;
  disabled.interstitialReady = true;
  EXPECT_FALSE(sky::ShouldShowInterstitial(disabled));
}

TEST(AdPacingTest, EffectiveIntervalAddsTheExtraOfItsSituation) {
  // After a rewarded ad the rewarded extra, else before the run's first interstitial the first extra.
  EXPECT_EQ(sky::EffectiveInterstitialInterval(10, true, 0, 2, 5), 12);
  // 10 + 5 = 15. In the call above both situations hold, yet the extras do not stack: 12, not 17.
  EXPECT_EQ(sky::EffectiveInterstitialInterval(10, false, 0, 2, 5), 15);
  EXPECT_EQ(sky::EffectiveInterstitialInterval(10, false, 3, 2, 5), 10);
}

// The two limits treat equality differently: a mid-level interstitial is due at exactly 30 of 30
// s, but the less aggressive delay is over only past its limit, at 180.1 and not at 180 s.
TEST(AdPacingTest, MidLevelInterstitialAndTheLessAggressiveDelay) {
  EXPECT_TRUE(sky::IsMidLevelInterstitialDue(true, 30, 30, true));
  EXPECT_FALSE(sky::IsMidLevelInterstitialDue(true, 29.9f, 30, true));
  EXPECT_FALSE(sky::IsMidLevelInterstitialDue(true, 60, 30, false));
  EXPECT_FALSE(sky::IsMidLevelInterstitialDue(false, 60, 30, true));
  EXPECT_TRUE(sky::IsLessAggressiveDelayOver(false, 0, 180));
  EXPECT_FALSE(sky::IsLessAggressiveDelayOver(true, 180, 180));
  EXPECT_TRUE(sky::IsLessAggressiveDelayOver(true, 180.1f, 180));
}

// (level set-ups, increment, banner visible, held back) -> the banner's hold-back at this set-up.
TEST(AdPacingTest, BannerHoldBackOnCrossPromotionLevels) {
  struct Case {
    int setUps, increment;
    bool visible, heldBack, applies;
    BannerHoldBack decision;
  };
  // A held banner returns at the next ordinary set-up (4) but stays away on another cross
  // promotion level (6). At set-up 5 an increment of -1 hides the banner, while 0 does not and
  // releases a held one. The last row repeats the first with applies off, which disables the rule.
  const Case cases[] = {
      {3, 3, true, false, true, BannerHoldBack::HIDE},
      {4, 3, false, true, true, BannerHoldBack::SHOW_AGAIN},
      {4, 3, true, false, true, BannerHoldBack::NONE},
      {6, 3, false, true, true, BannerHoldBack::NONE},
      {5, -1, true, false, true, BannerHoldBack::HIDE},
      {5, 0, true, false, true, BannerHoldBack::NONE},
      {5, 0, false, true, true, BannerHoldBack::SHOW_AGAIN},
      {3, 3, true, false, false, BannerHoldBack::NONE},
  };
  for (const Case& c : cases) {
    // The three leading bools are matched by position, so reordering those fields would still
    // compile but feed in the wrong flags.
    sky::BannerHoldBackState state{c.applies, c.visible, c.heldBack, c.setUps, c.increment};
    EXPECT_EQ(sky::DecideBannerHoldBack(state), c.decision)
        << c.setUps << " set-ups, increment " << c.increment;
    // A banner still loading is held back like a visible one.
    std::swap(state.bannerVisible, state.bannerLoading);
    // In the held-back rows the banner is not visible, so there is nothing to turn into a loading
    // one.
    if (c.heldBack) continue;
    EXPECT_EQ(sky::DecideBannerHoldBack(state), c.decision)
        << c.setUps << " set-ups, increment " << c.increment;
  }
  // Every third level from the third on, with increment 3.
  std::string pattern;
  for (int n = 1; n <= 9; ++n)
    pattern += sky::IsCrossPromotionLevel(n, 3) ? 'x' : '.';
  EXPECT_EQ(pattern, "..x..x..x");
}

TEST(AdPacingTest, VideoCadenceOnlyWithSeveralZones) {
  // The same numbers give a video in the next call, so the leading flag alone blocks it here.
  EXPECT_FALSE(sky::ShouldNextInterstitialAdBeVideo(false, 1, 0, 0, 2));
  EXPECT_TRUE(sky::ShouldNextInterstitialAdBeVideo(true, 1, 0, 0, 2));
  EXPECT_FALSE(sky::ShouldNextInterstitialAdBeVideo(true, 2, 0, 0, 2));
  EXPECT_TRUE(sky::ShouldNextInterstitialAdBeVideo(true, 2, 1, 0, 2));
  EXPECT_TRUE(sky::ShouldNextInterstitialAdBeVideo(true, 0, 0, 2, 3));
  EXPECT_FALSE(sky::ShouldNextInterstitialAdBeVideo(true, 0, 0, 0, 0));
}

TEST(AdPacingTest, CamelCaseZoneNames) {
  struct Case {
    const char* zone;
    const char* camel;
  };
  // Each dash starts a new word and the other letters become lower case, so INTERSTITIAL gives
  // Interstitial. Doubled or trailing dashes add nothing: "a--b-" gives AB.
  for (const Case& c : {Case{"second-chance", "SecondChance"}, Case{"skip-level", "SkipLevel"},
                        Case{"chest-room-extra-keys", "ChestRoomExtraKeys"}, Case{"rewarded-2", "Rewarded2"},
                        Case{"INTERSTITIAL", "Interstitial"}, Case{"", ""}, Case{"a--b-", "AB"}})
    EXPECT_EQ(sky::AdZoneNameCamelCase(c.zone), c.camel) << c.zone;
}

}  // namespace

}  // namespace sky::test
