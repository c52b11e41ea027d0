/*
 * Carries out what a win screen asks of the rest of the game. A link that is set is used first,
 * otherwise the call falls to a built-in way. The free functions turn a payment into a gem event,
 * an analytics report and particles placed at a UI object.
 */
#include "Framework/CommonUI/WinScreenLinks.h"

#include <exception>
#include <memory>

#include "Framework/Core/AdManager.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/SceneTransitionManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace sky {

void WinScreenLinks::RequestRewardedAd(const std::string& zone, std::function<void()> onReward,
                                       std::function<void()> onFailure, const Component& owner) const {
  // Qualified with sky:: because the member of the same name hides the free function.
  sky::RequestRewardedAd(requestRewardedAd, zone, std::move(onReward), std::move(onFailure), &owner);
}

bool WinScreenLinks::ReloadScene(const Component& from) const {
  if (reloadScene) {
    reloadScene();
    return true;
  }
  SceneTransitionManager* transitions = SceneTransitionManager::instance.Get();
  if (transitions == nullptr) {
    Log::Warning("No scene transition manager; the game cannot go on to the next level", &from);
    return false;
  }
  // A transition already running counts as success: no second restart is asked for.
  if (!transitions->IsTransitionRunning()) transitions->RestartGameScene();
  return true;
}

void WinScreenLinks::OpenUrl(const std::string& url, const Component& from) const {
  if (openUrl) {
    openUrl(url);
    return;
  }
  Log::Info("Would open " + url, &from);
}

Vector3 ScreenCentreOf(const GameObject& object) {
  const ui::RectTransform* rect = object.GetComponent<ui::RectTransform>();
  if (rect == nullptr) return {};
  Vector2 corners[4];
  rect->GetWorldCorners(corners);
  // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: x of 100 and 300 gives
  // 200.
  return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2, 0};
}

void RaiseGemParticles(const GameObject& from, int particleCount) {
  if (particleCount > 0)
    EventManager::Raise(Events::UI::AddGemParticlesWorld(ScreenCentreOf(from), particleCount));
}

void PayGems(int amount, Analytics::GemSource source, const GameObject& from, int particleCount) {
  // Credit and particles are independent: amount 0 with 5 particles credits and reports nothing,
  // yet the particles still fly.
  if (amount > 0) {
    EventManager::Raise(Events::Progression::AddGems(amount));
    Analytics::OnEarnGems(amount, source);
  }
  RaiseGemParticles(from, particleCount);
}

}  // namespace sky
