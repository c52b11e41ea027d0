#pragma once
// The shared screens' settings ("Configs/CommonUiConfig") and the single-instance component that answers
// them. Values are checked when the component reads the asset: one out of range is logged and replaced by
// its default. Without the component (a test world, a scene without it) every answer is the default.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/ResourceRef.h"

namespace sky {

template <class T>
class FieldTable;

// The kinds of button the start menu's bottom bar can hold.
enum class BottomButton : int32_t { RATE = 0, CHALLENGE = 1, SKINS = 2, IDLE = 3, ROULETTE = 4, REWARD = 5 };

SKY_ENUM(BottomButton, {"RATE", BottomButton::RATE}, {"CHALLENGE", BottomButton::CHALLENGE},
         {"SKINS", BottomButton::SKINS}, {"IDLE", BottomButton::IDLE}, {"ROULETTE", BottomButton::ROULETTE},
         {"REWARD", BottomButton::REWARD})

struct BottomButtonData {
  BottomButton type = BottomButton::RATE;
  int lockLevel = 0;  // the common level number from which the button is usable, [0, MAX_LEVEL]

  static void Describe(FieldTable<BottomButtonData>& fields);
};

using BottomButtonList = std::vector<BottomButtonData>;

struct CommonUiConfig {
  static constexpr int MAX_LEVEL = 1'000'000;      // no level number a player reaches
  static constexpr size_t MAX_BOTTOM_BUTTONS = 8;  // more do not fit the bar

  int startMenuMinLevel = 3;  // [1, MAX_LEVEL]: from this common level the bottom bar shows
  BottomButtonList startMenuBottomButtons;
  bool hasStartOverlay = false;
  bool showRestartButton = true;
  bool showSkipLevelButton = true;
  bool showLevelRewardsMultiplier = true;

  static void Describe(FieldTable<CommonUiConfig>& fields);
};

// `raw` with every value out of range replaced by its default (extra bottom buttons dropped); each
// replacement is logged as a warning naming `source`.
[[nodiscard]] CommonUiConfig CheckedCommonUiConfig(const CommonUiConfig& raw, const std::string& source);

class CommonUi : public Component {
 public:
  static Ref<CommonUi> instance;

  // Authored: "config": "Configs/CommonUiConfig".
  AssetRef<CommonUiConfig> config;

  static void Describe(FieldTable<CommonUi>& fields);
  void Awake() override;

  [[nodiscard]] const CommonUiConfig& checkedConfig() const { return checked_; }
  [[nodiscard]] bool ShouldShowLevelRewardsMultiplier() const { return checked_.showLevelRewardsMultiplier; }

  // The settings of the current instance, or the defaults when there is none.
  [[nodiscard]] static const CommonUiConfig& Current();

 private:
  CommonUiConfig checked_;
};

}  // namespace sky
