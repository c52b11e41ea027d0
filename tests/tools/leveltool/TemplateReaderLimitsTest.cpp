// The level tool reads templates within the limits the game's loader keeps, so a file the game refuses is
// refused by the tool too, with a problem instead of a stack overflow.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/BoundedFile.h"
#include "tools/leveltool/LevelCheck.h"
#include "tools/leveltool/TemplateTree.h"

namespace sky::leveltool {
namespace {

namespace fs = std::filesystem;

// Writes objects nested through "children" as text, so depth 2 gives {"name": "O", "children":
// [{"name": "O"}]}. The loops open every object and then close them from the innermost out,
// without recursion, so the depth can be far beyond what a reader takes.
std::string NestedChildren(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i)
    text += std::string("{\"name\": \"O\"") + (i + 1 < depth ? ", \"children\": [" : "");
  for (int i = 0; i < depth; ++i)
    text += i == 0 ? "}" : "]}";
  return text;
}

// The path of the innermost of `depth` nested objects: depth 3 gives O/O/O.
std::string ObjectPath(int depth) {
  std::string path = "O";
  for (int i = 1; i < depth; ++i)
    path += "/O";
  return path;
}

// Where the chain from Deep/T1 stops: each nested root is named "T", and the entry that is one too deep
// keeps its template's name.
std::string TemplatesPath() {
  // R nests T1, and T1 to T16 are the 16 nested templates allowed, so T17 is the seventeenth.
  std::string path = "R";
  for (int i = 1; i <= 16; ++i)
    path += "/T";
  return path + "/T17";
}

// The same shape as NestedChildren but as a parsed value, built from the innermost object
// outwards. It reaches the tree reader directly, without passing the text reader's own limit on
// nesting.
nlohmann::json NestedChildrenJson(int depth) {
  nlohmann::json object = {{"name", "O"}};
  for (int i = 1; i < depth; ++i)
    object = nlohmann::json{{"name", "O"}, {"children", nlohmann::json::array({object})}};
  return object;
}

class TemplateReaderLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("skystairs-reader-limits-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left; an existing Fifo.json
    // would make mkfifo fail.
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "Deep");
  }
  void TearDown() override { fs::remove_all(folder_); }
  void Write(const std::string& relative, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete when it is
    // read.
    std::ofstream(folder_ / relative, std::ios::binary) << text;
  }
  [[nodiscard]] std::string File(const std::string& relative) const { return (folder_ / relative).string(); }
  [[nodiscard]] std::vector<std::string> Check(const std::string& relative) const {
    // The test folder also serves as the assets folder that the level is checked against.
    return CheckLevelFile(File(relative), folder_.string());
  }

  fs::path folder_;
};

TEST_F(TemplateReaderLimitsTest, FilesOverALimitAreOneProblemEach) {
  // An ordinary open of a pipe that has no writer waits, so a reader that did not refuse it would
  // hang here and not just fail.
  ASSERT_EQ(::mkfifo(File("Deep/Fifo.json").c_str(), 0600), 0);
  Write("Deep/Stack.json", NestedChildren(20000));
  Write("Deep/Arrays.json", std::string(65, '[') + std::string(65, ']'));
  // The name alone is as long as the limit, and the 12 characters around it take the file over.
  Write("Deep/Large.json", "{\"name\": \"" + std::string(sky::MAX_CONFIG_FILE_BYTES, 'x') + "\"}");
  struct Case {
    const char* file;
    const char* problem;  // part of the single line reported
  };
  // Each object of Stack.json opens two levels, its brace and its children bracket, in 27
  // characters. After 32 objects that is 64 levels and 864 characters, so the next brace, at
  // column 865, is the first one too deep. In Arrays.json it is simply the 65th bracket.
  const std::vector<Case> cases = {
      {"Deep/Stack.json", "Stack.json: nested deeper than 64 at line 1, column 865"},
      {"Deep/Arrays.json", "Arrays.json: nested deeper than 64 at line 1, column 65"},
      {"Deep/Fifo.json", "is not a regular file"},
      {"Deep/Large.json", "more than the 8388608 allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> lines = Check(c.file);
    // One line per file: reading stops at the limit and nothing further is reported.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines.front().find(c.problem), std::string::npos) << lines.front();
  }
}

TEST_F(TemplateReaderLimitsTest, ObjectsAndNestedTemplatesDeeperThanTheGameTakesAreRefused) {
  // Deep/T0 nests Deep/T1 and so on; the last nests nothing.
  const int chain = 18;
  for (int i = 0; i < chain; ++i)
    Write("Deep/T" + std::to_string(i) + ".json",
          i + 1 < chain
              ? R"({"name": "T", "children": [{"template": "Deep/T)" + std::to_string(i + 1) + "\"}]}"
              : R"({"name": "T"})");
  struct Case {
    const char* label;
    nlohmann::json document;
    std::string where;
    std::string problem;  // empty: the tree is read
  };
  // The cases stand in pairs on both sides of a limit. Starting at T2 nests T2 to T17, which is 16
  // templates and allowed; starting at T1 makes 17. An entry without a name goes by the last part
  // of its template's path, hence R/Outside.
  const std::vector<Case> cases = {
      {"objects at the limit", NestedChildrenJson(32), "", ""},
      {"objects past the limit", NestedChildrenJson(33), ObjectPath(33), "nested deeper than 32 objects"},
      {"templates at the limit", {{"name", "R"}, {"children", {{{"template", "Deep/T2"}}}}}, "", ""},
      {"templates past the limit",
       {{"name", "R"}, {"children", {{{"template", "Deep/T1"}}}}},
       TemplatesPath(),
       "nested template \"Deep/T17\" is nested deeper than 16 templates"},
      {"a nested template out of the folder",
       {{"name", "R"}, {"children", {{{"template", "../Outside"}}}}},
       "R/Outside",
       "nested template \"../Outside\" is not inside the assets folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<TreeProblem> problems;
    std::optional<TemplateTree> tree = TemplateTree::Read(c.document, folder_.string(), problems);
    // A tree comes back exactly when no problem is expected, so a refused document gives no
    // partial tree.
    EXPECT_EQ(tree.has_value(), c.problem.empty());
    if (c.problem.empty()) {
      EXPECT_TRUE(problems.empty());
      continue;
    }
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems.front().message, c.problem);
    EXPECT_EQ(problems.front().objectPath, c.where);
  }
}

}  // namespace
}  // namespace sky::leveltool
