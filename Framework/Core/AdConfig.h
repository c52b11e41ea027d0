#pragma once
// The ad pacing settings ("Configs/AdConfig") and the single-instance component that answers them. The
// game's interval between interstitials is 0 s; any other value is a setting of the asset. Values are
// range-checked when the component reads the asset: one out of range is logged and replaced by its default.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/data/ResourceRef.h"

namespace sky {

template <class T>
class FieldTable;

struct AdConfig {
  static constexpr float MAX_INTERSTITIAL_AD_INTERVAL = 3600;  // s
  static constexpr int MAX_INTERSTITIAL_AD_VIDEO_INTERVAL = 100;

  float interstitialAdInterval = 0;     // s, [0, MAX_INTERSTITIAL_AD_INTERVAL]
  int interstitialAdVideoInterval = 2;  // [1, MAX_INTERSTITIAL_AD_VIDEO_INTERVAL]: only for several zones

  static void Describe(FieldTable<AdConfig>& fields);
};

// `raw` with every value out of range replaced by its default; each replacement is logged as a warning
// naming `source`.
[[nodiscard]] AdConfig CheckedAdConfig(const AdConfig& raw, const std::string& source);

class AdConfigBase : public Component {
 public:
  static constexpr float INTERSTITIAL_AD_INTERVAL = 0;

  static Ref<AdConfigBase> instance;

  // Authored: "config": "Configs/AdConfig".
  AssetRef<AdConfig> config;

  static void Describe(FieldTable<AdConfigBase>& fields);
  void Awake() override;

  [[nodiscard]] virtual float GetInterstitialAdInterval() const;
  [[nodiscard]] virtual int GetInterstitialAdVideoInterval() const;

 private:
  AdConfig checked_;
};

}  // namespace sky
