#pragma once
// The game's command line. Parsing is separate from running so tests can check every flag and every error.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/RenderQuality.h"

namespace sky::app {

// A headless run's virtual clock: 60 frames per second unless --fps says otherwise, from 1 to 1000.
constexpr int DEFAULT_FPS = 60;
constexpr int MIN_FPS = 1;
constexpr int MAX_FPS = 1000;
// How many levels `--autoplay --levels N` plays in a row.
constexpr int MIN_AUTOPLAY_LEVELS = 1;
constexpr int MAX_AUTOPLAY_LEVELS = 100'000;

struct AppOptions {
  bool headless = false;
  int frames = -1;        // -1: run until the window closes (windowed) or the demo ends (headless)
  float seconds = -1;     // -1: no time limit
  std::string dataDir;    // empty: $XDG_DATA_HOME/skystairs
  std::string configDir;  // empty: $XDG_CONFIG_HOME/skystairs
  std::string assetsDir;  // empty: the source tree's assets/ folder, else ./assets
  sky::LogLevel logLevel = sky::LogLevel::Warning;
  std::vector<std::string> commands;      // developer console lines, run after start-up
  int windowWidth = 0, windowHeight = 0;  // 0: fit the display
  bool fullscreen = false;
  // The renderer's quality tier; empty: the "RenderQuality" preference, else chosen from the driver.
  std::optional<sky::RenderQuality> quality;
  std::string screenshotPath;  // PNG of the last frame of the run
  std::string scene;           // a scene to show instead of the game ("Showcase")
  std::optional<int> seed;     // seeds the shared random generator, for repeatable runs
  bool autoplay = false;       // the bot plays the player through the touch screen
  bool autoplayIdle = false;   // the bot only taps to start; the opponents race alone
  // Levels the bot plays through the menus before the run stops (0: headless, stop at the first outcome;
  // in a window, play on for ever). Needs --autoplay.
  int autoplayLevels = 0;
  // Set by main() for a run without limits: headless, such a run is the autoplay demo.
  bool autoplayWhenHeadless = false;
  int level = 0;                // a common level to play first (0: the saved progress)
  int fps = DEFAULT_FPS;        // frames per second of a headless run's virtual clock
  bool validateLevels = false;  // check every level the sequence can play, print the problems and exit
  bool showHelp = false;
};

struct ParseResult {
  std::optional<AppOptions> options;  // empty on error
  std::string error;                  // what was wrong, for the usage message
};

[[nodiscard]] ParseResult ParseCommandLine(const std::vector<std::string>& arguments);
[[nodiscard]] std::string UsageText();

// Default folders, from the XDG variables with their documented fallbacks.
[[nodiscard]] std::string DefaultDataDir();
[[nodiscard]] std::string DefaultConfigDir();

}  // namespace sky::app
