/*
 * Answers the ad pacing questions from the arguments alone, so the caller gathers the state and
 * acts on the answer. The level set-up decision ends in the general pacing test, and the banner
 * decision rests on the cross-promotion test. Nothing is kept between calls: counts, times and
 * flags are passed in anew.
 */
#include "Framework/Core/AdPacing.h"

#include <cctype>

namespace sky {

bool ShouldShowInterstitial(const InterstitialPacing& pacing) {
  return pacing.adsEnabled && !pacing.lessAggressive && !pacing.bonusLevel && pacing.interstitialReady &&
         pacing.secondsSinceLastInterstitial >= pacing.effectiveInterval;
}

float EffectiveInterstitialInterval(float interval, bool rewardedAdInterstitialDisableActive,
                                    int sessionInterstitialAdCount, float rewardedExtra, float firstExtra) {
  // The extras never add up: after a rewarded ad only its own extra applies, even if no
  // interstitial has been shown yet.
  if (rewardedAdInterstitialDisableActive) return interval + rewardedExtra;
  if (sessionInterstitialAdCount == 0) return interval + firstExtra;
  return interval;
}

LevelSetUpAd DecideInterstitialAtLevelSetUp(const LevelSetUp& setUp) {
  if (setUp.firstLevelOfRun) return LevelSetUpAd::FIRST_LEVEL;
  if (!setUp.gameStarted) return LevelSetUpAd::NOT_STARTED;
  return ShouldShowInterstitial(setUp.pacing) ? LevelSetUpAd::SHOW : LevelSetUpAd::NOT_DUE;
}

bool IsMidLevelInterstitialDue(bool playing, float secondsSinceIntervalStart, float interval,
                               bool interstitialReady) {
  return playing && secondsSinceIntervalStart >= interval && interstitialReady;
}

bool IsLessAggressiveDelayOver(bool lessAggressive, float realTimeSinceStart, float nonAggressiveDelay) {
  return !lessAggressive || realTimeSinceStart > nonAggressiveDelay;
}

bool IsCrossPromotionLevel(int levelSetUpCount, int increment) {
  // Zero has to leave before the modulo, which would divide by it. With an increment of 3, set-ups
  // 3, 6 and 9 qualify.
  if (increment == 0) return false;
  if (increment == -1) return true;
  return levelSetUpCount % increment == 0;
}

BannerHoldBack DecideBannerHoldBack(const BannerHoldBackState& state) {
  if (!state.applies) return BannerHoldBack::NONE;
  const bool crossPromotionLevel =
      IsCrossPromotionLevel(state.levelSetUpCount, state.crossPromotionLevelIncrement);
  // Once the banner is neither visible nor loading, further cross-promotion levels give NONE, so
  // it is not hidden twice.
  if ((state.bannerVisible || state.bannerLoading) && crossPromotionLevel) return BannerHoldBack::HIDE;
  if (state.heldBack && !crossPromotionLevel) return BannerHoldBack::SHOW_AGAIN;
  return BannerHoldBack::NONE;
}

bool ShouldNextInterstitialAdBeVideo(bool multipleZones, int sessionInterstitialAdCount,
                                     int sessionInterstitialAdSkipCount, int extra, int videoInterval) {
  // A cadence below 1 has no video position.
  if (!multipleZones || videoInterval < 1) return false;
  // Widened before adding, so large counts cannot overflow an int.
  const long long position =
      static_cast<long long>(sessionInterstitialAdCount) + sessionInterstitialAdSkipCount + extra;
  // With an interval of 3, positions 2, 5 and 8 are video; with 1, every position is.
  return position % videoInterval == videoInterval - 1;
}

std::string AdZoneNameCamelCase(std::string_view zone) {
  std::string out;
  out.reserve(zone.size());
  bool upper = true;
  for (char c : zone) {
    if (c == '-') {
      upper = true;
      continue;
    }
    // toupper and tolower are undefined for negative values, which a plain char may hold.
    const auto byte = static_cast<unsigned char>(c);
    out.push_back(static_cast<char>(upper ? std::toupper(byte) : std::tolower(byte)));
    upper = false;
  }
  return out;
}

}  // namespace sky
