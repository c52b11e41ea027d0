// The committed level templates are what the tool builds from the committed descriptions, and they pass
// the check: nobody edits a template by hand, and a change to the tool shows up here until the templates
// are rebuilt (skystairs-leveltool build-all).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/leveltool/LevelCheck.h"
#include "tools/leveltool/LevelToolCommands.h"

namespace sky::leveltool {
namespace {

namespace fs = std::filesystem;

const fs::path SOURCE = SKYSTAIRS_SOURCE_DIR;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<fs::path> Descriptions() {
  std::vector<fs::path> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(SOURCE / "tools/leveltool/levels"))
    if (entry.path().extension() == ".level") found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

TEST(CommittedMapsTest, EveryCommonLevelOfTheSequenceIsDescribed) {
  std::ifstream config(SOURCE / "assets/Configs/ProgressionConfig.json");
  const int levels = nlohmann::json::parse(config).at("commonLevelCount").get<int>();
  std::vector<std::string> names;
  for (const fs::path& description : Descriptions())
    names.push_back(description.stem().string());
  for (int level = 1; level <= levels; ++level) {
    const std::string map = "Map" + std::to_string(level);
    EXPECT_NE(std::find(names.begin(), names.end(), map), names.end()) << map;
  }
}

// Where the game loads the template of a description from: the common or the bonus levels' folder.
fs::path CommittedTemplate(const fs::path& description) {
  std::vector<std::string> errors;
  std::optional<std::string> folder = TemplateFolderOf(description.string(), errors);
  EXPECT_TRUE(folder) << (errors.empty() ? "" : errors.front());
  return SOURCE / "assets" / folder.value_or(COMMON_TEMPLATE_FOLDER) /
         (description.stem().string() + ".json");
}

TEST(CommittedMapsTest, EveryBonusLevelOfTheSequenceIsDescribedAsOne) {
  std::ifstream config(SOURCE / "assets/Configs/ProgressionConfig.json");
  const int levels = nlohmann::json::parse(config).at("bonusLevelCount").get<int>();
  EXPECT_GT(levels, 0) << "the sequence has bonus levels";
  for (int level = 1; level <= levels; ++level) {
    const fs::path description =
        SOURCE / "tools/leveltool/levels" / ("Bonus" + std::to_string(level) + ".level");
    ASSERT_TRUE(fs::exists(description)) << description;
    EXPECT_EQ(CommittedTemplate(description),
              SOURCE / "assets/Maps" / ("Bonus" + std::to_string(level) + ".json"))
        << "a bonus level's description says \"bonus\"";
  }
}

TEST(CommittedMapsTest, TemplatesAreWhatTheToolBuilds) {
  for (const fs::path& description : Descriptions()) {
    SCOPED_TRACE(description.filename().string());
    std::vector<std::string> errors;
    std::optional<std::string> built = BuildTemplateText(description.string(), errors);
    ASSERT_TRUE(built) << errors.front();
    fs::path committed = CommittedTemplate(description);
    ASSERT_TRUE(fs::exists(committed)) << committed;
    // Not EXPECT_EQ on the texts: a failure would print two files of thousands of lines.
    EXPECT_TRUE(ReadFile(committed) == *built)
        << committed.string() << " differs from what the tool builds from " << description.string()
        << "; rebuild the templates with skystairs-leveltool build-all";
  }
}

TEST(CommittedMapsTest, TemplatesPassTheCheck) {
  for (const fs::path& description : Descriptions()) {
    fs::path committed = CommittedTemplate(description);
    std::vector<std::string> problems = CheckLevelFile(committed.string(), (SOURCE / "assets").string());
    std::string listed;
    for (const std::string& problem : problems)
      listed += "\n  " + problem;
    EXPECT_TRUE(problems.empty()) << listed;
  }
}

}  // namespace
}  // namespace sky::leveltool
