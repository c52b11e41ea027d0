/*
 * Turns the argument list into a filled options struct or a single error message, and works out
 * the default data and config folders from the environment. One pass over the arguments matches
 * each flag, pulls in its value where it takes one, and checks the range on the spot, so the first
 * bad flag ends the parse. A rule that spans several flags waits until the pass is over. Parsing
 * touches no files and starts nothing; it keeps no state between calls.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "Framework/Progression/ProgressionLimits.h"

namespace sky::app {
namespace {

// The whole text must be the number: for "12x" from_chars stops at the x, ptr falls short of end
// and the text is refused. Empty text, a leading space or plus sign, and a value too large for int
// fail as well; a minus sign is accepted, so callers check the range.
bool ParseInt(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// from_chars also reads "inf" and "nan" as valid floats, hence the isfinite test.
bool ParseFloat(const std::string& text, float& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Limits of the numeric flags, checked where they are read.
constexpr int MAX_FRAMES = 100'000'000;           // about 19 days at 60 frames per second
constexpr float MAX_SECONDS = 1'000'000.0f;       // about 11.5 days; never infinite
constexpr int MIN_LEVEL = sky::MIN_LEVEL_NUMBER;  // 1
constexpr int MAX_LEVEL = sky::MAX_LEVEL_NUMBER;  // 1,000,000, what a save may hold

// A variable that is set but empty counts as unset. With HOME=/home/u and no XDG_DATA_HOME, the
// data folder is /home/u/.local/share/skystairs. With neither variable, data and config share one
// folder under the working directory.
std::string HomeFallback(const char* xdgVariable, const char* homeRelative) {
  if (const char* xdg = std::getenv(xdgVariable); xdg && *xdg) return std::string(xdg) + "/skystairs";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/" + homeRelative + "/skystairs";
  return "./skystairs-data";
}

}  // namespace

std::string DefaultDataDir() {
  return HomeFallback("XDG_DATA_HOME", ".local/share");
}
std::string DefaultConfigDir() {
  return HomeFallback("XDG_CONFIG_HOME", ".config");
}

std::string UsageText() {
  return "usage: skystairs [--headless] [--frames N] [--seconds S] [--data-dir DIR] [--config-dir DIR]\n"
         "                 [--assets DIR] [--log-level info|warning|error] [--cmd \"namespace.command "
         "args\"]\n"
         "                 [--window WxH] [--fullscreen] [--quality low|high] [--screenshot FILE]\n"
         "                 [--scene Showcase] [--seed N] [--autoplay [idle]] [--levels N] [--level N]\n"
         "                 [--fps N] [--validate-levels]\n"
         "                 [--help]";
}

ParseResult ParseCommandLine(const std::vector<std::string>& arguments) {
  AppOptions options;
  // An error result carries no options, so flags read before the bad one are dropped too.
  auto fail = [](std::string error) { return ParseResult{std::nullopt, std::move(error)}; };
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& flag = arguments[i];
    // Takes the next argument whatever it looks like: "--data-dir --headless" names a folder
    // "--headless". It moves i past the value so the loop doesn't read it as a flag; at the end of
    // the list it leaves i and out alone.
    auto value = [&](std::string& out) {
      if (i + 1 >= arguments.size()) return false;
      out = arguments[++i];
      return true;
    };
    std::string text;
    if (flag == "--headless") {
      options.headless = true;
    } else if (flag == "--help" || flag == "-h") {
      // Parsing goes on after this, so a bad flag later in the line still gives an error.
      options.showHelp = true;
    } else if (flag == "--frames") {
      // The default of -1, meaning no limit, can't be typed: negatives are refused, while 0 is
      // accepted.
      if (!value(text) || !ParseInt(text, options.frames) || options.frames < 0 ||
          options.frames > MAX_FRAMES)
        return fail("--frames needs a whole number of frames (0 to " + std::to_string(MAX_FRAMES) + ")");
    } else if (flag == "--seconds") {
      if (!value(text) || !ParseFloat(text, options.seconds) || !(options.seconds >= 0) ||
          options.seconds > MAX_SECONDS)
        return fail("--seconds needs a number of seconds (0 to " + std::to_string(int(MAX_SECONDS)) + ")");
    } else if (flag == "--data-dir") {
      if (!value(options.dataDir) || options.dataDir.empty()) return fail("--data-dir needs a folder");
    } else if (flag == "--config-dir") {
      if (!value(options.configDir) || options.configDir.empty()) return fail("--config-dir needs a folder");
    } else if (flag == "--assets") {
      if (!value(options.assetsDir) || options.assetsDir.empty()) return fail("--assets needs a folder");
    } else if (flag == "--log-level") {
      if (!value(text) || !sky::ParseLogLevel(text, options.logLevel))
        return fail("--log-level needs info, warning or error");
    } else if (flag == "--cmd") {
      if (!value(text) || text.empty()) return fail("--cmd needs a command such as \"progression.level 3\"");
      // Repeated --cmd flags add up in the order given; for flags that hold a single value, the
      // last one wins.
      options.commands.push_back(text);
    } else if (flag == "--window") {
      size_t x = std::string::npos;
      // A missing value leaves x at npos, so one test covers that and a text without an x. It must
      // come first, since npos + 1 would wrap to 0. For "576x1280", x is 3 and the parts are "576"
      // and "1280".
      if (value(text)) x = text.find('x');
      if (x == std::string::npos || !ParseInt(text.substr(0, x), options.windowWidth) ||
          !ParseInt(text.substr(x + 1), options.windowHeight) || options.windowWidth < 64 ||
          options.windowHeight < 64 || options.windowWidth > 16384 || options.windowHeight > 16384)
        return fail("--window needs a size such as 576x1280 (64 to 16384 pixels each way)");
    } else if (flag == "--fullscreen") {
      options.fullscreen = true;
    } else if (flag == "--quality") {
      // The assignment sits inside the test: an optional left empty means the name wasn't
      // recognised.
      if (!value(text) || !(options.quality = sky::ParseRenderQuality(text)))
        return fail("--quality needs low or high");
    } else if (flag == "--screenshot") {
      if (!value(options.screenshotPath) || options.screenshotPath.empty())
        return fail("--screenshot needs a file");
    } else if (flag == "--scene") {
      if (!value(options.scene) || options.scene != "Showcase")
        return fail("--scene knows one scene: Showcase");
    } else if (flag == "--seed") {
      int seed = 0;
      if (!value(text) || !ParseInt(text, seed)) return fail("--seed needs a whole number");
      options.seed = seed;
    } else if (flag == "--autoplay") {
      options.autoplay = true;
      // The word after --autoplay is only peeked at, and skipped only if it is "idle", so in
      // "--autoplay --levels 5" the next round still sees --levels.
      if (i + 1 < arguments.size() && arguments[i + 1] == "idle") {
        options.autoplayIdle = true;
        ++i;
      }
    } else if (flag == "--levels") {
      if (!value(text) || !ParseInt(text, options.autoplayLevels) ||
          options.autoplayLevels < MIN_AUTOPLAY_LEVELS || options.autoplayLevels > MAX_AUTOPLAY_LEVELS)
        return fail("--levels needs a number of levels (" + std::to_string(MIN_AUTOPLAY_LEVELS) + " to " +
                    std::to_string(MAX_AUTOPLAY_LEVELS) + ")");
    } else if (flag == "--fps") {
      if (!value(text) || !ParseInt(text, options.fps) || options.fps < MIN_FPS || options.fps > MAX_FPS)
        return fail("--fps needs a whole number of frames per second (" + std::to_string(MIN_FPS) + " to " +
                    std::to_string(MAX_FPS) + ")");
    } else if (flag == "--validate-levels") {
      options.validateLevels = true;
    } else if (flag == "--level") {
      if (!value(text) || !ParseInt(text, options.level) || options.level < MIN_LEVEL ||
          options.level > MAX_LEVEL)
        return fail("--level needs a level number (" + std::to_string(MIN_LEVEL) + " to " +
                    std::to_string(MAX_LEVEL) + ")");
    } else {
      return fail("unknown flag: " + flag);
    }
  }
  // The bot goes from level to level by tapping the menus: an idle bot never would.
  if (options.autoplayLevels > 0 && (!options.autoplay || options.autoplayIdle))
    return fail("--levels needs --autoplay (the bot plays the levels through the menus)");
  // The --levels rule is checked after the loop so that flag order doesn't matter: "--levels 5
  // --autoplay" passes.
  return ParseResult{options, {}};
}

}  // namespace sky::app
