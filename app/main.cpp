// skystairs: the game. See README.md for the flags.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "app/CommandLine.h"
#include "app/LevelLoadCheck.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  sky::app::ParseResult parsed = sky::app::ParseCommandLine(arguments);
  if (!parsed.options) {
    std::fprintf(stderr, "skystairs: %s\n%s\n", parsed.error.c_str(), sky::app::UsageText().c_str());
    return 2;
  }
  sky::app::AppOptions& options = *parsed.options;
  // A run without limits is a game in a window, or the autoplay demo without one.
  options.autoplayWhenHeadless = options.frames < 0 && options.seconds < 0 && options.scene.empty();
  if (options.showHelp) {
    std::printf("%s\n", sky::app::UsageText().c_str());
    return 0;
  }
  sky::Log::SetMinimumLevel(options.logLevel);
  if (options.validateLevels)
    return sky::app::ValidateLevels(
        options.assetsDir.empty() ? sky::app::AppHost::FindAssetsDir() : options.assetsDir, std::cout);

  sky::app::AppHost host(options);
  if (!host.Boot()) return 1;
  return host.Run();
}
