#pragma once
// The app's configuration holder in the startup scene. When created it makes its `config` asset the current
// one; everything else reads the configuration through the static accessors, which fall back to the
// defaults when no App exists (tests, tools).
#include <memory>
#include <string>
#include <vector>

#include "Framework/Core/AppConfig.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/data/ResourceRef.h"
#include "engine/tween/AnimationCurve.h"

namespace sky {

class App : public sky::Component {
 public:
  using Store = AppStore;

  static constexpr const char* DEFAULT_LANGUAGE = "English";

  // Authored: "config": "Configs/AppConfig".
  sky::AssetRef<AppConfig> config;
  static std::shared_ptr<const AppConfig> currentConfig;

  void Awake() override;

  [[nodiscard]] static Store GetTargetStore();
  [[nodiscard]] static const std::string& GetIOSAppId();
  [[nodiscard]] static bool AreAdsEnabled();
  [[nodiscard]] static bool AreBannerAdsEnabled();
  [[nodiscard]] static bool IsCrossPromotionEnabled();
  [[nodiscard]] static int GetCrossPromotionLevelIncrement();
  // Only a build for a store can require a connection.
  [[nodiscard]] static bool RequireInternetConnection();
  [[nodiscard]] static sky::Color GetTransitionColor();
  [[nodiscard]] static sky::Color GetSignatureColor();
  // The authored curve, or the standard elastic pop when the configuration has none.
  [[nodiscard]] static const sky::AnimationCurve& GetUiElasticEase();
  [[nodiscard]] static const std::string& GetInstagramId();
  [[nodiscard]] static const std::vector<ShaderVariantCollection>& GetAdditionalShaderVariantCollections();
  [[nodiscard]] static bool IsDebugDrawEnabled();
  [[nodiscard]] static std::string GetDefaultLanguage() { return DEFAULT_LANGUAGE; }
  // Record mode is never on in the app.
  [[nodiscard]] static bool IsRecordMode() { return false; }

  // The configuration in force: the current one, or the defaults.
  [[nodiscard]] static const AppConfig& Config();

  static void Describe(sky::FieldTable<App>& fields);
};

}  // namespace sky
