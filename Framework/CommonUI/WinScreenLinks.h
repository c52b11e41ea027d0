#pragma once
// What the win screens need from outside the screen: a rewarded ad, the reload of the game scene that
// starts the next level, an opened link, and the gems they pay with their flying particles. Each link
// left unset takes the game's own service (the ad manager, the scene transition manager); tests and the
// game's UI manager set them.
#include <functional>
#include <string>

#include "Framework/Core/Analytics.h"
#include "Framework/Core/RewardedAdRequest.h"
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace sky {

struct WinScreenLinks {
  // Unset: the ad manager's rewarded flow; without one the request fails at once.
  RewardedAdRequest requestRewardedAd;
  // Unset: the scene transition manager restarts the game scene.
  std::function<void()> reloadScene;
  // Unset: logged only (the desktop build opens no links from a win screen).
  std::function<void(const std::string& url)> openUrl;

  void RequestRewardedAd(const std::string& zone, std::function<void()> onReward,
                         std::function<void()> onFailure, const Component& owner) const;
  // False when nothing could reload the scene (logged).
  bool ReloadScene(const Component& from) const;
  void OpenUrl(const std::string& url, const Component& from) const;
};

// The centre of a UI object in screen pixels (z = 0), where its gem particles start.
[[nodiscard]] Vector3 ScreenCentreOf(const GameObject& object);

// Raises `particleCount` gem particles from the centre of `from` (none when the count is not positive).
void RaiseGemParticles(const GameObject& from, int particleCount);

// Credits `amount` gems (nothing when it is not positive), reports them from `source`, and raises
// `particleCount` gem particles from the centre of `from`.
void PayGems(int amount, Analytics::GemSource source, const GameObject& from, int particleCount);

}  // namespace sky
