#pragma once
// skystairs --validate-levels: the static check of the level tool (layout, bridges, colours), then every
// template the level sequence can play built by the game's own loader, headless, in a throw-away data
// folder. Every error the game logs while it starts and while it builds a level is a problem, so a level
// passes only if the game would load it without complaint.
#include <ostream>
#include <string>
#include <vector>

namespace sky::app {

struct LevelLoadCheck {
  std::vector<std::string> problems;  // "<file>: <object path>: <problem>", each once, in the order logged
  int templatesLoaded = 0;
};

// Boots the game headless on `assetsDir` and loads common levels 1..commonLevelCount and bonus levels
// 1..bonusLevelCount of the sequence's configuration, one after the other.
[[nodiscard]] LevelLoadCheck CheckLevelsLoad(const std::string& assetsDir);

// The command: both checks; prints each problem, or a one-line summary, to `out`. 0 when all is well, 1
// when there is a problem.
[[nodiscard]] int ValidateLevels(const std::string& assetsDir, std::ostream& out);

}  // namespace sky::app
