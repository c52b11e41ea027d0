/*
 * Tests the include checker mostly through its command entry point, run in-process with an
 * argument list and string streams in place of the console. Status 0 means a clean tree, 1 means
 * include problems were found and 2 means the command line was unusable. The trees it reads are
 * either the fixture folder in the source or a few tiny files written to the temp folder for one
 * case. Module naming and include parsing are also tested directly, without a tree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tools/includecheck/IncludeCheckCommand.h"
#include "tools/includecheck/IncludeGraph.h"

namespace sky::includecheck {
namespace {

const std::string FIXTURE = std::string(SKYSTAIRS_SOURCE_DIR) + "/tests/tools/includecheck/fixtures/cycle";

struct CheckRun {
  int status = -1;
  std::string out, err;
};

// Runs the command with its output captured; the streams are local, so no text carries over from
// one run to the next.
CheckRun Check(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  CheckRun run;
  run.status = RunIncludeCheck(args, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// A source tree of the given files (path → text) in a fresh folder.
std::filesystem::path WriteTree(const std::string& name, const std::map<std::string, std::string>& files) {
  const std::filesystem::path root = std::filesystem::path(testing::TempDir()) / ("includecheck_" + name);
  // A tree left by an earlier run would add its old files to the check. For the same reason two
  // cases need different names.
  std::filesystem::remove_all(root);
  for (const auto& [path, text] : files) {
    // An ofstream creates the file but not its folders.
    std::filesystem::create_directories((root / path).parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // checker reads it.
    std::ofstream(root / path) << text;
  }
  return root;
}

TEST(IncludeCheckTest, ReportsTheCycleWithOneIncludeLinePerEdgeAndFails) {
  // Without --cycles the default folders apply, and they cover the fixture's engine modules.
  CheckRun run = Check({"--root", FIXTURE});
  EXPECT_EQ(run.status, 1);
  // The report repeats the first module at the end to close the loop, then gives one file and line
  // for each of the three edges in the same order.
  EXPECT_NE(run.err.find("include cycle: engine/alpha -> engine/beta -> engine/gamma -> engine/alpha\n"
                         "  engine/alpha/Alpha.h:2: #include \"engine/beta/Beta.h\"\n"
                         "  engine/beta/Beta.h:5: #include \"engine/gamma/Gamma.h\"\n"
                         "  engine/gamma/Gamma.cpp:3: #include \"engine/alpha/Alpha.h\"\n"),
            std::string::npos)
      << run.err;
  // The three edges count as one problem, and modules that merely include into the cycle add none.
  EXPECT_NE(run.err.find("1 include problem"), std::string::npos) << "delta and Core only lean on the cycle";
}

TEST(IncludeCheckTest, ModuleFoldersAreTheFirstTwoPathComponents) {
  // The file name is not a component: game/GameTypes.cpp has just one folder and yields "game",
  // while folders below the second, such as internal, are dropped.
  const std::pair<const char*, const char*> cases[] = {
      {"engine/render/Mesh.h", "engine/render"},
      {"engine/physics/internal/BulletWorld.h", "engine/physics"},
      {"Framework/Core/Events.h", "Framework/Core"},
      {"game/Characters/Character.cpp", "game/Characters"},
      {"game/GameTypes.cpp", "game"},
  };
  for (const auto& [path, module] : cases)
    EXPECT_EQ(ModuleOf(path), module) << path;
}

TEST(IncludeCheckTest, ReadsQuotedIncludesOutsideBlockComments) {
  const std::vector<IncludeLine> includes = ReadIncludes("engine/a/A.cpp",
                                                         "#include <vector>\n"
                                                         "  #  include \"engine/b/B.h\"  // why\n"
                                                         "/* old:\n"
                                                         "#include \"engine/c/C.h\"\n"
                                                         "*/\n"
                                                         "#include \"engine/d/D.h\"\n");
  // Stops here on a wrong count, since the lines below index the vector.
  ASSERT_EQ(includes.size(), 2u);
  EXPECT_EQ(includes[0].included, "engine/b/B.h");
  EXPECT_EQ(includes[0].lineNumber, 2);
  EXPECT_EQ(includes[1].included, "engine/d/D.h");
  EXPECT_EQ(includes[1].lineNumber, 6);
}

struct LayerCase {
  const char* name;
  const char* file;
  const char* includes;  // the root-relative file it includes, which exists
  bool passes;
};

TEST(IncludeCheckTest, LayersIncludeOnlyThemselvesAndTheLayersBelow) {
  // From the bottom up the layers are engine, Framework, game, app. The two passing cases include
  // downwards, the other four upwards.
  const LayerCase cases[] = {
      {"FrameworkOnEngine", "Framework/Core/A.h", "engine/core/B.h", true},
      {"GameOnFramework", "game/Flow/A.h", "Framework/Core/B.h", true},
      {"EngineOnFramework", "engine/core/A.h", "Framework/Core/B.h", false},
      {"EngineOnGame", "engine/render/A.cpp", "game/B.h", false},
      {"FrameworkOnGame", "Framework/Skins/A.cpp", "game/Looks/B.h", false},
      {"GameOnApp", "game/Flow/A.cpp", "app/B.h", false},
  };
  for (const LayerCase& c : cases) {
    // Two files make the tree: one with the single include, and its target, which exists so that a
    // failure can only come from the layer rule.
    const auto root = WriteTree(
        c.name, {{c.file, std::string("#include \"") + c.includes + "\"\n"}, {c.includes, "#pragma once\n"}});
    CheckRun run = Check({"--root", root.string()});
    EXPECT_EQ(run.status, c.passes ? 0 : 1) << c.name << "\n" << run.err;
    if (!c.passes) {
      // The include is the file's first line, hence ":1:".
      EXPECT_NE(run.err.find("includes a layer above its own: " + std::string(c.file) + ":1:"),
                std::string::npos)
          << c.name << "\n"
          << run.err;
    }
  }
}

TEST(IncludeCheckTest, CyclesAreCheckedOnlyInTheFoldersGiven) {
  // Both headers are in the game layer, so the layer rule is met and only the cycle check can
  // object.
  const auto root = WriteTree("GameCycle", {{"game/Flow/A.h", "#include \"game/Level/B.h\"\n"},
                                            {"game/Level/B.h", "#include \"game/Flow/A.h\"\n"}});
  // --cycles may be repeated, each use adding a folder. The cycle lies in game, which is not
  // listed here, so the same tree passes.
  EXPECT_EQ(Check({"--root", root.string(), "--cycles", "engine", "--cycles", "Framework"}).status, 0);
  CheckRun all = Check({"--root", root.string(), "--cycles", "engine", "--cycles", "game"});
  EXPECT_EQ(all.status, 1);
  EXPECT_NE(all.err.find("include cycle: game/Flow -> game/Level -> game/Flow"), std::string::npos)
      << all.err;
}

TEST(IncludeCheckTest, AnIncludeThatIsNotRootRelativeFails) {
  // A.h lies beside A.cpp, where a compiler would find it; the include is still a problem because
  // it is not spelled from the root as engine/core/A.h.
  const auto root =
      WriteTree("Relative", {{"engine/core/A.cpp", "#include \"A.h\"\n"}, {"engine/core/A.h", ""}});
  CheckRun run = Check({"--root", root.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("engine/core/A.cpp:1: #include \"A.h\""), std::string::npos) << run.err;
}

// Covers an option without its value, a --cycles folder of two components and a root that does not
// exist. A status other than 1 lets a caller tell a check that could not run from one that found
// problems.
TEST(IncludeCheckTest, ABadCommandLineIsStatusTwo) {
  EXPECT_EQ(Check({"--cycles"}).status, 2);
  EXPECT_EQ(Check({"--cycles", "engine/render"}).status, 2);
  EXPECT_EQ(Check({"--root", "/nonexistent/skystairs"}).status, 2);
}

}  // namespace
}  // namespace sky::includecheck
