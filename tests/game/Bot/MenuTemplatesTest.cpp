// The menus the bot taps through have every button it looks for, under the names it looks for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/Bot/MenuPolicy.h"

namespace sky::test {

namespace {

bool HasObjectNamed(const nlohmann::json& object, std::string_view name) {
  if (object.value("name", std::string()) == name) return true;
  if (!object.contains("children")) return false;
  for (const nlohmann::json& child : object["children"])
    if (HasObjectNamed(child, name)) return true;
  return false;
}

TEST(MenuTemplatesTest, EveryButtonTheBotLooksForIsOnItsScreen) {
  for (MenuScreen screen : {MenuScreen::WIN, MenuScreen::BONUS_WIN, MenuScreen::FAIL}) {
    const std::string name(MenuScreenObjectName(screen));
    std::ifstream file(std::filesystem::path(SKYSTAIRS_SOURCE_DIR) / "assets/UI" / (name + ".json"));
    ASSERT_TRUE(file) << name;
    const nlohmann::json menu = nlohmann::json::parse(file);
    EXPECT_EQ(menu.value("name", std::string()), name);
    for (MenuButton button : MenuButtonsOf(screen))
      EXPECT_TRUE(HasObjectNamed(menu, MenuButtonObjectName(button)))
          << MenuButtonObjectName(button) << " on " << name;
    // What the bot reads besides the buttons: whether the second chance is offered, the claim's multiplier.
    if (screen == MenuScreen::FAIL) {
      EXPECT_TRUE(HasObjectNamed(menu, "SecondChance"));
    }
    if (screen == MenuScreen::WIN) {
      EXPECT_TRUE(HasObjectNamed(menu, "MultiplierIndicator"));
    }
  }
}

}  // namespace

}  // namespace sky::test
