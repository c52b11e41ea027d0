#pragma once
// The game's check of its own levels (skystairs --validate-levels): every template the level sequence can
// play, MapsNew/Map1 .. MapsNew/Map<commonLevelCount> and Maps/Bonus1 .. Maps/Bonus<bonusLevelCount> of
// Configs/ProgressionConfig.json (a bonus level must be the player's alone), read and checked
// the way the tool checks what it writes (LevelCheck.h), with the number of team colours the game's colour
// skins really give. Each problem is one line "<file>: <object path>: <problem>", files named from the
// assets folder ("MapsNew/Map7.json").
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sky::leveltool {

constexpr const char* PROGRESSION_CONFIG = "Configs/ProgressionConfig.json";
constexpr const char* SKINS_CONFIG = "Configs/SkinsConfig.json";
constexpr const char* COLOR_SKIN_PACK = "color";
// The template folder and name of common level N, as the level sequence loads it.
constexpr const char* COMMON_LEVEL_PREFIX = "MapsNew/Map";
constexpr const char* BONUS_LEVEL_PREFIX = "Maps/Bonus";

struct LevelValidation {
  std::vector<std::string> problems;
  int templatesChecked = 0;       // templates read and checked
  int bonusTemplatesChecked = 0;  // of which bonus levels
  int opponentColours = 0;        // opponents the colour skins can always tell apart
};

// The number of opponents that always get a colour distinct from the player's and from each other, as the
// game draws them: from the first colour skins of the "color" pack (as many as the game offers opponents),
// worst case over the player wearing any of them and over the order of the draws. Nothing (and a problem
// appended) when the skins cannot be read.
[[nodiscard]] std::optional<int> CountOpponentColours(const std::string& assetsDir,
                                                      std::vector<std::string>& problems);

// Checks every level the sequence can play.
[[nodiscard]] LevelValidation ValidateLevelSequence(const std::string& assetsDir);

// "33 level templates (MapsNew/Map1..30, Maps/Bonus1..3)".
[[nodiscard]] std::string TemplatesSummary(const LevelValidation& result);

// The command: prints each problem, or a one-line summary when there is none, to `out`. Returns 0 when all
// is well, 1 when there is a problem.
[[nodiscard]] int ValidateLevels(const std::string& assetsDir, std::ostream& out);
[[nodiscard]] int ValidateLevels(const std::string& assetsDir);

}  // namespace sky::leveltool
