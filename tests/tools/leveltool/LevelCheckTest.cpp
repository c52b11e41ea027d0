/*
 * Exercises the level checker on templates that the tool itself builds, and then the command line
 * around it. A short description is parsed, laid out and written as JSON; a test makes a small
 * edit to that JSON and looks for the resulting problem by object path and beginning of message.
 * Because the edits start from a template known to pass, a reported problem can be traced to the
 * edit. The command tests put such texts into a scratch folder, run the tool in-process, and
 * compare exit codes, printed text and the files written.
 */
#include "tools/leveltool/LevelCheck.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/leveltool/TemplateEdits.h"
#include "tools/leveltool/LevelLayout.h"
#include "tools/leveltool/LevelTemplateWriter.h"
#include "tools/leveltool/LevelToolCommands.h"

namespace sky::leveltool {
namespace {

using test::At;
using test::Component;
using test::Remove;

using Json = nlohmann::json;

const std::string ASSETS = std::string(SKYSTAIRS_SOURCE_DIR) + "/assets";

// The expected messages below depend on these numbers. Two characters give two spawn points on
// Stage1, and its two bridges make Stage2 take 2. Bridge1 stands at x=-3 and climbs 3, so its top
// is reported at (-3.00, 3.00, 12.00). The text must begin directly with "level", since a later
// test replaces its first 18 characters.
constexpr const char* FIXTURE_LEVEL = R"(level name=Fixture characters=2
stage width=14 depth=14 climb=3
bridge x=-3
bridge x=3 dir=right angle=15
stage width=14 depth=12 climb=2.5
bridge x=0
podium
)";

// The template the tool builds from a description.
Json TemplateOf(const char* level, const std::string& file) {
  // The errors collect across both steps, so a failed layout can print its first message.
  std::vector<std::string> errors;
  std::optional<LevelDescription> description = ParseLevelDescription(level, file, errors);
  EXPECT_TRUE(description);
  std::optional<LevelLayout> layout = LayOutLevel(*description, errors);
  EXPECT_TRUE(layout) << (errors.empty() ? "" : errors.front());
  // Writing the template out and parsing it again gives the checker what it would get from a file,
  // in the Json type that the edits work on.
  return Json::parse(BuildLevelTemplate(*layout).dump());
}

// Built anew on each call, so a test may change its copy without touching another's.
Json FixtureTemplate() {
  return TemplateOf(FIXTURE_LEVEL, "Fixture.level");
}

std::string Describe(const std::vector<CheckProblem>& problems) {
  std::string text;
  for (const CheckProblem& problem : problems)
    text += "\n  " + FormatProblem("Fixture.json", problem);
  return text.empty() ? " none" : text;
}

// The baseline for the broken cases: they accept a match anywhere in the list of problems, so a
// problem already in the untouched fixture could pass for the effect of an edit.
TEST(LevelCheckTest, TheFixtureIsClean) {
  std::vector<CheckProblem> problems = CheckLevelTemplate(FixtureTemplate(), ASSETS);
  EXPECT_TRUE(problems.empty()) << Describe(problems);
}

struct BrokenFixture {
  const char* what;
  std::function<void(Json&)> breakIt;
  // Starts with the level's own name, unlike the paths given to At and the references inside a
  // template, which start below the root.
  std::string objectPath;
  std::string message;  // the problem's message begins with this
};

TEST(LevelCheckTest, ReportsWhatIsBrokenAndWhere) {
  // The height cases work against a tolerance of 0.30. Stage1's bridges end at 3.00, so Stage2 at
  // 3.5 leaves them 0.50 too low, and at 2.6 they stand 0.40 too high. Moving Stage2 to x=30 takes
  // its ground away from them altogether.
  const std::vector<BrokenFixture> cases = {
      {"a spawn point too many",
       [](Json& t) {
         // The first stage takes two characters, so a third spawn point is one too many.
         At(t, "Stage1/SpawnPlaces")["children"].push_back({{"name", "Spawn3"}, {"position", {0, 0, -5}}});
       },
       "Fixture/Stage1/SpawnPlaces",
       "has 3 spawn points but the first stage takes 2 characters (inputCraftablesCount)"},
      {"no spawn places on a later stage", [](Json& t) { Remove(t, "Stage2", "SpawnPlaces"); },
       "Fixture/Stage2", "has no \"SpawnPlaces\" child"},
      {"empty spawn places", [](Json& t) { At(t, "Stage2/SpawnPlaces")["children"] = Json::array(); },
       "Fixture/Stage2/SpawnPlaces", "has no spawn points"},
      {"a spawn area with two points", [](Json& t) { Remove(t, "Stage1/SpawnArea/Points", "MaxZ"); },
       "Fixture/Stage1/SpawnArea", "needs a first child with three points (min, max x, max z)"},
      {"spawn area points out of order",
       [](Json& t) { At(t, "Stage1/SpawnArea/Points/MaxX")["position"][0] = -10; },
       "Fixture/Stage1/SpawnArea/Points", "its max x point lies below its min point in x"},
      {"too little room for blocks",
       [](Json& t) {
         // With MaxZ on top of Min the area has no depth left, and the checker finds ground for 7
         // blocks where two characters need 12.
         At(t, "Stage1/SpawnArea/Points/MaxZ")["position"] = At(t, "Stage1/SpawnArea/Points/Min")["position"];
       },
       "Fixture/Stage1", "has ground for 7 blocks; its 2 characters need at least 12"},
      {"more characters than colours",
       [](Json& t) {
         // The spawn points are raised to 7 along with the count; two exist already, so the loop
         // starts at 3. Otherwise the mismatch between the two would be a second fault beside the
         // one meant here, 7 characters for 6 colours.
         Component(At(t, "Stage1"), "LevelStage")["inputCraftablesCount"] = 7;
         for (int i = 3; i <= 7; ++i)
           At(t, "Stage1/SpawnPlaces")["children"].push_back({{"name", "Spawn" + std::to_string(i)}});
       },
       "Fixture/Stage1", "takes 7 characters; there are team colours for 6"},
      {"bridges and inputs disagree",
       [](Json& t) { Component(At(t, "Stage2"), "LevelStage")["inputCraftablesCount"] = 3; },
       "Fixture/Stage1",
       "has 2 ways on (2 bridges, 0 elevators, 0 trampolines) but Stage2 takes 3 (inputCraftablesCount)"},
      {"a malformed input count",
       [](Json& t) { Component(At(t, "Stage2"), "LevelStage")["inputCraftablesCount"] = "two"; },
       "Fixture/Stage2", "inputCraftablesCount must be a whole number of at least 1, not \"two\""},
      {"the next stage too high", [](Json& t) { At(t, "Stage2")["position"][1] = 3.5; },
       "Fixture/Stage1/Bridge1",
       "the top of its last piece at (-3.00, 3.00, 12.00) is 0.50 below the ground of Stage2 beyond it (more "
       "than 0.30)"},
      {"the next stage too low", [](Json& t) { At(t, "Stage2")["position"][1] = 2.6; },
       "Fixture/Stage1/Bridge2", "the top of its last piece at "},
      {"the next stage aside", [](Json& t) { At(t, "Stage2")["position"][0] = 30; }, "Fixture/Stage1/Bridge1",
       "the top of its last piece at (-3.00, 3.00, 12.00) has no ground of Stage2 beyond it"},
      {"no ground on a stage", [](Json& t) { Remove(t, "Stage2", "Ground"); }, "Fixture/Stage2",
       "has no ground (a solid BoxCollider on layer 6)"},
      {"only ways back down",
       [](Json& t) { Component(At(t, "Stage2/Bridge1"), "CraftableBridge")["canReturn"] = true; },
       "Fixture/Stage2", "has no bridge that leads on (every one is a way back down, canReturn)"},
      {"the last stage leads nowhere", [](Json& t) { Remove(t, "Stage2", "Bridge1"); }, "Fixture/Stage2",
       "is the last stage and has no bridge to the podium"},
      {"a missing nested template",
       [](Json& t) { At(t, "Stage1/Bridge1/Pieces/Piece3")["template"] = "Bridges/Missing"; },
       "Fixture/Stage1/Bridge1/Pieces/Piece3", "nested template \"Bridges/Missing\" not found"},
      {"a reference to nowhere",
       [](Json& t) {
         // References are paths from the root without the level's name. This one has a valid
         // beginning, Stage1/Bridge1, and fails at its last step.
         Component(At(t, "Stage1/Bridge1"), "CraftableBridge")["end"] = "Stage1/Bridge1/Nowhere";
       },
       "Fixture/Stage1/Bridge1", "CraftableBridge \"end\": no object at \"Stage1/Bridge1/Nowhere\""},
      {"an empty reference",
       [](Json& t) { Component(At(t, "Stage1/Bridge2"), "CraftableBridge")["start"] = ""; },
       "Fixture/Stage1/Bridge2", "CraftableBridge \"start\" is empty"},
      {"a painted part without a renderer",
       [](Json& t) {
         // Start does exist, so the reference resolves; what the checker must notice is the
         // missing MeshRenderer on it. The index 1 comes back in the message.
         Component(At(t, "Stage1/Bridge1"), "CraftableBridge")["coloredMeshes"][1] = "Stage1/Bridge1/Start";
       },
       "Fixture/Stage1/Bridge1",
       "CraftableBridge \"coloredMeshes[1]\": \"Stage1/Bridge1/Start\" has no MeshRenderer"},
      {"no gate trigger", [](Json& t) { At(t, "Stage2/Bridge1")["components"].erase(1); },
       "Fixture/Stage2/Bridge1", "has no gate trigger (a trigger BoxCollider on the bridge)"},
      {"a bridge without pieces", [](Json& t) { At(t, "Stage2/Bridge1/Pieces")["children"] = Json::array(); },
       "Fixture/Stage2/Bridge1", "has no pieces"},
      {"no podium", [](Json& t) { At(t, "Podium")["components"] = Json::array(); }, "Fixture",
       "has no Podium"},
      {"podium confetti that is not confetti",
       [](Json& t) { Component(At(t, "Podium"), "Podium")["confettiParticles"][0] = "Podium/Places/First"; },
       "Fixture/Podium", "Podium \"confettiParticles[0]\": \"Podium/Places/First\" has no ParticleSystem"},
      {"a podium without places", [](Json& t) { Component(At(t, "Podium"), "Podium").erase("ranks"); },
       "Fixture/Podium", "Podium \"ranks\" is empty"},
      {"a key the loader does not know",
       [](Json& t) {
         // The key is misspelt on purpose. With the right spelling this would be an ordinary
         // position and the case would find nothing.
         At(t, "Stage2/SpawnArea")["positon"] = {0, 0, 0};
       },
       "Fixture/Stage2/SpawnArea", "unknown key \"positon\""},
      {"craft surface that cannot bake",
       [](Json& t) {
         // The name alone makes the checker ask for a NavMeshSurface here; the object needs no
         // other content to be reported.
         t["children"].push_back(Json{{"name", "CraftSurface"}});
       },
       "Fixture/CraftSurface", "has no NavMeshSurface"},
      {"no navigation surface", [](Json& t) { t["components"] = Json::array(); }, "Fixture",
       "has no NavMeshSurface"},
      {"no stage at all",
       [](Json& t) {
         // Both stages lose their components, since one remaining LevelStage would still give the
         // level a stage.
         At(t, "Stage1")["components"] = Json::array();
         At(t, "Stage2")["components"] = Json::array();
       },
       "Fixture", "has no LevelStage"},
  };
  for (const BrokenFixture& c : cases) {
    Json broken = FixtureTemplate();
    c.breakIt(broken);
    std::vector<CheckProblem> problems = CheckLevelTemplate(broken, ASSETS);
    bool found = false;
    // One edit may cause several problems: a shifted Stage2 affects both bridges of Stage1. So the
    // expected one may stand anywhere in the list, with the exact path and a message that begins
    // as given.
    for (const CheckProblem& problem : problems)
      if (problem.objectPath == c.objectPath && problem.message.rfind(c.message, 0) == 0) found = true;
    EXPECT_TRUE(found) << c.what << ": expected " << c.objectPath << ": " << c.message
                       << "\ngot:" << Describe(problems);
  }
}

// Stage1 has four ways on: two bridges, an elevator and a trampoline. Stage2 therefore takes 4,
// and the last case below breaks that by setting 3.
constexpr const char* PROPS_LEVEL = R"(level name=Props characters=2
stage width=20 depth=14 climb=3
bridge x=-5 ladder
bridge x=0
elevator x=6
trampoline x=-6 z=-3
stage width=20 depth=12 climb=2.5
bridge x=0
podium width=14
)";

Json PropsTemplate() {
  return TemplateOf(PROPS_LEVEL, "Props.level");
}

TEST(LevelCheckTest, PropsMustLeadOntoTheNextStage) {
  // Fatal, because the cases below mean nothing if the untouched level already has problems.
  ASSERT_TRUE(CheckLevelTemplate(PropsTemplate(), ASSETS).empty());
  struct PropCase {
    const char* what;
    std::function<void(Json&)> breakIt;
    std::string path;
    std::string messageStart;
  };
  const std::vector<PropCase> cases = {
      {"an elevator whose top opens onto the air",
       [](Json& t) { At(t, "Stage1/Elevator1")["position"][0] = 40; }, "Props/Stage1/Elevator1",
       "the top of its ride at (40.00, 3.00"},
      {"a trampoline landing beside the next stage",
       [](Json& t) {
         // LandPoint belongs to the nested trampoline template, so it is reached through
         // overrides. Its position is relative to the trampoline: -6 plus -30 gives the -36.00 in
         // the message.
         At(t, "Stage1/Trampoline1")["overrides"]["children"]["LandPoint"]["position"][0] = -30;
       },
       "Props/Stage1/Trampoline1", "its landing point at (-36.00, 3.00"},
      {"a trampoline counting up to the podium",
       [](Json& t) {
         // The level has two stages. Counting 1 up from Stage1 reaches Stage2; counting 2 goes
         // past it to the podium, which is refused.
         At(t, "Stage1/Trampoline1")["overrides"]["components"]["Trampoline"]["stageChangeCount"] = 2;
       },
       "Props/Stage1/Trampoline1", "its stageChangeCount 2 must lead to a later stage (not to the podium)"},
      {"a prop nobody counted in",
       [](Json& t) { Component(At(t, "Stage2"), "LevelStage")["inputCraftablesCount"] = 3; }, "Props/Stage1",
       "has 4 ways on (2 bridges, 1 elevators, 1 trampolines) but Stage2 takes 3"},
  };
  for (const PropCase& c : cases) {
    Json broken = PropsTemplate();
    c.breakIt(broken);
    bool found = false;
    std::string got;
    for (const CheckProblem& problem : CheckLevelTemplate(broken, ASSETS)) {
      got += "\n  " + problem.objectPath + ": " + problem.message;
      if (problem.objectPath == c.path && problem.message.rfind(c.messageStart, 0) == 0) found = true;
    }
    EXPECT_TRUE(found) << c.what << ": expected " << c.path << ": " << c.messageStart << "...\ngot:" << got;
  }
}

TEST(LevelCheckTest, AcceptsBridgeTopsWithinTheTolerance) {
  // Both heights are 0.25 away from the bridge tops at 3.00, inside the 0.30 allowed. Stage2's own
  // bridge moves along with its stage, so its join to the podium shifts by the same 0.25.
  for (float y : {2.75f, 3.25f}) {
    Json shifted = FixtureTemplate();
    At(shifted, "Stage2")["position"][1] = y;
    std::vector<CheckProblem> problems = CheckLevelTemplate(shifted, ASSETS);
    EXPECT_TRUE(problems.empty()) << "Stage2 at y = " << y << ":" << Describe(problems);
  }
}

TEST(LevelCheckTest, ReadsLayerNamesRotationsAndOverrides) {
  // The same level written the other ways the loader accepts: layer names, quaternions, and the gate's
  // doors reached through overrides of the nested template.
  Json other = FixtureTemplate();
  At(other, "Stage1/Ground/Island")["layer"] = "Ground";
  // A quaternion holds the half angle: sin 7.5° = 0.1305262 and cos 7.5° = 0.9914449. It is the
  // same turn as angle=15 in the fixture.
  At(other, "Stage1/Bridge2")["rotation"] = {
      {"x", 0}, {"y", 0.1305262}, {"z", 0}, {"w", 0.9914449}};  // 15° about y
  // Renaming the door through the override leaves the bridge's endGateDoorLeft pointing at the old
  // name. The reference can fail only if the checker applies overrides before it resolves paths.
  At(other, "Stage1/Bridge1/Gate")["overrides"] = {{"children", {{"DoorLeft", {{"name", "LeftDoor"}}}}}};
  std::vector<CheckProblem> problems = CheckLevelTemplate(other, ASSETS);
  // Exactly one problem also shows that the layer name and the quaternion were accepted.
  ASSERT_EQ(problems.size(), 1u) << Describe(problems);
  EXPECT_EQ(FormatProblem("Fixture.json", problems[0]),
            "Fixture.json: Fixture/Stage1/Bridge1: CraftableBridge \"endGateDoorLeft\": no object at "
            "\"Stage1/Bridge1/Gate/DoorLeft\"");
}

TEST(LevelCheckTest, AReturnBridgeHasItsGateStandingOpen) {
  std::vector<std::string> errors;
  // The second bridge is needed: a stage whose bridges are all ways back down is itself a problem,
  // and the check at the end expects none.
  std::optional<LevelDescription> description = ParseLevelDescription(
      "level characters=1\nstage width=12 depth=12 climb=3\nbridge x=-3 canreturn playeronly\nbridge "
      "x=3\npodium\n",
      "R.level", errors);
  ASSERT_TRUE(description);
  std::optional<LevelLayout> layout = LayOutLevel(*description, errors);
  ASSERT_TRUE(layout) << errors.front();
  Json level = Json::parse(BuildLevelTemplate(*layout).dump());
  Json& bridge = At(level, "Stage1/Bridge1");
  EXPECT_EQ(Component(bridge, "CraftableBridge")["canReturn"], true);
  EXPECT_EQ(Component(bridge, "CraftableBridge")["nonPlayersCanPass"], false);
  // A scale of 0 in x folds both doors away, which is how the gate stands open without a change to
  // the nested gate template.
  for (const char* door : {"DoorLeft", "DoorRight"})
    EXPECT_EQ(At(bridge, "Gate")["overrides"]["children"][door]["scale"], Json::array({0, 1, 1})) << door;
  std::vector<CheckProblem> problems = CheckLevelTemplate(level, ASSETS);
  EXPECT_TRUE(problems.empty()) << Describe(problems);
}

// A scratch folder for the command-line tests, removed afterwards.
class LevelToolCommandTest : public ::testing::Test {
 protected:
  // Process id and test name together keep tests apart, whether they run one after another or in
  // parallel processes. The name can be read here because GoogleTest sets the current test before
  // it constructs the fixture.
  LevelToolCommandTest()
      : folder_(std::filesystem::temp_directory_path() /
                ("leveltool-test-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::create_directories(folder_);
  }
  ~LevelToolCommandTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Returns the full path, which the tests pass to the tool and expect again in its output. Binary
  // mode keeps the bytes as given.
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = (folder_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Clears both streams first, so out_ and err_ hold the text of the latest run alone.
  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return RunLevelTool(args, out_, err_);
  }

  std::filesystem::path folder_;
  std::stringstream out_, err_;
};

TEST_F(LevelToolCommandTest, CheckPrintsEachProblemWithFileAndPath) {
  Json broken = FixtureTemplate();
  Remove(broken, "Stage2", "SpawnPlaces");
  std::string brokenFile = Write("Broken.json", broken.dump(2));
  std::string cleanFile = Write("Clean.json", FixtureTemplate().dump(2));

  EXPECT_EQ(Run({"check", "--assets", ASSETS, cleanFile}), 0) << out_.str();
  EXPECT_EQ(out_.str(), "");
  // The clean file adds nothing to the output, yet one bad file among several is enough for
  // EXIT_PROBLEMS.
  EXPECT_EQ(Run({"check", "--assets", ASSETS, cleanFile, brokenFile}), EXIT_PROBLEMS);
  EXPECT_EQ(out_.str(), brokenFile + ": Fixture/Stage2: has no \"SpawnPlaces\" child\n");

  // The JSON breaks off after a key. Just the start of the message is compared, since the rest is
  // left to the parser's own wording.
  std::string notJson = Write("NotJson.json", "{ \"name\": ");
  EXPECT_EQ(Run({"check", "--assets", ASSETS, notJson}), EXIT_PROBLEMS);
  EXPECT_EQ(out_.str().rfind(notJson + ": is not valid JSON", 0), 0u) << out_.str();
}

TEST_F(LevelToolCommandTest, BuildWritesTheTemplateOrNamesTheBadLine) {
  std::string description = Write("Fixture.level", FIXTURE_LEVEL);
  std::string output = (folder_ / "Fixture.json").string();
  EXPECT_EQ(Run({"build", "--assets", ASSETS, description, output}), 0) << out_.str() << err_.str();
  std::vector<std::string> errors;
  // Builds the text a second time through the library function and compares it byte for byte with
  // the file the command wrote.
  std::optional<std::string> expected = BuildTemplateText(description, errors);
  ASSERT_TRUE(expected);
  std::ifstream written(output, std::ios::binary);
  std::stringstream text;
  text << written.rdbuf();
  EXPECT_EQ(text.str(), *expected);

  std::string bad =
      Write("Bad.level", "level characters=2\nstage width=14 depth=14 climb=3\nbridge x=q\npodium\n");
  EXPECT_EQ(Run({"build", "--assets", ASSETS, bad, (folder_ / "Bad.json").string()}), EXIT_PROBLEMS);
  // "bridge x=q" is the third line, hence the 3. A build error gives the file's bare name, whereas
  // check repeats the path it was given.
  EXPECT_EQ(out_.str(), "Bad.level:3: \"x\" must be a number, not \"q\"\n");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "Bad.json"));
}

TEST_F(LevelToolCommandTest, BuildAllBuildsEveryDescriptionOfAFolder) {
  std::filesystem::create_directories(folder_ / "levels");
  Write("levels/A.level", FIXTURE_LEVEL);
  // The first 18 characters are "level name=Fixture", so this swaps the level's name and keeps "
  // characters=2". The output is still B.json: templates are named after the description file, not
  // after the level.
  Write("levels/B.level", std::string(FIXTURE_LEVEL).replace(0, 18, "level name=Other"));
  Write("levels/notes.txt", "not a level");
  std::filesystem::path templates = folder_ / "out";
  // The folder for bonus templates is left out, which is accepted here as neither level is a bonus
  // level. The output folder does not exist beforehand; the tool has to create it.
  EXPECT_EQ(Run({"build-all", "--assets", ASSETS, (folder_ / "levels").string(), templates.string()}), 0)
      << out_.str() << err_.str();
  EXPECT_TRUE(std::filesystem::exists(templates / "A.json"));
  EXPECT_TRUE(std::filesystem::exists(templates / "B.json"));
  EXPECT_FALSE(std::filesystem::exists(templates / "notes.json"));
}

TEST_F(LevelToolCommandTest, AWrongCommandLineIsAUsageError) {
  EXPECT_EQ(Run({}), EXIT_USAGE);
  EXPECT_EQ(Run({"frobnicate"}), EXIT_USAGE);
  EXPECT_EQ(Run({"build", "only-one.level"}), EXIT_USAGE);
  EXPECT_EQ(Run({"check"}), EXIT_USAGE);
  EXPECT_EQ(Run({"check", "--assets"}), EXIT_USAGE);
  EXPECT_EQ(Run({"check", "--colour", "x.json"}), EXIT_USAGE);
  // Run clears the streams, so this looks at the usage text of the last call, the one with the
  // unknown option.
  EXPECT_NE(err_.str().find("usage: skystairs-leveltool"), std::string::npos);
}

}  // namespace
}  // namespace sky::leveltool
