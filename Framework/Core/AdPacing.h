#pragma once
// The ad manager's decisions as plain functions of what it knows, so each rule reads and tests on its own:
// whether an interstitial is shown at a level set-up, the effective pause between interstitials, the
// mid-level check of the game state machine, the less-aggressive delay, the banner's hold-back on
// cross-promotion levels, the video-interstitial cadence and the camel-case zone names of analytics.
#include <string>
#include <string_view>

namespace sky {

// What the pacing test looks at.
struct InterstitialPacing {
  bool adsEnabled = true;
  bool lessAggressive = false;  // the adapter is not aggressive: no interstitials at all
  bool bonusLevel = false;
  bool interstitialReady = false;
  float secondsSinceLastInterstitial = 0;
  float effectiveInterval = 0;
};

// The pacing test itself (AdManager::ShouldShowInterstitialAd).
[[nodiscard]] bool ShouldShowInterstitial(const InterstitialPacing& pacing);

// The pause the pacing test asks for: the configured interval plus the extra after a rewarded ad, or else
// the extra before the run's first interstitial.
[[nodiscard]] float EffectiveInterstitialInterval(float interval, bool rewardedAdInterstitialDisableActive,
                                                  int sessionInterstitialAdCount, float rewardedExtra,
                                                  float firstExtra);

enum class LevelSetUpAd {
  FIRST_LEVEL,  // the run's first level: the pause starts here, no ad
  NOT_STARTED,  // the level set up before was never started by the player
  NOT_DUE,      // the pacing test says no
  SHOW,         // the interstitial show routine starts, with its lead-in
};

struct LevelSetUp {
  bool firstLevelOfRun = false;  // no level had been set up before in this run
  bool gameStarted = false;      // the player started the level set up before this one
  InterstitialPacing pacing;
};

[[nodiscard]] LevelSetUpAd DecideInterstitialAtLevelSetUp(const LevelSetUp& setUp);

// The game state machine's mid-level check: playing, `interval` seconds since play began or the last
// mid-level ad, and an interstitial ready.
[[nodiscard]] bool IsMidLevelInterstitialDue(bool playing, float secondsSinceIntervalStart, float interval,
                                             bool interstitialReady);

// True when less-aggressive mode is off, else once `realTimeSinceStart` exceeds the adapter's delay.
[[nodiscard]] bool IsLessAggressiveDelayOver(bool lessAggressive, float realTimeSinceStart,
                                             float nonAggressiveDelay);

// Level set-up n is a cross-promotion level when n modulo `increment` is 0: every level for -1, none for 0.
[[nodiscard]] bool IsCrossPromotionLevel(int levelSetUpCount, int increment);

enum class BannerHoldBack {
  NONE,
  HIDE,        // the banner is hidden and held back for the cross-promotion ad
  SHOW_AGAIN,  // the hold-back ends and the banner routine starts again
};

struct BannerHoldBackState {
  bool applies = false;  // ads, banner ads and cross promotion on, and a Google Play build
  bool bannerVisible = false;
  bool heldBack = false;  // overrideHideBannerAd
  int levelSetUpCount = 0;
  int crossPromotionLevelIncrement = 0;
  // A banner still loading is held back too, or it would appear over the cross-promotion level.
  bool bannerLoading = false;
};

[[nodiscard]] BannerHoldBack DecideBannerHoldBack(const BannerHoldBackState& state);

// With several interstitial zones, whether the next interstitial (and `extra` positions after it) is the
// video one: the last position of every cycle of `videoInterval`.
[[nodiscard]] bool ShouldNextInterstitialAdBeVideo(bool multipleZones, int sessionInterstitialAdCount,
                                                   int sessionInterstitialAdSkipCount, int extra,
                                                   int videoInterval);

// "chest-room-extra-keys" -> "ChestRoomExtraKeys", "rewarded-2" -> "Rewarded2".
[[nodiscard]] std::string AdZoneNameCamelCase(std::string_view zone);

}  // namespace sky
