#include "Framework/Core/AdBar.h"

#include "Framework/Core/App.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"

namespace sky {

SKY_COMPONENT(AdBar, "AdBar") {}

void AdBar::Awake() {
  HideWhenBannersAreOff();
  // Listened to even once hidden: the listener lives with the component, which stays.
  EventManager::Listen<Events::Core::Init>(this, [this] { HideWhenBannersAreOff(); });
}

void AdBar::HideWhenBannersAreOff() {
  if (gameObject().activeSelf() && (!App::AreAdsEnabled() || !App::AreBannerAdsEnabled()))
    gameObject().SetActive(false);
}

}  // namespace sky
