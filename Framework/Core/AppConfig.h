#pragma once
// The app-wide configuration asset ("Configs/AppConfig"): the store the build targets, which ad and
// promotion features are on, the transition and accent colours, the UI's elastic ease. Values the file leaves
// out keep the defaults below.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/data/FieldCodec.h"
#include "engine/tween/CurveCodec.h"

namespace sky {
template <class T>
class FieldTable;

// The store a build targets; it chooses store links, share texts and endpoints. Reached as `App::Store`.
enum class AppStore : int32_t { UNDEFINED = 0, APP_STORE = 1, GOOGLE_PLAY = 2, CAFE_BAZAAR = 3, MYKET = 4 };

SKY_ENUM(AppStore, {"UNDEFINED", AppStore::UNDEFINED}, {"APP_STORE", AppStore::APP_STORE},
         {"GOOGLE_PLAY", AppStore::GOOGLE_PLAY}, {"CAFE_BAZAAR", AppStore::CAFE_BAZAAR},
         {"MYKET", AppStore::MYKET})

// A named set of shader variants to compile ahead of play.
struct ShaderVariantCollection {
  std::string name;
  std::vector<std::string> variants;

  static void Describe(sky::FieldTable<ShaderVariantCollection>& fields);
};

struct AppConfig {
  AppStore targetStore = AppStore::UNDEFINED;
  std::string iOSAppId;
  bool ads = true;
  bool bannerAds = true;  // only together with ads
  bool crossPromotion = true;
  int crossPromotionLevelIncrement = 2;
  bool requireInternetConnection = true;  // only when targetStore is not UNDEFINED
  sky::Color transitionColor{0, 0, 0, 0};
  sky::Color signatureColor{0.08f, 0.4f, 1, 1};
  sky::AnimationCurve elasticEase;  // empty: the UI uses the standard elastic pop
  std::string instagramId = "corvel_games";
  std::vector<ShaderVariantCollection> additionalShaderVariantCollections;
  bool disableDomainReloading = true;  // an editor option; no effect in the app
  bool recordMode = false;             // not read: record mode is always off
  bool debugDraw = true;

  static void Describe(sky::FieldTable<AppConfig>& fields);
};

}  // namespace sky
