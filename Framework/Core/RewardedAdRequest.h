#pragma once
// How a screen asks for a rewarded ad: through a replaceable request (set by tests and by the game's UI
// manager) or, unset, through the ad manager. One guard for every asker: a request that throws has answered
// neither way, so its failure still runs and nothing waits on it for ever.
#include <functional>
#include <string>

namespace sky {

class Component;

using RewardedAdRequest = std::function<void(const std::string& zone, std::function<void()> onReward,
                                             std::function<void()> onFailure)>;

// `request` when set, else the ad manager's rewarded flow; without either the failure runs at once.
void RequestRewardedAd(const RewardedAdRequest& request, const std::string& zone,
                       std::function<void()> onReward, std::function<void()> onFailure,
                       const Component* owner);

// `ready` when set, else whether the ad manager has a rewarded ad; false without one.
[[nodiscard]] bool IsRewardedAdReady(const std::function<bool()>& ready);

}  // namespace sky
