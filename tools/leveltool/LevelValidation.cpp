/*
 * Checks the level sequence that the progression configuration describes and gathers the problems
 * in one LevelValidation. ValidateLevelSequence first reads the number of common levels and works
 * out how many opponents the colour skins can serve, because that number sets the team colours the
 * templates are checked against. It then checks the common templates, the bonus templates and the
 * colour contrast, each adding to the same problem list. Most failures cost only their own part of
 * the check, but without a common level count nothing after it runs. ValidateLevels prints the
 * outcome and gives the exit status.
 */
#include "tools/leveltool/LevelValidation.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "Framework/Progression/ProgressionLimits.h"
#include "game/Looks/CharacterColorManager.h"
#include "tools/leveltool/ColorContrast.h"
#include "tools/leveltool/JsonFile.h"
#include "tools/leveltool/LevelCheck.h"
#include "tools/leveltool/MaterialColors.h"
#include "tools/leveltool/TemplateTree.h"

namespace sky::leveltool {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// A level count no sequence needs; guards the loop over templates against a mistyped configuration. The
// game clamps the configuration to the same limit.
constexpr int MAX_COMMON_LEVELS = sky::MAX_COMMON_LEVEL_COUNT;
constexpr int MAX_BONUS_LEVELS = sky::MAX_BONUS_LEVEL_COUNT;

// As the game takes a skin's colour: from the first mesh renderer of its template, the root first.
std::optional<sky::Color> SkinColour(const std::string& skinTemplate, const std::string& assetsDir,
                                     std::vector<std::string>& problems) {
  const std::string file = skinTemplate + ".json";
  std::optional<Json> document = ReadAssetJson(assetsDir, file, problems);
  if (!document) return std::nullopt;
  std::vector<TreeProblem> treeProblems;
  std::optional<TemplateTree> tree = TemplateTree::Read(*document, assetsDir, treeProblems);
  // Tree problems are passed on before the tree is tested, since they are the only explanation
  // when there is no tree.
  for (const TreeProblem& problem : treeProblems)
    problems.push_back(FormatProblem(file, problem));
  if (!tree) return std::nullopt;
  const TreeComponent* renderer = tree->root().Find("MeshRenderer");
  // The visit cannot be stopped early, so the null test keeps the first renderer found. Objects
  // come parent before child, and a renderer on the root wins over them all.
  tree->root().VisitDescendants([&](const TreeObject& object) {
    if (renderer == nullptr) renderer = object.Find("MeshRenderer");
  });
  std::optional<sky::Color> colour;
  if (renderer != nullptr) {
    auto material = renderer->fields.find("material");
    if (material != renderer->fields.end()) colour = MaterialColor(*material, assetsDir, problems);
  }
  if (!colour)
    problems.push_back(file + ": " + tree->root().path + ": has no mesh renderer with a \"" + COLOR_FIELD +
                       "\" colour to give its team");
  return colour;
}

// The fewest colours the draws can give from `available`: each draw takes one colour and discards every
// colour too close to it, in any order the random draws may take.
int FewestDraws(const std::vector<sky::Color>& available) {
  // Tries each colour as the next draw and recurses on what that draw leaves. If A and C are both
  // too close to B but distinct from each other, drawing A leaves C and gives 2 draws, while
  // drawing B leaves nothing and gives 1, so the answer is 1. The recursion ends because `left`
  // never holds the drawn colour. The work can grow with the factorial of the list's length, so
  // the list must stay short.
  if (available.empty()) return 0;
  int fewest = static_cast<int>(available.size());
  for (size_t drawn = 0; drawn < available.size(); ++drawn) {
    std::vector<sky::Color> left;
    for (size_t other = 0; other < available.size(); ++other)
      if (other != drawn && CharacterColorManager::AreColorsDistinct(available[other], available[drawn]))
        left.push_back(available[other]);
    fewest = std::min(fewest, 1 + FewestDraws(left));
  }
  return fewest;
}

std::optional<int> ReadCommonLevelCount(const std::string& assetsDir, std::vector<std::string>& problems) {
  std::optional<Json> config = ReadAssetJson(assetsDir, PROGRESSION_CONFIG, problems);
  if (!config) return std::nullopt;
  auto count = config->find("commonLevelCount");
  // The order of the tests matters: the iterator is used only once it is known to be valid, and
  // get<int>() is called only on an integer, as it throws on a string.
  if (!config->is_object() || count == config->end() || !count->is_number_integer() ||
      count->get<int>() < 1 || count->get<int>() > MAX_COMMON_LEVELS) {
    problems.push_back(std::string(PROGRESSION_CONFIG) +
                       ": commonLevelCount must be a whole number from 1 to " +
                       std::to_string(MAX_COMMON_LEVELS));
    return std::nullopt;
  }
  const int levels = count->get<int>();
  // The list is optional, and a wrong one adds a problem without withholding the level count, so
  // the templates are still checked. For 30 levels, a list naming 29 of them passes and one naming
  // all 30 is reported.
  auto unique = config->find("uniqueLevels");
  if (unique != config->end()) {
    bool valid = unique->is_array();
    int uniqueCount = 0;
    if (valid)
      for (const Json& level : *unique) {
        if (!level.is_number_integer() || level.get<int>() < 1 || level.get<int>() > levels) valid = false;
        ++uniqueCount;
      }
    if (!valid)
      problems.push_back(std::string(PROGRESSION_CONFIG) +
                         ": uniqueLevels must list level numbers from 1 to " + std::to_string(levels));
    else if (uniqueCount >= levels)
      problems.push_back(std::string(PROGRESSION_CONFIG) +
                         ": every level is unique, so none is left to repeat after the first pass");
  }
  return levels;
}

// 0 when the configuration names no bonus levels (they are switched off).
std::optional<int> ReadBonusLevelCount(const std::string& assetsDir, std::vector<std::string>& problems) {
  std::optional<Json> config = ReadAssetJson(assetsDir, PROGRESSION_CONFIG, problems);
  if (!config) return std::nullopt;
  // A missing key is a valid answer of 0 here, while a value of the wrong type or range is a
  // problem and gives nothing.
  auto count = config->is_object() ? config->find("bonusLevelCount") : config->end();
  if (!config->is_object() || count == config->end()) return 0;
  if (!count->is_number_integer() || count->get<int>() < 0 || count->get<int>() > MAX_BONUS_LEVELS) {
    problems.push_back(std::string(PROGRESSION_CONFIG) +
                       ": bonusLevelCount must be a whole number from 0 to " +
                       std::to_string(MAX_BONUS_LEVELS));
    return std::nullopt;
  }
  return count->get<int>();
}

// Checks `prefix`1 .. `prefix``count` and counts them into `result`.
int CheckTemplates(const std::string& assetsDir, const char* prefix, int count, const CheckOptions& options,
                   LevelValidation& result) {
  int checked = 0;
  for (int level = 1; level <= count; ++level) {
    const std::string file = prefix + std::to_string(level) + ".json";
    std::optional<Json> document = ReadAssetJson(assetsDir, file, result.problems);
    // ReadAssetJson has already recorded why the file could not be read; the loop goes on, so one
    // run reports every unreadable level.
    if (!document) continue;
    for (const CheckProblem& problem : CheckLevelTemplate(*document, assetsDir, options))
      result.problems.push_back(FormatProblem(file, problem));
    // Counts templates that were read, including those in which the check found problems.
    ++checked;
  }
  // The total in `result` runs over both calls, common and bonus; the return value covers this
  // call alone, which is how the bonus count is obtained.
  result.templatesChecked += checked;
  return checked;
}

}  // namespace

// Gathers the colours of the leading skins, then takes the worst case over the player wearing each
// one. A single skin without a readable colour ends the count with nothing, since a figure from
// part of the palette would not hold for the game.
std::optional<int> CountOpponentColours(const std::string& assetsDir, std::vector<std::string>& problems) {
  std::optional<Json> config = ReadAssetJson(assetsDir, SKINS_CONFIG, problems);
  if (!config) return std::nullopt;
  // Points into `config`, which must outlive it. When several packs share the id, the last one is
  // used.
  const Json* pack = nullptr;
  if (config->is_object() && config->contains("skinPacks") && (*config)["skinPacks"].is_array())
    for (const Json& candidate : (*config)["skinPacks"])
      if (candidate.is_object() && candidate.value("id", "") == COLOR_SKIN_PACK) pack = &candidate;
  if (pack == nullptr || !pack->contains("skins") || !(*pack)["skins"].is_array()) {
    problems.push_back(std::string(SKINS_CONFIG) + ": has no \"" + COLOR_SKIN_PACK + "\" skin pack");
    return std::nullopt;
  }
  std::vector<sky::Color> colours;
  const Json& skins = (*pack)["skins"];
  for (size_t i = 0; i < skins.size() && i < size_t(CharacterColorManager::OPPONENT_COLOR_SKIN_COUNT); ++i) {
    if (!skins[i].is_object() || !skins[i].contains("template") || !skins[i]["template"].is_string()) {
      problems.push_back(std::string(SKINS_CONFIG) + ": colour skin " + std::to_string(i) +
                         " has no template");
      return std::nullopt;
    }
    std::optional<sky::Color> colour =
        SkinColour(skins[i]["template"].get<std::string>(), assetsDir, problems);
    if (!colour) return std::nullopt;
    colours.push_back(*colour);
  }
  // Without this an empty palette would skip the loop below and return its starting value, the
  // full skin count.
  if (colours.empty()) return 0;
  // A true upper bound: FewestDraws never exceeds the number of colours it is given, and at most
  // this many were collected.
  int fewest = CharacterColorManager::OPPONENT_COLOR_SKIN_COUNT;
  for (const sky::Color& player : colours) {
    std::vector<sky::Color> available;
    for (const sky::Color& candidate : colours)
      if (CharacterColorManager::AreColorsDistinct(candidate, player)) available.push_back(candidate);
    fewest = std::min(fewest, FewestDraws(available));
  }
  return fewest;
}

LevelValidation ValidateLevelSequence(const std::string& assetsDir) {
  LevelValidation result;
  std::optional<int> levels = ReadCommonLevelCount(assetsDir, result.problems);
  // Read before the level count is tested, so a bad count and bad skins are reported in the same
  // run.
  std::optional<int> opponents = CountOpponentColours(assetsDir, result.problems);
  // Leaving here also keeps an unreadable progression file from being reported a second time by
  // ReadBonusLevelCount.
  if (!levels) return result;
  CheckOptions options;
  // Without readable skins the levels are still checked, against the palette the game is made for.
  if (opponents) {
    result.opponentColours = *opponents;
    // The player's team needs a colour as well: 4 opponents make 5 team colours.
    options.teamColours = *opponents + 1;
  }
  (void)CheckTemplates(assetsDir, COMMON_LEVEL_PREFIX, *levels, options, result);
  if (std::optional<int> bonusLevels = ReadBonusLevelCount(assetsDir, result.problems)) {
    // A copy, so bonus levels are held to the same team colours and differ only in the flag.
    CheckOptions bonus = options;
    bonus.bonusLevel = true;
    result.bonusTemplatesChecked = CheckTemplates(assetsDir, BONUS_LEVEL_PREFIX, *bonusLevels, bonus, result);
  }
  for (std::string& problem : CheckColourContrast(ReadContrastPalette(assetsDir, *levels, result.problems)))
    result.problems.push_back(std::move(problem));
  return result;
}

std::string TemplatesSummary(const LevelValidation& result) {
  // templatesChecked includes the bonus levels, so 33 checked with 3 bonus leaves 30 common. The
  // printed ranges are true only if no file was skipped: with Map2 of three unreadable, the text
  // would say 1..2. ValidateLevels therefore prints it only when there are no problems.
  const int common = result.templatesChecked - result.bonusTemplatesChecked;
  std::string text = std::to_string(result.templatesChecked) + " level templates (" + COMMON_LEVEL_PREFIX +
                     "1.." + std::to_string(common);
  if (result.bonusTemplatesChecked > 0)
    text += std::string(", ") + BONUS_LEVEL_PREFIX + "1.." + std::to_string(result.bonusTemplatesChecked);
  return text + ")";
}

int ValidateLevels(const std::string& assetsDir, std::ostream& out) {
  LevelValidation result = ValidateLevelSequence(assetsDir);
  for (const std::string& problem : result.problems)
    out << problem << "\n";
  if (!result.problems.empty()) return 1;
  out << "levels valid: " << TemplatesSummary(result) << ", team colours for " << result.opponentColours
      << " opponents\n";
  return 0;
}

int ValidateLevels(const std::string& assetsDir) {
  return ValidateLevels(assetsDir, std::cout);
}

}  // namespace sky::leveltool
