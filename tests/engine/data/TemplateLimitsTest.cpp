// Limits on what a template file may hold: how deep it nests, how large it is, what kind of file it is and
// where the paths it names lead. A file over a limit is refused with one error naming it, never a crash.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/BoundedFile.h"
#include "engine/data/Json.h"
#include "engine/data/Template.h"
#include "tests/engine/data/DataTestFixture.h"

namespace sky::test {
namespace {

namespace fs = std::filesystem;
using sky::Resources;

// NestedArrays(3) gives "[[[]]]".
std::string NestedArrays(int depth) {
  return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}

// An object template whose children nest `depth` objects deep, root included.
std::string NestedChildrenText(int depth) {
  // Built with two flat loops, so a depth of 20000 costs no stack here. Depth 2 gives {"name":
  // "O0", "children": [{"name": "O1"}]}.
  std::string text;
  for (int i = 0; i < depth; ++i)
    text += "{\"name\": \"O" + std::to_string(i) + "\"" + (i + 1 < depth ? ", \"children\": [" : "");
  // The innermost object has no children array, so the first closer is a lone brace and the others
  // close an array too.
  for (int i = 0; i < depth; ++i)
    text += i == 0 ? "}" : "]}";
  return text;
}

// The same tree as a Json value, wrapped from the innermost object outwards, so O0 ends up as the
// root. It never passes through the text parser and its own depth limit.
sky::Json NestedChildrenJson(int depth) {
  sky::Json object = {{"name", "O" + std::to_string(depth - 1)}};
  for (int i = depth - 2; i >= 0; --i)
    object = sky::Json{{"name", "O" + std::to_string(i)}, {"children", sky::Json::array({object})}};
  return object;
}

// One text for the parser, with the exact problem it must report.
struct JsonDepthCase {
  const char* label;
  std::string text;
  const char* problem;  // empty when the text parses
};

TEST(JsonLimits, NestingDeeperThanTheLimitIsRefusedWhereItHappens) {
  const std::vector<JsonDepthCase> cases = {
      {"at the limit", NestedArrays(sky::MAX_JSON_DEPTH), ""},
      {"one past the limit", NestedArrays(sky::MAX_JSON_DEPTH + 1),
       "nested deeper than 64 at line 1, column 65"},
      {"twenty thousand deep", NestedArrays(20000), "nested deeper than 64 at line 1, column 65"},
      {"objects count as arrays do", std::string(70, '{'), "nested deeper than 64 at line 1, column 65"},
      {"brackets inside strings do not count", "[\"" + std::string(100, '[') + "\\\"[[\"]", ""},
      {"on a later line", "{\"a\":\n" + NestedArrays(65) + "}", "nested deeper than 64 at line 2, column 64"},
  };
  for (const JsonDepthCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::string problem;
    std::optional<sky::Json> parsed = sky::ParseJson(c.text, problem);
    // A value and a problem text exclude each other: one is present exactly when the other is not.
    EXPECT_EQ(parsed.has_value(), std::string(c.problem).empty()) << problem;
    EXPECT_EQ(problem, c.problem);
  }
}

TEST(JsonLimits, ANumberBeyondADoubleIsAProblemNotAnException) {
  // Once it escaped the parser as an exception and ended the game.
  std::string problem;
  // A double ends near 1.8e308. Column 15 is the last character of the number, not its first.
  EXPECT_FALSE(sky::ParseJson("{\"speed\": 1e999}", problem));
  EXPECT_EQ(problem, "malformed JSON at line 1, column 15: number out of range");
}

// Replaces the checked-in fixtures with a temporary folder that each test fills with its own
// files.
class TemplateLimitsTest : public DataTest {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder;
    // the removal below clears what an earlier process with the same id may have left.
    folder_ = fs::temp_directory_path() / ("skystairs-template-limits-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "Deep");
    Resources::SetRoot(folder_.string());
  }
  void TearDown() override {
    // The cache has to be emptied because the next test in this process uses the same folder and
    // may reuse the same paths.
    DataTest::TearDown();
    fs::remove_all(folder_);
  }
  void Write(const std::string& relative, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read at once. The parent folder must already exist.
    std::ofstream(folder_ / relative, std::ios::binary) << text;
  }
  [[nodiscard]] bool LoggedExactly(const std::string& message) const {
    return log.ContainsExact(sky::LogLevel::Error, message);
  }

  fs::path folder_;
};

TEST_F(TemplateLimitsTest, ChildrenNestedTooDeeplyAreRefusedNamingTheObject) {
  // Parse gets a Json value because text would hit the other limit first: each object with
  // children opens a brace and a bracket, so 32 objects take 63 levels, but 33 take 65 and the
  // JSON parser stops at 64.
  EXPECT_NE(sky::Template::Parse(NestedChildrenJson(sky::MAX_TEMPLATE_OBJECT_DEPTH), "Deep/Fits"), nullptr)
      << Errors();
  EXPECT_EQ(sky::Template::Parse(NestedChildrenJson(sky::MAX_TEMPLATE_OBJECT_DEPTH + 1), "Deep/Over"),
            nullptr);
  // Names the first object over the limit: O0 to O32 are 33 names, one more than the 32 allowed.
  std::string path = "O0";
  for (int i = 1; i <= sky::MAX_TEMPLATE_OBJECT_DEPTH; ++i)
    path += "/O" + std::to_string(i);
  EXPECT_TRUE(LoggedExactly("Deep/Over.json: " + path + ": nested deeper than 32 objects")) << Errors();

  // The file that once overflowed the stack: twenty thousand children deep, about half a megabyte.
  log.Clear();
  // Object 33 opens level 65. The 32 objects before it take 10 * 28 + 22 * 29 = 918 characters, as
  // names from O10 on are one longer, which gives column 919 in the expected message.
  Write("Deep/Stack.json", NestedChildrenText(20000));
  EXPECT_EQ(Resources::Instantiate("Deep/Stack"), nullptr);
  EXPECT_TRUE(LoggedExactly("Deep/Stack.json: nested deeper than 64 at line 1, column 919")) << Errors();
  EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST_F(TemplateLimitsTest, TemplatesNestedInEachOtherTooDeeplyAreRefused) {
  // Deep/T0 nests Deep/T1, which nests Deep/T2, and so on; the last one is plain.
  const int chain = sky::MAX_NESTED_TEMPLATE_DEPTH + 2;
  for (int i = 0; i < chain; ++i) {
    std::string body =
        i + 1 < chain ? ", \"children\": [{\"template\": \"Deep/T" + std::to_string(i + 1) + "\"}]" : "";
    Write("Deep/T" + std::to_string(i) + ".json", "{\"name\": \"T" + std::to_string(i) + "\"" + body + "}");
  }
  EXPECT_EQ(Resources::Load("Deep/T0"), nullptr);
  EXPECT_TRUE(
      LoggedExactly("Deep/T16.json: T16/T17: nested template \"Deep/T17\" is nested deeper than 16 "
                    "templates"))
      << Errors();
  // The same when part of the chain was loaded, and cached, before.
  Resources::ClearCache();
  log.Clear();
  EXPECT_NE(Resources::Load("Deep/T2"), nullptr) << Errors();  // 15 templates below it: fits
  // T2 now comes from the cache, so its files are not walked again. The 15 levels below it must
  // still be counted: T2 is 2 below T0, and 2 + 15 = 17 exceeds 16. The error therefore names T2
  // and not T17.
  EXPECT_EQ(Resources::Load("Deep/T0"), nullptr);
  EXPECT_TRUE(
      LoggedExactly("Deep/T1.json: T1/T2: nested template \"Deep/T2\" is nested deeper than 16 "
                    "templates"))
      << Errors();
}

// A template text whose nested or referenced path leads out of the root, with the error it must
// give.
struct OutsideCase {
  const char* label;
  const char* text;
  const char* message;
};

TEST_F(TemplateLimitsTest, PathsOutOfTheAssetsFolderAreRefused) {
  Write("Inside.json", "{\"name\": \"Inside\"}");
  // The folder exists, so Sub/../../Outside is refused for where it leads and not for a missing
  // part.
  fs::create_directories(folder_ / "Sub");
  // Linker is known here only by its registered name, so the test program must also link the file
  // that registers it.
  const std::vector<OutsideCase> cases = {
      {"nested template climbing out", R"({"name": "Root", "children": [{"template": "../Outside"}]})",
       "Deep/Case.json: Root/Outside: nested template \"../Outside\" is not inside the assets folder"},
      {"nested template climbing out from a folder",
       R"({"name": "Root", "children": [{"template": "Sub/../../Outside"}]})",
       "Deep/Case.json: Root/Outside: nested template \"Sub/../../Outside\" is not inside the assets folder"},
      {"absolute nested template", R"({"name": "Root", "children": [{"template": "/etc/passwd"}]})",
       "Deep/Case.json: Root/passwd: nested template \"/etc/passwd\" is not inside the assets folder"},
      {"template field climbing out",
       R"({"name": "Root", "components": [{"type": "Linker", "prefab": "../../Inside"}]})",
       "Deep/Case.json: Root: component \"Linker\": field \"prefab\": template \"../../Inside\" is not "
       "inside the assets folder"},
  };
  for (const OutsideCase& c : cases) {
    SCOPED_TRACE(c.label);
    log.Clear();
    std::shared_ptr<const sky::Template> parsed = Resources::LoadFromText(c.text, "Deep/Case");
    // The refusal may come while parsing or while instantiating; either way no object may result.
    EXPECT_EQ(parsed ? Resources::Instantiate(*parsed) : nullptr, nullptr);
    EXPECT_TRUE(LoggedExactly(c.message)) << Errors();
  }
}

TEST_F(TemplateLimitsTest, OnlyRegularFilesWithinTheSizeCapAreRead) {
  // Opening a FIFO for reading normally blocks until someone writes to it, so reading it like a
  // file could hang the load.
  ASSERT_EQ(::mkfifo((folder_ / "Deep/Fifo.json").c_str(), 0600), 0);
  fs::create_directories(folder_ / "Deep/Folder.json");
  // The name alone fills the cap, and the 12 characters around it push the file over.
  Write("Deep/Large.json", "{\"name\": \"" + std::string(sky::MAX_CONFIG_FILE_BYTES, 'x') + "\"}");
  Write("Deep/Fits.json", "{\"name\": \"Fits\"}");
  struct Case {
    const char* path;
    const char* problem;  // part of the error; empty when the file loads
  };
  const std::vector<Case> cases = {
      {"Deep/Fifo", "Fifo.json is not a regular file"},
      {"Deep/Folder", "Folder.json is not a regular file"},
      {"Deep/Large", "more than the 8388608 allowed"},
      {"Deep/Fits", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    log.Clear();
    const bool expectLoaded = std::string(c.problem).empty();
    EXPECT_EQ(Resources::Load(c.path) != nullptr, expectLoaded) << Errors();
    if (!expectLoaded) {
      // The error is matched in two parts, which leaves the wording between them open.
      EXPECT_TRUE(log.Contains(sky::LogLevel::Error, std::string(c.path) + ".json: cannot be read"))
          << Errors();
      EXPECT_TRUE(log.Contains(sky::LogLevel::Error, c.problem)) << Errors();
    }
  }
}

}  // namespace
}  // namespace sky::test
