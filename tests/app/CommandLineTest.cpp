/*
 * Feeds argument lists straight to ParseCommandLine and checks the two sides of its ParseResult:
 * options is set when the list is accepted, and error holds the reason when it is refused. No game
 * is started and no file is needed; the paths are only compared as text. Accepted values, the
 * limits themselves and refused input each have a test, and the limits in the second test meet
 * their first refused neighbours in the table of the third.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace sky::app {
namespace {

TEST(CommandLineTest, EveryFlagIsRead) {
  ParseResult r = ParseCommandLine({"--headless", "--frames", "120", "--seconds", "2.5", "--data-dir",
                                    "/tmp/d", "--config-dir", "/tmp/c", "--assets", "/tmp/a", "--log-level",
                                    "info", "--cmd", "progression.level 3", "--cmd", "skins.unlockall"});
  // Asserted before options is dereferenced; on a refusal it would be empty, and the parser's
  // reason is printed instead.
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_TRUE(r.options->headless);
  EXPECT_EQ(r.options->frames, 120);
  EXPECT_FLOAT_EQ(r.options->seconds, 2.5f);
  EXPECT_EQ(r.options->dataDir, "/tmp/d");
  EXPECT_EQ(r.options->configDir, "/tmp/c");
  EXPECT_EQ(r.options->assetsDir, "/tmp/a");
  EXPECT_EQ(r.options->logLevel, sky::LogLevel::Info);
  // A repeated --cmd adds to the list and does not replace the earlier one. The size is asserted
  // first so that the index below is valid.
  ASSERT_EQ(r.options->commands.size(), 2u);
  EXPECT_EQ(r.options->commands[0], "progression.level 3");

  ParseResult window = ParseCommandLine({"--window", "720x1600", "--fullscreen", "--screenshot", "/tmp/s.png",
                                         "--scene", "Showcase", "--seed", "-7", "--quality", "low"});
  ASSERT_TRUE(window.options) << window.error;
  // The width comes before the x and the height after it.
  EXPECT_EQ(window.options->windowWidth, 720);
  EXPECT_EQ(window.options->windowHeight, 1600);
  EXPECT_TRUE(window.options->fullscreen);
  EXPECT_EQ(window.options->screenshotPath, "/tmp/s.png");
  EXPECT_EQ(window.options->scene, "Showcase");
  // A value may start with a minus sign: -7 is taken as the seed and not mistaken for another
  // flag.
  EXPECT_EQ(window.options->seed, -7);
  EXPECT_EQ(window.options->quality, sky::RenderQuality::LOW);
  EXPECT_EQ(ParseCommandLine({"--quality", "high"}).options->quality, sky::RenderQuality::HIGH);
  // An absent flag leaves quality empty, which keeps "not given" apart from both low and high.
  EXPECT_FALSE(ParseCommandLine({}).options->quality)
      << "without the flag the preference or the driver decides";
  EXPECT_EQ(window.options->fps, 60);  // the default

  ParseResult fps = ParseCommandLine({"--fps", "10"});
  ASSERT_TRUE(fps.options) << fps.error;
  EXPECT_EQ(fps.options->fps, 10);
}

// One message serves a missing value, text that is no number and a number out of range, so several
// rows of the table below share these constants.
constexpr const char* FRAMES_ERROR = "--frames needs a whole number of frames (0 to 100000000)";
constexpr const char* SECONDS_ERROR = "--seconds needs a number of seconds (0 to 1000000)";
constexpr const char* LEVEL_ERROR = "--level needs a level number (1 to 1000000)";
constexpr const char* LEVELS_ERROR = "--levels needs a number of levels (1 to 100000)";
constexpr const char* LEVELS_WITHOUT_BOT =
    "--levels needs --autoplay (the bot plays the levels through the menus)";

// Both ends of a range belong to it. One more is refused: 100000001 frames, 1000001 seconds and
// level 1000001 are in the table of bad flags.
TEST(CommandLineTest, NumbersAtTheirLimitsAreTaken) {
  ParseResult r = ParseCommandLine({"--frames", "100000000", "--seconds", "1000000", "--level", "1000000"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->frames, 100000000);
  EXPECT_FLOAT_EQ(r.options->seconds, 1000000.0f);
  EXPECT_EQ(r.options->level, 1000000);

  // --levels comes before or after --autoplay.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--autoplay", "--levels", "1"}, {"--levels", "100000", "--autoplay"}}) {
    // The check that --levels has its --autoplay cannot run while the flag is being read, since
    // the second list gives --autoplay last.
    ParseResult levels = ParseCommandLine(arguments);
    ASSERT_TRUE(levels.options) << levels.error;
    EXPECT_TRUE(levels.options->autoplay);
    // The first argument tells the two lists apart: the one that starts with --autoplay asked for
    // 1 level, the other for 100000.
    EXPECT_EQ(levels.options->autoplayLevels, arguments[0] == "--autoplay" ? 1 : 100000);
  }
  // 0 can only mean that the flag was absent, because "--levels 0" is refused.
  EXPECT_EQ(ParseCommandLine({"--autoplay"}).options->autoplayLevels, 0) << "without the flag: one level";
}

TEST(CommandLineTest, BadFlagsAreRefusedWithAReason) {
  // The error is compared in full and not searched for, so a reworded message has to be changed
  // here as well.
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // Many rows sit just past an edge. 2147483648 is one more than a 32-bit int holds and
  // 99999999999 is far beyond it, so a number that wrapped round would show. 1e39 is larger than
  // the greatest float, about 3.4e38. "12x" and "29.97" start with a good number, so reading only
  // the front part is not enough. "LOW" shows that case counts. In the last row --autoplay has the
  // value idle, which does not satisfy --levels.
  const Case cases[] = {
      {{"--frames"}, FRAMES_ERROR},
      {{"--frames", "ten"}, FRAMES_ERROR},
      {{"--frames", "-3"}, FRAMES_ERROR},
      {{"--frames", "12x"}, FRAMES_ERROR},
      {{"--seconds", "nan"}, SECONDS_ERROR},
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
      {{"--frames", "100000001"}, FRAMES_ERROR},
      {{"--frames", "99999999999"}, FRAMES_ERROR},
      {{"--seconds", "inf"}, SECONDS_ERROR},
      {{"--seconds", "-inf"}, SECONDS_ERROR},
      {{"--seconds", "1e39"}, SECONDS_ERROR},
      {{"--seconds", "1000001"}, SECONDS_ERROR},
      {{"--level", "0"}, LEVEL_ERROR},
      {{"--level", "1000001"}, LEVEL_ERROR},
      {{"--level", "2147483647"}, LEVEL_ERROR},
      {{"--level", "2147483648"}, LEVEL_ERROR},
      {{"--fps"}, "--fps needs a whole number of frames per second (1 to 1000)"},
      {{"--fps", "0"}, "--fps needs a whole number of frames per second (1 to 1000)"},
      {{"--fps", "1001"}, "--fps needs a whole number of frames per second (1 to 1000)"},
      {{"--fps", "29.97"}, "--fps needs a whole number of frames per second (1 to 1000)"},
      {{"--quality"}, "--quality needs low or high"},
      {{"--quality", "medium"}, "--quality needs low or high"},
      {{"--quality", "LOW"}, "--quality needs low or high"},
      {{"--quality", "automatic"}, "--quality needs low or high"},
      {{"--autoplay", "--levels"}, LEVELS_ERROR},
      {{"--autoplay", "--levels", "0"}, LEVELS_ERROR},
      {{"--autoplay", "--levels", "100001"}, LEVELS_ERROR},
      {{"--autoplay", "--levels", "-1"}, LEVELS_ERROR},
      {{"--autoplay", "--levels", "ten"}, LEVELS_ERROR},
      {{"--autoplay", "--levels", "3.5"}, LEVELS_ERROR},
      {{"--levels", "10"}, LEVELS_WITHOUT_BOT},
      {{"--headless", "--levels", "10", "--frames", "60"}, LEVELS_WITHOUT_BOT},
      {{"--autoplay", "idle", "--levels", "10"}, LEVELS_WITHOUT_BOT},
  };
  for (const Case& c : cases) {
    ParseResult r = ParseCommandLine(c.arguments);
    // A refusal must leave no half-filled options behind. The first argument names the row in a
    // failure, so each row needs at least one.
    EXPECT_FALSE(r.options) << c.arguments[0];
    EXPECT_EQ(r.error, c.error);
  }
}

}  // namespace
}  // namespace sky::app
