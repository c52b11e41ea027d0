// The "bonus" flag of the level statement: a bonus level is the player's alone, and build-all writes it
// among the bonus templates, apart from the common levels.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/leveltool/LevelDescription.h"
#include "tools/leveltool/LevelToolCommands.h"

namespace sky::leveltool {
namespace {

namespace fs = std::filesystem;

const std::string ASSETS = std::string(SKYSTAIRS_SOURCE_DIR) + "/assets";

std::string WithLevelLine(const std::string& line) {
  return line + "\nstage width=16 depth=14 climb=3\nbridge x=0\npodium\n";
}

TEST(BonusStatementTest, GoodAndBadLevelLines) {
  struct Case {
    const char* line;
    bool bonus;
    const char* error;  // the first message; empty when the line is good
  };
  // A bonus level may go without a name but must have exactly one character. The flag is a bare
  // word: "bonus" is accepted once, while "bonus=yes" is read as a key the level statement does
  // not know.
  const Case cases[] = {
      {"level name=Bonus1 characters=1 bonus", true, ""},
      {"level characters=1 bonus", true, ""},
      {"level characters=1", false, ""},
      {"level characters=2 bonus", false,
       "B.level:1: a bonus level is the player's alone (characters=1), not 2"},
      {"level characters=1 bonus opponentspeed=9", false,
       "B.level:1: a bonus level has no opponents to pace"},
      {"level characters=1 bonus=yes", false, "B.level:1: unknown key \"bonus\" for \"level\""},
      {"level characters=1 bonus bonus", false, "B.level:1: \"bonus\" is given twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> errors;
    std::optional<LevelDescription> level = ParseLevelDescription(WithLevelLine(c.line), "B.level", errors);
    if (*c.error == '\0') {
      ASSERT_TRUE(level) << errors.front();
      EXPECT_EQ(level->bonus, c.bonus);
    } else {
      EXPECT_FALSE(level);
      ASSERT_FALSE(errors.empty());
      // Searching backwards from position 0 can match at the beginning alone, so this is a prefix
      // test and the message may go on after the expected text.
      EXPECT_EQ(errors.front().rfind(c.error, 0), 0u) << errors.front();
    }
  }
}

class BonusBuildTest : public ::testing::Test {
 protected:
  // The process id keeps two test processes out of each other's files. Tests in one process get
  // the same path, so the destructor has to empty it between them.
  BonusBuildTest()
      : folder_(fs::temp_directory_path() / ("skystairs-bonus-build-" + std::to_string(::getpid()))) {
    fs::create_directories(folder_ / "levels");
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~BonusBuildTest() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // tool reads it. It creates no folders: "levels/" must exist already.
  void Write(const std::string& name, const std::string& text) { std::ofstream(folder_ / name) << text; }

  fs::path folder_;
};

TEST_F(BonusBuildTest, BuildAllWritesBonusLevelsAmongTheBonusTemplates) {
  Write("levels/Map1.level", WithLevelLine("level characters=1"));
  Write("levels/Bonus1.level", WithLevelLine("level characters=1 bonus"));
  std::ostringstream out, err;
  const fs::path common = folder_ / "MapsNew", bonus = folder_ / "Maps";
  EXPECT_EQ(RunLevelTool({"build-all", "--assets", ASSETS, (folder_ / "levels").string(), common.string(),
                          bonus.string()},
                         out, err),
            0)
      << out.str() << err.str();
  // Both folders are searched for both levels, so a level written twice fails as well as one
  // written to the wrong place.
  EXPECT_TRUE(fs::exists(common / "Map1.json"));
  EXPECT_FALSE(fs::exists(common / "Bonus1.json"));
  EXPECT_TRUE(fs::exists(bonus / "Bonus1.json"));
  EXPECT_FALSE(fs::exists(bonus / "Map1.json"));

  std::vector<std::string> errors;
  EXPECT_EQ(TemplateFolderOf((folder_ / "levels/Bonus1.level").string(), errors), BONUS_TEMPLATE_FOLDER);
  EXPECT_EQ(TemplateFolderOf((folder_ / "levels/Map1.level").string(), errors), COMMON_TEMPLATE_FOLDER);
  EXPECT_TRUE(errors.empty());
}

TEST_F(BonusBuildTest, ABadBonusLevelIsReportedAndTheOthersAreStillBuilt) {
  Write("levels/Bonus1.level", WithLevelLine("level characters=3 bonus"));
  Write("levels/Bonus2.level", WithLevelLine("level characters=1 bonus"));
  std::ostringstream out, err;
  EXPECT_EQ(RunLevelTool({"build-all", "--assets", ASSETS, (folder_ / "levels").string(),
                          (folder_ / "MapsNew").string(), (folder_ / "Maps").string()},
                         out, err),
            EXIT_PROBLEMS);
  // The bad level makes the exit code EXIT_PROBLEMS even though Bonus2 is built, so the code alone
  // does not tell whether templates were written.
  EXPECT_NE(out.str().find("Bonus1.level:1: a bonus level is the player's alone"), std::string::npos)
      << out.str();
  EXPECT_FALSE(fs::exists(folder_ / "Maps/Bonus1.json"));
  EXPECT_TRUE(fs::exists(folder_ / "Maps/Bonus2.json"));
}

}  // namespace
}  // namespace sky::leveltool
