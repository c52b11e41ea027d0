/*
 * Publishes the app's configuration and answers questions about it. Awake stores the assigned
 * asset, or a default-built AppConfig, in `currentConfig`, and the accessors read it afresh
 * through Config() on each call. Before any App has woken they answer from the defaults, so an
 * early caller that keeps a value may hold a different one from later callers.
 */
#include "Framework/Core/App.h"

#include "engine/core/Log.h"
#include "engine/data/Registry.h"

namespace sky {

std::shared_ptr<const AppConfig> App::currentConfig;

SKY_STRUCT(ShaderVariantCollection) {
  fields.Add("name", &ShaderVariantCollection::name).Add("variants", &ShaderVariantCollection::variants);
}

// These strings are the keys of the configuration file. After renaming one, existing files no
// longer set that field and it keeps its default.
SKY_STRUCT(AppConfig) {
  fields.Add("targetStore", &AppConfig::targetStore)
      .Add("iOSAppId", &AppConfig::iOSAppId)
      .Add("ads", &AppConfig::ads)
      .Add("bannerAds", &AppConfig::bannerAds)
      .Add("crossPromotion", &AppConfig::crossPromotion)
      .Add("crossPromotionLevelIncrement", &AppConfig::crossPromotionLevelIncrement)
      .Add("requireInternetConnection", &AppConfig::requireInternetConnection)
      .Add("transitionColor", &AppConfig::transitionColor)
      .Add("signatureColor", &AppConfig::signatureColor)
      .Add("elasticEase", &AppConfig::elasticEase)
      .Add("instagramId", &AppConfig::instagramId)
      .Add("additionalShaderVariantCollections", &AppConfig::additionalShaderVariantCollections)
      .Add("disableDomainReloading", &AppConfig::disableDomainReloading)
      .Add("recordMode", &AppConfig::recordMode)
      .Add("debugDraw", &AppConfig::debugDraw);
}

SKY_COMPONENT(App, "App") {
  fields.Add("config", &App::config);
}

void App::Awake() {
  if (config) {
    // Shared ownership keeps the configuration alive after this component is destroyed.
    currentConfig = config.Shared();
    return;
  }
  sky::Log::Warning("App has no configuration asset; the default configuration is used", this);
  currentConfig = std::make_shared<const AppConfig>();
}

const AppConfig& App::Config() {
  // Static because a reference to it is returned and must outlive the call.
  static const AppConfig defaults;
  return currentConfig ? *currentConfig : defaults;
}

App::Store App::GetTargetStore() {
  return Config().targetStore;
}
// The reference points into the configuration in force; copy the string if it must survive a later
// App replacing that configuration.
const std::string& App::GetIOSAppId() {
  return Config().iOSAppId;
}
bool App::AreAdsEnabled() {
  return Config().ads;
}
bool App::AreBannerAdsEnabled() {
  return Config().ads && Config().bannerAds;
}
bool App::IsCrossPromotionEnabled() {
  return Config().crossPromotion;
}
int App::GetCrossPromotionLevelIncrement() {
  return Config().crossPromotionLevelIncrement;
}
bool App::RequireInternetConnection() {
  // With the defaults this is false: `requireInternetConnection` is true, but the store is
  // UNDEFINED.
  return Config().targetStore != Store::UNDEFINED && Config().requireInternetConnection;
}
sky::Color App::GetTransitionColor() {
  return Config().transitionColor;
}
sky::Color App::GetSignatureColor() {
  return Config().signatureColor;
}
const sky::AnimationCurve& App::GetUiElasticEase() {
  static const sky::AnimationCurve standard = sky::AnimationCurve::ElasticPop();
  const sky::AnimationCurve& authored = Config().elasticEase;
  // An empty curve means that none was authored. Both candidates outlive the call, so returning a
  // reference works.
  return authored.empty() ? standard : authored;
}
const std::string& App::GetInstagramId() {
  return Config().instagramId;
}
const std::vector<ShaderVariantCollection>& App::GetAdditionalShaderVariantCollections() {
  return Config().additionalShaderVariantCollections;
}
bool App::IsDebugDrawEnabled() {
  return Config().debugDraw;
}

}  // namespace sky
