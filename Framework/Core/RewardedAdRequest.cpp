/*
 * Routes a rewarded-ad request to the supplied function or else to the ad manager, and wraps both
 * callbacks to record whether an answer was given.
 */
#include "Framework/Core/RewardedAdRequest.h"

#include <exception>
#include <memory>

#include "Framework/Core/AdManager.h"
#include "engine/core/Log.h"

namespace sky {

void RequestRewardedAd(const RewardedAdRequest& request, const std::string& zone,
                       std::function<void()> onReward, std::function<void()> onFailure,
                       const Component* owner) {
  AdManager* ads = AdManager::instance.Get();
  if (!request && ads == nullptr) {
    if (onFailure) onFailure();
    return;
  }
  // Shared, because the callbacks are copied into function objects and every copy must set the
  // same flag.
  auto answered = std::make_shared<bool>(false);
  auto reward = [answered, onReward = std::move(onReward)] {
    *answered = true;
    if (onReward) onReward();
  };
  auto failure = [answered, onFailure = std::move(onFailure)] {
    *answered = true;
    if (onFailure) onFailure();
  };
  try {
    if (request)
      request(zone, reward, failure);
    else
      ads->ShowRewardedAd(zone, reward, failure, owner);
  } catch (const std::exception& error) {
    Log::Error("Rewarded ad \"" + zone + "\" failed: " + error.what(), owner);
    // The wrappers set the flag before calling out, so an exception from a callback that had
    // already begun does not trigger a second answer.
    if (!*answered) failure();
  }
}

bool IsRewardedAdReady(const std::function<bool()>& ready) {
  if (ready) return ready();
  const AdManager* ads = AdManager::instance.Get();
  return ads != nullptr && ads->IsRewardedAdReady();
}

}  // namespace sky
