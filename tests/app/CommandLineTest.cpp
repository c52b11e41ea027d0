#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace skystairs {
namespace {

TEST(CommandLineTest, EveryFlagIsRead) {
  ParseResult r = ParseCommandLine({"--headless", "--frames", "120", "--seconds", "2.5", "--data-dir",
                                    "/tmp/d", "--config-dir", "/tmp/c", "--assets", "/tmp/a", "--log-level",
                                    "info", "--cmd", "progression.level 3", "--cmd", "skins.unlockall"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_TRUE(r.options->headless);
  EXPECT_EQ(r.options->frames, 120);
  EXPECT_FLOAT_EQ(r.options->seconds, 2.5f);
  EXPECT_EQ(r.options->dataDir, "/tmp/d");
  EXPECT_EQ(r.options->configDir, "/tmp/c");
  EXPECT_EQ(r.options->assetsDir, "/tmp/a");
  EXPECT_EQ(r.options->logLevel, sky::LogLevel::Info);
  ASSERT_EQ(r.options->commands.size(), 2u);
  EXPECT_EQ(r.options->commands[0], "progression.level 3");

  ParseResult window = ParseCommandLine({"--window", "720x1600", "--fullscreen", "--screenshot", "/tmp/s.png",
                                         "--scene", "Showcase", "--seed", "-7", "--quality", "low"});
  ASSERT_TRUE(window.options) << window.error;
  EXPECT_EQ(window.options->windowWidth, 720);
  EXPECT_EQ(window.options->windowHeight, 1600);
  EXPECT_TRUE(window.options->fullscreen);
  EXPECT_EQ(window.options->screenshotPath, "/tmp/s.png");
  EXPECT_EQ(window.options->scene, "Showcase");
  EXPECT_EQ(window.options->seed, -7);
  EXPECT_EQ(window.options->quality, sky::RenderQuality::Low);
  EXPECT_EQ(ParseCommandLine({"--quality", "high"}).options->quality, sky::RenderQuality::High);
  EXPECT_FALSE(ParseCommandLine({}).options->quality)
      << "without the flag the preference or the driver decides";
}

TEST(CommandLineTest, BadFlagsAreRefusedWithAReason) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  const Case cases[] = {
      {{"--frames"}, "--frames needs a whole number of frames (0 or more)"},
      {{"--frames", "ten"}, "--frames needs a whole number of frames (0 or more)"},
      {{"--frames", "-3"}, "--frames needs a whole number of frames (0 or more)"},
      {{"--frames", "12x"}, "--frames needs a whole number of frames (0 or more)"},
      {{"--seconds", "nan"}, "--seconds needs a number of seconds (0 or more)"},
      {{"--log-level", "loud"}, "--log-level needs info, warning or error"},
      {{"--data-dir"}, "--data-dir needs a folder"},
      {{"--cmd", ""}, "--cmd needs a command such as \"progression.level 3\""},
      {{"--fly"}, "unknown flag: --fly"},
      {{"headless"}, "unknown flag: headless"},
      {{"--window", "576"}, "--window needs a size such as 576x1280 (64 to 16384 pixels each way)"},
      {{"--window", "10x10"}, "--window needs a size such as 576x1280 (64 to 16384 pixels each way)"},
      {{"--window", "x1280"}, "--window needs a size such as 576x1280 (64 to 16384 pixels each way)"},
      {{"--scene", "Moon"}, "--scene knows one scene: Showcase"},
      {{"--seed", "1.5"}, "--seed needs a whole number"},
      {{"--screenshot"}, "--screenshot needs a file"},
      {{"--quality"}, "--quality needs low or high"},
      {{"--quality", "medium"}, "--quality needs low or high"},
      {{"--quality", "LOW"}, "--quality needs low or high"},
      {{"--quality", "automatic"}, "--quality needs low or high"},
  };
  for (const Case& c : cases) {
    ParseResult r = ParseCommandLine(c.arguments);
    EXPECT_FALSE(r.options) << c.arguments[0];
    EXPECT_EQ(r.error, c.error);
  }
}

}  // namespace
}  // namespace skystairs
