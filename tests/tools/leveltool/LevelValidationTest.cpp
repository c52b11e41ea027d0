// The game's check of the levels its sequence plays: which templates it reads, the team colours it counts
// and the lines it prints, on a small assets folder of one level broken in one way at a time, and on the
// committed assets.
#include "tools/leveltool/LevelValidation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/tools/leveltool/TemplateEdits.h"
#include "tools/leveltool/LevelLayout.h"
#include "tools/leveltool/LevelTemplateWriter.h"

namespace sky::leveltool {
namespace {

using test::At;
using test::Component;
using test::Remove;

using Json = nlohmann::json;
namespace fs = std::filesystem;

// The committed assets of the source tree, found through the build's SKYSTAIRS_SOURCE_DIR so that
// the tests do not depend on the working directory.
const fs::path SOURCE_ASSETS = fs::path(SKYSTAIRS_SOURCE_DIR) / "assets";

// The broken cases below address objects made from these lines, such as Stage1/Bridge1,
// Stage2/Bridge2 and Podium, and quote their numbers. The first stage's climb=3 puts the top of
// Bridge1 at height 3.00, so moving Stage2 up to 4 is reported as 1.00 below. A change here has to
// be carried into those expected lines.
constexpr const char* FIXTURE_LEVEL = R"(level name=Map1 characters=2
stage width=14 depth=14 climb=3
bridge x=-3
bridge x=3 dir=right angle=15
stage width=14 depth=12 climb=2.5
bridge x=-3
bridge x=3
podium
)";

// A bonus level takes one character, and this one declares that; the opponent case swaps in the
// two-character level to break the rule.
constexpr const char* FIXTURE_BONUS_LEVEL = R"(level name=Bonus1 characters=1 bonus
stage width=14 depth=14 climb=3
bridge x=0
podium
)";

// Runs the text through the tool's own parser, layout and writer, so a fixture starts as a
// template the tool would really produce. The dump and second parse turn the writer's result into
// the plain Json that the edits work on.
Json FixtureLevel(const char* text = FIXTURE_LEVEL) {
  std::vector<std::string> errors;
  std::optional<LevelDescription> description = ParseLevelDescription(text, "Fixture.level", errors);
  EXPECT_TRUE(description);
  std::optional<LevelLayout> layout = LayOutLevel(*description, errors);
  EXPECT_TRUE(layout) << (errors.empty() ? "" : errors.front());
  return Json::parse(BuildLevelTemplate(*layout).dump());
}

// A missing or malformed file makes the parse throw, which fails the test that asked for it.
Json ReadJsonFile(const fs::path& path) {
  std::ifstream in(path);
  return Json::parse(in);
}

// The configurations and the one level of a fixture assets folder; the nested templates, layers and skin
// templates are the committed ones.
struct FixtureAssets {
  Json level = FixtureLevel();
  Json bonusLevel;  // Maps/Bonus1 when set
  // Starts as the committed configuration; the constructor changes only the three keys that say
  // which levels are played.
  Json progression = ReadJsonFile(SOURCE_ASSETS / PROGRESSION_CONFIG);
  Json skins = ReadJsonFile(SOURCE_ASSETS / SKINS_CONFIG);

  // Cuts the committed sequence down to the one level the folder will hold. With the committed
  // counts the validation would also look for levels that are never written there.
  FixtureAssets() {
    progression["commonLevelCount"] = 1;
    progression["uniqueLevels"] = Json::array();
    progression["bonusLevelCount"] = 0;
  }
  // One bonus level in the sequence, the player's alone.
  void AddBonusLevel() {
    // The template and the count go together: the count makes the validation look for
    // Maps/Bonus1.json, and a bonusLevel that is not null makes AssetsFolder write it.
    bonusLevel = FixtureLevel(FIXTURE_BONUS_LEVEL);
    progression["bonusLevelCount"] = 1;
  }
};

// A folder on disk holding one state of a FixtureAssets, removed again with the object. Everything
// is written in the constructor, so an edit made to the FixtureAssets afterwards needs a new
// folder to take effect.
class AssetsFolder {
 public:
  explicit AssetsFolder(const FixtureAssets& assets) {
    // The process id keeps test processes running side by side apart, and the counter keeps apart
    // the folders of one process, two of which can be alive in the same test.
    root_ = fs::temp_directory_path() /
            ("skystairs-validation-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    // The folders have to exist before Write, because opening an output stream does not create
    // them.
    fs::create_directories(root_ / "Configs");
    fs::create_directories(root_ / "MapsNew");
    fs::create_directories(root_ / "Maps");
    // Links instead of copies: whatever is reached through them is the committed file itself, so a
    // test must not write below these names.
    for (const char* shared : {"Bridges", "Physics", "Skins", "Props", "Environment", "Materials"})
      fs::create_directory_symlink(SOURCE_ASSETS / shared, root_ / shared);
    Write(PROGRESSION_CONFIG, assets.progression);
    Write(SKINS_CONFIG, assets.skins);
    Write("MapsNew/Map1.json", assets.level);
    // A null bonusLevel leaves the file out.
    if (!assets.bonusLevel.is_null()) Write("Maps/Bonus1.json", assets.bonusLevel);
  }
  ~AssetsFolder() {
    std::error_code error;
    // remove_all deletes the symbolic links and does not follow them, so the committed assets
    // stay. The overload with an error code keeps a failed removal from throwing out of the
    // destructor.
    fs::remove_all(root_, error);
  }
  // A copy would share root_, and the first of the two to be destroyed would remove the folder
  // from under the other.
  AssetsFolder(const AssetsFolder&) = delete;
  AssetsFolder& operator=(const AssetsFolder&) = delete;

  [[nodiscard]] std::string path() const { return root_.string(); }

 private:
  void Write(const std::string& name, const Json& value) {
    // The stream closes when the function returns, so the file is complete before a validation
    // reads it.
    std::ofstream out(root_ / name);
    out << value.dump(1);
  }

  static inline int counter_ = 0;
  fs::path root_;
};

struct Validated {
  // Neither of the values the tests expect, 0 for valid and 1 for problems, so a status that was
  // never set cannot pass.
  int status = -1;
  std::vector<std::string> lines;
};

// Captures what the validation prints and splits it into lines, so that a test can count them and
// look at each one.
Validated Validate(const std::string& assets) {
  std::ostringstream out;
  Validated result;
  result.status = ValidateLevels(assets, out);
  std::istringstream lines(out.str());
  // A newline at the end of the output adds no empty last line, so a lone summary gives exactly
  // one entry.
  for (std::string line; std::getline(lines, line);)
    result.lines.push_back(line);
  return result;
}

// For failure messages: puts each line on its own indented row, and says "nothing" for an empty
// list so the message still reads.
std::string Listed(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += "\n  " + line;
  return text.empty() ? " nothing" : text;
}

TEST(LevelValidationTest, ACleanSequencePassesWithASummary) {
  FixtureAssets assets;
  AssetsFolder folder(assets);
  Validated result = Validate(folder.path());
  EXPECT_EQ(result.status, 0);
  ASSERT_EQ(result.lines.size(), 1u) << Listed(result.lines);
  // Compared whole, so the 5 also pins the colour count that the committed skins give.
  EXPECT_EQ(result.lines[0],
            "levels valid: 1 level templates (MapsNew/Map1..1), team colours for 5 opponents");

  // The first folder keeps its old state; the bonus level shows only in the second one, built
  // after this call.
  assets.AddBonusLevel();
  AssetsFolder withBonus(assets);
  Validated bonus = Validate(withBonus.path());
  EXPECT_EQ(bonus.status, 0);
  ASSERT_EQ(bonus.lines.size(), 1u) << Listed(bonus.lines);
  EXPECT_EQ(
      bonus.lines[0],
      "levels valid: 2 level templates (MapsNew/Map1..1, Maps/Bonus1..1), team colours for 5 opponents");
}

struct BrokenAssets {
  const char* what;
  // Edits the configurations and templates in memory, before they are written to disk.
  std::function<void(FixtureAssets&)> breakIt;
  std::string line;  // a printed line begins with this
};

TEST(LevelValidationTest, PrintsEachProblemWithItsFileAndPath) {
  // Each edit breaks one thing and leaves the rest valid. The level set to the text "{" is written
  // out in quotes, so that file is well-formed JSON that holds a string where an object is needed.
  const std::vector<BrokenAssets> cases = {
      {"a spawn point missing", [](FixtureAssets& a) { Remove(a.level, "Stage1/SpawnPlaces", "Spawn2"); },
       "MapsNew/Map1.json: Map1/Stage1/SpawnPlaces: has 1 spawn points but the first stage takes 2 "
       "characters"},
      {"no spawn places on a later stage", [](FixtureAssets& a) { Remove(a.level, "Stage2", "SpawnPlaces"); },
       "MapsNew/Map1.json: Map1/Stage2: has no \"SpawnPlaces\" child"},
      {"a spawn area with two points",
       [](FixtureAssets& a) { Remove(a.level, "Stage2/SpawnArea/Points", "Min"); },
       "MapsNew/Map1.json: Map1/Stage2/SpawnArea: needs a first child with three points"},
      {"ground for too few blocks",
       [](FixtureAssets& a) { Component(At(a.level, "Stage2/Ground/Island"), "BoxCollider")["size"][2] = 3; },
       "MapsNew/Map1.json: Map1/Stage2: has ground for "},
      {"a podium without places",
       [](FixtureAssets& a) { Component(At(a.level, "Podium"), "Podium")["ranks"] = Json::array(); },
       "MapsNew/Map1.json: Map1/Podium: Podium \"ranks\" is empty"},
      {"a bridge top below the next stage",
       [](FixtureAssets& a) { At(a.level, "Stage2")["position"][1] = 4; },
       "MapsNew/Map1.json: Map1/Stage1/Bridge1: the top of its last piece at (-3.00, 3.00, 12.00) is 1.00 "
       "below"},
      {"only ways back down",
       [](FixtureAssets& a) {
         // Both bridges have to be marked, since one left unmarked would still lead on.
         for (const char* bridge : {"Stage2/Bridge1", "Stage2/Bridge2"})
           Component(At(a.level, bridge), "CraftableBridge")["canReturn"] = true;
       },
       "MapsNew/Map1.json: Map1/Stage2: has no bridge that leads on"},
      {"colour skins too alike for an opponent",
       [](FixtureAssets& a) {
         // With every skin the same blue, no colour is left for an opponent once the player has
         // one: there are colours for 1 character, and the first stage takes 2.
         for (Json& skin : a.skins["skinPacks"][0]["skins"])
           skin["template"] = "Skins/Colors/Blue";
       },
       "MapsNew/Map1.json: Map1/Stage1: takes 2 characters; there are team colours for 1"},
      {"a level of the sequence without its template",
       [](FixtureAssets& a) { a.progression["commonLevelCount"] = 2; }, "MapsNew/Map2.json: cannot be read"},
      {"a level count that is not one",
       [](FixtureAssets& a) { a.progression["commonLevelCount"] = "thirty"; },
       "Configs/ProgressionConfig.json: commonLevelCount must be a whole number"},
      {"a unique level past the count",
       [](FixtureAssets& a) {
         // The sequence has one common level, so 1 is in range and 7 is past it.
         a.progression["uniqueLevels"] = {1, 7};
       },
       "Configs/ProgressionConfig.json: uniqueLevels must list level numbers from 1 to 1"},
      {"a level template that is no object", [](FixtureAssets& a) { a.level = "{"; }, "MapsNew/Map1.json: "},
      {"a bonus level of the sequence without its template",
       [](FixtureAssets& a) {
         // Only Bonus1 is written, so a count of 2 asks for a Bonus2 that is not there.
         a.AddBonusLevel();
         a.progression["bonusLevelCount"] = 2;
       },
       "Maps/Bonus2.json: cannot be read"},
      {"a bonus level with an opponent",
       [](FixtureAssets& a) {
         // This call comes first because it sets bonusLevel itself and would overwrite the
         // replacement. The replacement's root is still named Map1, hence "Map1/Stage1" after the
         // file name Maps/Bonus1.json.
         a.AddBonusLevel();
         a.bonusLevel = FixtureLevel();
       },
       "Maps/Bonus1.json: Map1/Stage1: takes 2 characters; a bonus level is the player's alone"},
      {"a bonus level count that is not one", [](FixtureAssets& a) { a.progression["bonusLevelCount"] = -1; },
       "Configs/ProgressionConfig.json: bonusLevelCount must be a whole number from 0 to"},
  };
  for (const BrokenAssets& c : cases) {
    // Fresh for each case, so no edit carries over into the next.
    FixtureAssets assets;
    // The cases and the colour test edit skinPacks[0] by position, which only means something
    // while the colour pack stands first in the committed file.
    ASSERT_EQ(assets.skins["skinPacks"][0]["id"], COLOR_SKIN_PACK);
    // Has to run before the folder is built, which writes the edited state.
    c.breakIt(assets);
    AssetsFolder folder(assets);
    Validated result = Validate(folder.path());
    EXPECT_EQ(result.status, 1) << c.what;
    bool found = false;
    // One break may print several lines, so the expected one may stand anywhere among them; rfind
    // from position 0 tests only for a beginning.
    for (const std::string& line : result.lines)
      if (line.rfind(c.line, 0) == 0) found = true;
    EXPECT_TRUE(found) << c.what << ": expected " << c.line << "\ngot:" << Listed(result.lines);
    for (const std::string& line : result.lines)
      EXPECT_EQ(line.rfind("levels valid", 0), std::string::npos) << c.what << ": a summary beside problems";
  }
}

TEST(LevelValidationTest, CountsTheOpponentColoursOfTheWorstDraw) {
  // Two blue skins: whoever the player is, one blue draw discards the other blue.
  FixtureAssets assets;
  Json& skins = assets.skins["skinPacks"][0]["skins"];
  // Replaces the templates of the first seven skins in order. The repeated Blue costs one
  // opponent: the expected count is 4, against 5 with the committed skins.
  const char* templates[] = {"Blue", "Blue", "Red", "Green", "Yellow", "Purple", "Navy"};
  for (size_t i = 0; i < std::size(templates); ++i)
    skins[i]["template"] = std::string("Skins/Colors/") + templates[i];
  AssetsFolder folder(assets);
  std::vector<std::string> problems;
  std::optional<int> opponents = CountOpponentColours(folder.path(), problems);
  // Checked apart from the count, so that a problem is listed with its text.
  EXPECT_TRUE(problems.empty()) << Listed(problems);
  ASSERT_TRUE(opponents);
  EXPECT_EQ(*opponents, 4);
}

TEST(LevelValidationTest, TheCommittedSequencePasses) {
  Validated result = Validate(SOURCE_ASSETS.string());
  EXPECT_EQ(result.status, 0) << Listed(result.lines);
  ASSERT_EQ(result.lines.size(), 1u) << Listed(result.lines);
  // Compares only up to the bracket, so the number of team colours may change freely. The sequence
  // is pinned at 30 common and 3 bonus levels, 33 in all, and adding a level means changing this
  // line.
  EXPECT_EQ(result.lines[0].rfind("levels valid: 33 level templates (MapsNew/Map1..30, Maps/Bonus1..3)", 0),
            0u)
      << result.lines[0];
}

}  // namespace
}  // namespace sky::leveltool
