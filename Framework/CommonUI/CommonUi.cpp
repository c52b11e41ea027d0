/*
 * Turns the authored settings asset into a checked copy and serves it to the shared screens. Awake
 * makes the copy, and Current hands it out through the instance, or a default-built config while
 * there is no component. The field tables give the names under which the settings are stored in
 * data.
 */
#include "Framework/CommonUI/CommonUi.h"

#include "Framework/Core/Singleton.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"

namespace sky {

Ref<CommonUi> CommonUi::instance;

SKY_STRUCT(BottomButtonData) {
  fields.Add("type", &BottomButtonData::type).Add("lockLevel", &BottomButtonData::lockLevel);
}

SKY_STRUCT(CommonUiConfig) {
  fields.Add("startMenuMinLevel", &CommonUiConfig::startMenuMinLevel)
      .Add("startMenuBottomButtons", &CommonUiConfig::startMenuBottomButtons)
      .Add("hasStartOverlay", &CommonUiConfig::hasStartOverlay)
      .Add("showRestartButton", &CommonUiConfig::showRestartButton)
      .Add("showSkipLevelButton", &CommonUiConfig::showSkipLevelButton)
      .Add("showLevelRewardsMultiplier", &CommonUiConfig::showLevelRewardsMultiplier);
}

SKY_COMPONENT(CommonUi, "CommonUi") {
  fields.Add("config", &CommonUi::config);
}

CommonUiConfig CheckedCommonUiConfig(const CommonUiConfig& raw, const std::string& source) {
  const CommonUiConfig defaults;
  CommonUiConfig checked = raw;
  if (raw.startMenuMinLevel < 1 || raw.startMenuMinLevel > CommonUiConfig::MAX_LEVEL) {
    Log::Warning(source + ": startMenuMinLevel " + std::to_string(raw.startMenuMinLevel) + " is outside 1.." +
                 std::to_string(CommonUiConfig::MAX_LEVEL) + "; using " +
                 std::to_string(defaults.startMenuMinLevel));
    // A level of 0, for example, becomes 3, while 1 and MAX_LEVEL themselves pass.
    checked.startMenuMinLevel = defaults.startMenuMinLevel;
  }
  if (checked.startMenuBottomButtons.size() > CommonUiConfig::MAX_BOTTOM_BUTTONS) {
    Log::Warning(source + ": " + std::to_string(raw.startMenuBottomButtons.size()) +
                 " start menu bottom buttons; only the first " +
                 std::to_string(CommonUiConfig::MAX_BOTTOM_BUTTONS) + " are kept");
    // Cut before the loop below, so dropped buttons cause no lock level warnings. Ten buttons
    // become the first eight, in their order.
    checked.startMenuBottomButtons.resize(CommonUiConfig::MAX_BOTTOM_BUTTONS);
  }
  for (BottomButtonData& button : checked.startMenuBottomButtons) {
    if (button.lockLevel < 0 || button.lockLevel > CommonUiConfig::MAX_LEVEL) {
      Log::Warning(source + ": bottom button lockLevel " + std::to_string(button.lockLevel) +
                   " is outside 0.." + std::to_string(CommonUiConfig::MAX_LEVEL) + "; using 0");
      button.lockLevel = 0;
    }
  }
  return checked;
}

void CommonUi::Awake() {
  Singleton::SetInstance(this, instance);
  // checked_ is a copy, so a change to the asset after this point does not show in the answers.
  checked_ = config ? CheckedCommonUiConfig(*config, "Configs/CommonUiConfig") : CommonUiConfig{};
}

// The reference points into the current component or to a static default, so it must not be kept
// beyond the component's life.
const CommonUiConfig& CommonUi::Current() {
  static const CommonUiConfig defaults;
  const CommonUi* current = instance.Get();
  return current ? current->checked_ : defaults;
}

}  // namespace sky
