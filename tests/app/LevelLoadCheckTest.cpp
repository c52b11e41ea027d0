// The level check builds what the game builds: a copy of the committed assets broken in one way at a time
// must fail it with the loader's own line, and a run of the game that meets a level it cannot build skips
// it and does not pass as a good run.
#include "app/LevelLoadCheck.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/RunGame.h"
#include "tests/support/TestApp.h"

namespace sky::test {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// An absolute starting point from the build, so the tests do not depend on the folder they are run
// from.
const fs::path SOURCE_ASSETS = fs::path(SKYSTAIRS_SOURCE_DIR) / "assets";

// A copy of the committed assets, with as many common levels as the test needs.
class AssetsCopy {
 public:
  // The whole tree is copied because the cases break files of several kinds, from levels to
  // physics layers. The level count is cut down and the unique levels are emptied in the copy, so
  // the committed files stay as they are.
  explicit AssetsCopy(int commonLevels) {
    fs::copy(SOURCE_ASSETS, path(), fs::copy_options::recursive);
    Edit("Configs/ProgressionConfig.json", [&](Json& config) {
      config["commonLevelCount"] = commonLevels;
      config["uniqueLevels"] = Json::array();
    });
  }
  [[nodiscard]] std::string path() const { return (folder_.path() / "assets").string(); }

  // The input stream is a temporary that is closed once parsing ends, and only then is the same
  // file opened for writing, which empties it. Opening it for output first would leave nothing to
  // parse. Only documents that are valid JSON can pass through here.
  void Edit(const std::string& file, const std::function<void(Json&)>& edit) const {
    const fs::path target = fs::path(path()) / file;
    Json document = Json::parse(std::ifstream(target));
    edit(document);
    std::ofstream(target) << document.dump(1);
  }
  // Writes the text as it stands, which is how a case gets malformed JSON into a file.
  void Replace(const std::string& file, const std::string& text) const {
    std::ofstream(fs::path(path()) / file) << text;
  }

 private:
  sky::test::TemporaryFolder folder_;
};

// The first value under `key` anywhere in `value`, depth first.
Json* FindKey(Json& value, const std::string& key) {
  // An object's own key wins over the same key deeper down: in {"a": {"mesh": 1}, "mesh": 2} the
  // search for mesh gives the 2. The pointer leads into the document itself, so a caller can
  // change the value in place.
  if (value.is_object() && value.contains(key)) return &value[key];
  // Strings, numbers, booleans and null have no children, so the search ends there.
  if (!value.is_structured()) return nullptr;
  for (Json& child : value)
    if (Json* found = FindKey(child, key)) return found;
  // The cases below dereference the result at once, so the keys they look for must be present in
  // Map1.json.
  return nullptr;
}

struct BrokenAssets {
  const char* what;
  std::function<void(const AssetsCopy&)> breakIt;
  std::string line;  // part of a line the check must print
};

TEST(LevelLoadCheckTest, WhatTheGameCannotLoadFailsTheCheck) {
  // Expected positions follow from the text written: "{" is one character long, so the input ends
  // at column 2, and the 13 characters of the broken scene file end at column 14. The other cases
  // stay valid JSON and are wrong only in their content, so they get past the parser and must be
  // caught while building.
  const std::vector<BrokenAssets> cases = {
      {"an unknown component type",
       [](const AssetsCopy& a) {
         a.Edit("MapsNew/Map1.json", [](Json& level) { level["components"].push_back({{"type", "Podum"}}); });
       },
       "MapsNew/Map1.json: Map1: unknown component type \"Podum\""},
      {"a zero quaternion",
       [](const AssetsCopy& a) {
         a.Edit("MapsNew/Map1.json", [](Json& level) {
           level["children"][0]["rotation"] = {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 0}};
         });
       },
       "field \"rotation\": the quaternion has zero length"},
      {"a negative mesh size",
       [](const AssetsCopy& a) {
         a.Edit("MapsNew/Map1.json", [](Json& level) { (*FindKey(level, "mesh"))["size"][0] = -1; });
       },
       "component \"MeshRenderer\": field \"mesh.size\": must not be negative"},
      {"a piece template out of the assets folder",
       [](const AssetsCopy& a) {
         a.Edit("MapsNew/Map1.json",
                [](Json& level) { *FindKey(level, "pieceTemplate") = "../assets/Bridges/Piece"; });
       },
       "field \"pieceTemplate\": template \"../assets/Bridges/Piece\" is not inside the assets folder"},
      {"a broken animation file", [](const AssetsCopy& a) { a.Replace("Animations/StickFigure.json", "{"); },
       "Animations/StickFigure.json: malformed JSON at line 1, column 2: unexpected end of input"},
      {"a broken layer file", [](const AssetsCopy& a) { a.Replace("Physics/Layers.json", "[1, 2"); },
       "Physics layers Physics/Layers.json: not valid JSON"},
      {"a broken player template",
       [](const AssetsCopy& a) {
         a.Edit("Characters/Player.json", [](Json& player) {
           player["components"].push_back({{"type", "Hero"}});
         });
       },
       "Characters/Player.json: Player: unknown component type \"Hero\""},
      {"a broken scene file",
       [](const AssetsCopy& a) { a.Replace("Scenes/GameScene.json", "{\"objects\": ["); },
       "Scenes/GameScene.json: malformed JSON at line 1, column 14: unexpected end of input"},
  };
  for (const BrokenAssets& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case keeps one breakage from hiding or causing the next. One common
    // level is enough, as the level cases all edit Map1.
    AssetsCopy assets(1);
    c.breakIt(assets);
    std::ostringstream out;
    EXPECT_EQ(sky::app::ValidateLevels(assets.path(), out), 1);
    EXPECT_NE(out.str().find(c.line), std::string::npos) << "expected " << c.line << "\ngot:\n" << out.str();
    // The check must not print its success line next to the problem it found.
    EXPECT_EQ(out.str().find("levels valid"), std::string::npos) << out.str();
  }
}

TEST(LevelLoadCheckTest, TheCommittedLevelsAreBuiltWithoutAnError) {
  sky::app::LevelLoadCheck loaded = sky::app::CheckLevelsLoad(SOURCE_ASSETS.string());
  // Guards against a check that finds no problem because it loaded too little. The number has to
  // change when levels are added or removed.
  EXPECT_EQ(loaded.templatesLoaded, 33) << "30 common levels and 3 bonus levels";
  // One failure for each problem, so a single run lists them all.
  for (const std::string& problem : loaded.problems)
    ADD_FAILURE() << problem;
}

struct BrokenRun {
  const char* what;
  int commonLevels;
  const char* limit;  // flags that bound the run
  std::vector<std::string> lines;
};

TEST(LevelLoadCheckTest, AHeadlessRunThatMeetsALevelItCannotBuildSkipsItAndExitsOne) {
  // With 30 common levels the game can move on to another template, so the run is bounded by
  // frames. With just the broken one it has nothing to play and gets no limit, so it has to end by
  // itself.
  const std::vector<BrokenRun> cases = {
      {"another level to play",
       30,
       "--frames 120",
       {"the level template \"MapsNew/Map1\" could not be built; it is skipped",
        "Skystairs: 1 level template could not be built"}},
      // Once the run played an empty level until its 900 s limit and exited 0.
      {"nothing else to play",
       1,
       "",
       {"the level template \"MapsNew/Map1\" could not be built; the level is empty",
        "Skystairs: 1 level template could not be built"}},
  };
  for (const BrokenRun& c : cases) {
    SCOPED_TRACE(c.what);
    AssetsCopy assets(c.commonLevels);
    assets.Edit("MapsNew/Map1.json", [](Json& level) { level["components"].push_back({{"type", "Podum"}}); });
    sky::test::TemporaryFolder data, config;
    // The first piece is made a std::string because two plain character pointers cannot be added.
    RunResult r = RunGame(std::string("--headless ") + c.limit + " --assets " + assets.path() +
                          " --data-dir " + data.path().string() + " --config-dir " + config.path().string());
    // Skipping the level keeps the game going, but the exit code must still tell a calling script
    // that something was broken.
    EXPECT_EQ(r.exitCode, 1) << r.output;
    for (const std::string& line : c.lines)
      EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    // Tells a run that gave up at once from one that sat in an empty level until the time limit.
    EXPECT_EQ(r.output.find("unfinished after 900"), std::string::npos) << r.output;
  }
}

}  // namespace

}  // namespace sky::test
