// The shared screens' settings: the asset as the game ships it, and values out of range replaced by their
// defaults with a warning.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Framework/CommonUI/CommonUi.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "tests/support/CharacterWorld.h"

namespace sky::test {

namespace {

// Reads the real asset from the source tree, so an edit to it that departs from the defaults in
// these fields fails here.
TEST(CommonUiConfigTest, TheShippedAssetReadsWithTheDefaults) {
  std::ifstream file(SourcePath("assets/Configs/CommonUiConfig.json"));
  std::stringstream text;
  text << file.rdbuf();
  CaptureLogSink log;
  ScopedLogSink scope(log);
  CommonUiConfig config;
  // Set to the opposite of the default, so that the true expected below can only have come from
  // the asset.
  config.showLevelRewardsMultiplier = false;
  ASSERT_TRUE(Resources::ReadAsset(Json::parse(text.str()), "CommonUiConfig.json", config)) << log.Dump();
  const CommonUiConfig defaults;
  EXPECT_EQ(config.startMenuMinLevel, defaults.startMenuMinLevel);
  EXPECT_TRUE(config.startMenuBottomButtons.empty());
  EXPECT_FALSE(config.hasStartOverlay);
  EXPECT_TRUE(config.showRestartButton);
  EXPECT_TRUE(config.showSkipLevelButton);
  EXPECT_TRUE(config.showLevelRewardsMultiplier);
}

// A string where a bool belongs makes the whole read return false, and the error has to name the
// field so that whoever edits the asset can find it.
TEST(CommonUiConfigTest, AValueOfTheWrongTypeIsAnErrorNamingTheField) {
  CaptureLogSink log;
  ScopedLogSink scope(log);
  CommonUiConfig config;
  EXPECT_FALSE(Resources::ReadAsset(Json::parse(R"({"showLevelRewardsMultiplier": "yes"})"),
                                    "CommonUiConfig.json", config));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "showLevelRewardsMultiplier")) << log.Dump();
}

// Each bad value is replaced on its own: a minimum level of 0 becomes 3, a lock level of -5
// becomes 0, and a list of 12 buttons is cut to the maximum. Valid neighbours, such as the lock
// level 4, stay as they were.
TEST(CommonUiConfigTest, ValuesOutOfRangeFallBackToTheirDefaults) {
  CaptureLogSink log;
  ScopedLogSink scope(log);
  CommonUiConfig raw;
  raw.startMenuMinLevel = 0;
  // Valid but different from the default, so a check that reset the whole config after one bad
  // value would be caught.
  raw.showLevelRewardsMultiplier = false;
  for (int i = 0; i < 12; ++i)
    raw.startMenuBottomButtons.push_back({BottomButton::SKINS, i == 1 ? -5 : 4});
  const CommonUiConfig checked = CheckedCommonUiConfig(raw, "Configs/CommonUiConfig");
  EXPECT_EQ(checked.startMenuMinLevel, 3);
  EXPECT_FALSE(checked.showLevelRewardsMultiplier) << "a valid value is kept";
  // An assertion rather than an expectation, because the next lines index into the list.
  ASSERT_EQ(checked.startMenuBottomButtons.size(), CommonUiConfig::MAX_BOTTOM_BUTTONS);
  EXPECT_EQ(checked.startMenuBottomButtons[1].lockLevel, 0);
  EXPECT_EQ(checked.startMenuBottomButtons[2].lockLevel, 4);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Configs/CommonUiConfig: startMenuMinLevel 0 is outside"));
}

// Callers may use Current without testing for the component: with no instance it still answers
// with the default settings.
TEST(CommonUiConfigTest, WithoutTheComponentEveryAnswerIsTheDefault) {
  EXPECT_EQ(CommonUi::instance.Get(), nullptr);
  EXPECT_TRUE(CommonUi::Current().showLevelRewardsMultiplier);
  EXPECT_EQ(CommonUi::Current().startMenuMinLevel, 3);
}

}  // namespace

}  // namespace sky::test
