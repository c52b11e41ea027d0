/*
 * Starts the game through RunGame with a string of flags and judges the run from outside: by its
 * exit code, its printed text and the files it leaves. Tests that look at saves pass a pair of
 * temporary folders, and two runs share state when they are given the same pair. ReadBytes and
 * LastSavedInt turn save files into values to compare, and LevelLinesOf turns autoplay output into
 * records. Where a test has several runs, the earlier one prepares the saves that the later one
 * meets, so their order matters.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include "app/DataFolderLock.h"
#include "tests/app/RunGame.h"
#include "tests/support/TestApp.h"

namespace sky::test {

namespace {

TEST(AppRunTest, BadFlagPrintsUsageAndExitsTwo) {
  RunResult r = RunGame("--frames many");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("usage: skystairs"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("--frames needs a whole number"), std::string::npos) << r.output;
}

// A file that is missing or cannot be opened gives an empty vector and no error. A comparison with
// expected bytes then fails as it should, but two reads of a missing file compare equal.
std::vector<unsigned char> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The braces pick the range constructor, because iterators cannot convert to unsigned char
  // elements.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AppRunTest, HeadlessRunStopsAfterTheRequestedFrames) {
  sky::test::TemporaryFolder data, config;
  RunResult r = RunGame("--headless --frames 30 --data-dir " + data.path().string() + " --config-dir " +
                        config.path().string());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("ran 30 frames headless"), std::string::npos) << r.output;
}

// Both runs get the same folders string, so the second one meets the files that the first one
// wrote.
TEST(AppRunTest, AFirstRunStartsUpIntoTheGameSceneAndASecondRunReadsItsSavesBack) {
  sky::test::TemporaryFolder data, config;
  std::string folders = " --data-dir " + data.path().string() + " --config-dir " + config.path().string();
  RunResult first = RunGame("--headless --frames 120 --log-level info" + folders);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const char* inOrder[] = {"Loading step 1/", "Loading done", "switching to GameScene", "PreInit", "Init"};
  // Each search starts at the previous match, so a text printed only before that point counts as
  // missing. A missing text ends the test, because the later searches would have no place to start
  // from.
  size_t at = 0;
  for (const char* line : inOrder) {
    size_t found = first.output.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << " missing or out of order in:\n" << first.output;
    at = found;
  }
  EXPECT_EQ(first.output.find("[error]"), std::string::npos) << first.output;
  using Bytes = std::vector<unsigned char>;
  // Two little-endian 32-bit numbers: version 0, then 1. The second run below must turn that 1
  // into 2, which it can do only by reading this file back.
  EXPECT_EQ(ReadBytes(data.path() / "Saves" / "session.bin"), (Bytes{0, 0, 0, 0, 1, 0, 0, 0}));
  // Only the length is compared: 4 + 8 + 8 + 4 = 24 bytes, the first four being the version.
  EXPECT_EQ(ReadBytes(data.path() / "Saves" / "retention.bin").size(), 4u + 8 + 8 + 4);
  EXPECT_TRUE(std::filesystem::exists(config.path() / "preferences.json"));

  RunResult second = RunGame("--headless --frames 120" + folders);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(ReadBytes(data.path() / "Saves" / "session.bin"), (Bytes{0, 0, 0, 0, 2, 0, 0, 0}));
  // The bytes from before the latest save are kept under the same name with a 1 added, so after
  // the second run the 1 is here and the 2 is in session.bin.
  EXPECT_EQ(ReadBytes(data.path() / "Saves" / "session.bin1"), (Bytes{0, 0, 0, 0, 1, 0, 0, 0}));
}

// The headless demo and any headless run not told where to keep its data use throwaway folders: a player's
// saves and preferences (here the XDG folders of a made-up home) stay as they were, and nothing is left
// behind.
TEST(AppRunTest, AHeadlessRunWithoutFoldersNeverTouchesThePlayersData) {
  sky::test::TemporaryFolder home, scratch;
  const std::filesystem::path saves = home.path() / "data" / "skystairs" / "Saves";
  std::filesystem::create_directories(saves);
  const std::vector<unsigned char> progress = {0, 0, 0, 0, 3, 0, 0, 0};
  // The stream is a temporary that is destroyed at the end of this statement, so the bytes are
  // flushed and the file is closed before the game starts.
  std::ofstream(saves / "progress.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(progress.data()), static_cast<std::streamsize>(progress.size()));
  // The assignments are separated by spaces, and the last space keeps them apart from what
  // follows. TMPDIR points at a folder of the test's own, so that whatever the run leaves among
  // temporary files can be counted.
  const std::string environment = "XDG_DATA_HOME=" + (home.path() / "data").string() +
                                  " XDG_CONFIG_HOME=" + (home.path() / "config").string() +
                                  " TMPDIR=" + scratch.path().string() + " ";
  // The win gives the run progress to save. Without it an untouched progress.bin would prove
  // little.
  RunResult r = RunGame("--headless --frames 300 --cmd progression.win", environment);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(ReadBytes(saves / "progress.bin"), progress);
  // The empty braces make a default directory_iterator, which is the end iterator, so the distance
  // is the number of entries. The one entry is the progress.bin written above.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(saves), {}), 1) << "nothing else was saved";
  // The test only names this folder in the environment and does not create it, so its presence
  // would mean that the run wrote there.
  EXPECT_FALSE(std::filesystem::exists(home.path() / "config")) << "no preferences were written";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 0)
      << "the throwaway folders are removed";
}

TEST(AppRunTest, ABadConsoleCommandIsAWarningAndTheRunGoesOn) {
  sky::test::TemporaryFolder data, config;
  // The inner quotes keep the command and its argument together as one value of --cmd. The warning
  // names the command alone, without the 3.
  RunResult r = RunGame("--headless --frames 120 --cmd \"nosuch.command 3\" --data-dir " +
                        data.path().string() + " --config-dir " + config.path().string());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("[warning] Unknown console command \"nosuch.command\""), std::string::npos)
      << r.output;
}

// Command output reaches standard output at the default log level; the log keeps its "[level] message" form.
TEST(AppRunTest, ConsoleOutputIsPrintedAndAnUnknownCommandSaysSo) {
  sky::test::TemporaryFolder data, config;
  const std::string folders =
      " --data-dir " + data.path().string() + " --config-dir " + config.path().string();
  RunResult r =
      RunGame("--headless --frames 120 --cmd console.list --cmd ui.list --cmd nosuch.command" + folders);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The newlines on both sides ask for a whole line: a "[info] " prefix would break the match, and
  // the WinMenu inside BonusWinMenu cannot stand in for the line WinMenu.
  for (const char* line : {"\nconsole.list - Lists every console command\n", "\nWinMenu\n",
                           "\nBonusWinMenu\n", "\nWaitOverlay\n", "\nunknown command\n"})
    EXPECT_NE(r.output.find(line), std::string::npos) << line << " in " << r.output;
}

TEST(AppRunTest, AReadOnlyDataFolderIsReportedAndTheGameRunsOn) {
  // The kernel refuses new folders under /proc even to root, so this works whatever user runs the
  // tests, where a folder with its write permission removed would not stop root.
  RunResult r =
      RunGame("--headless --frames 120 --data-dir /proc/skystairs-cannot-exist --config-dir /proc/nope");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("cannot be created"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("ran 120 frames headless"), std::string::npos) << r.output;
}

// The result starts with a space so that it can be added straight after other flags. Both folders
// must stay alive until the last run that uses them has ended.
std::string Folders(const sky::test::TemporaryFolder& data, const sky::test::TemporaryFolder& config) {
  return " --data-dir " + data.path().string() + " --config-dir " + config.path().string();
}

// The first run makes a real save to compare with, and the second tries both outcomes on the same
// folders. A fresh folder would not show whether existing progress is kept.
TEST(AppRunTest, ALevelOverrideNeverWritesTheSavedProgressWinOrLose) {
  sky::test::TemporaryFolder data, config;
  const auto progress = data.path() / "Saves" / "progress.bin";
  // Without the override a console win moves the saved progress on: the commands do act.
  RunResult won = RunGame("--headless --frames 300 --cmd progression.win" + Folders(data, config));
  ASSERT_EQ(won.exitCode, 0) << won.output;
  const std::vector<unsigned char> before = ReadBytes(progress);
  // May be empty if no backup exists yet; the later comparison then checks that none has appeared.
  const std::vector<unsigned char> backupBefore = ReadBytes(progress.string() + "1");
  // Four little-endian numbers: 0, 2, 0 and 1. This is an assertion because the rest of the test
  // means nothing unless the console win really reached the file.
  ASSERT_EQ(before, (std::vector<unsigned char>{0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));

  RunResult overridden =
      RunGame("--headless --frames 300 --level 7 --cmd progression.win --cmd progression.fail" +
              Folders(data, config));
  ASSERT_EQ(overridden.exitCode, 0) << overridden.output;
  EXPECT_EQ(ReadBytes(progress), before);
  // The backup can give away a save that wrote identical bytes: progress.bin would look the same,
  // but its old content would have moved here.
  EXPECT_EQ(ReadBytes(progress.string() + "1"), backupBefore);
}

TEST(AppRunTest, ASecondGameOnTheSameDataFolderSaysSoAndExits) {
  sky::test::TemporaryFolder data, config;
  // The test itself plays the first game by holding the lock while the second one runs.
  sky::DataFolderLock held;
  std::string problem;
  ASSERT_EQ(held.Acquire(data.path().string(), problem), sky::DataFolderLock::Outcome::HELD) << problem;
  RunResult second = RunGame("--headless --frames 30" + Folders(data, config));
  EXPECT_EQ(second.exitCode, 1) << second.output;
  EXPECT_NE(second.output.find("is in use by another running Skystairs"), std::string::npos) << second.output;
  // The lock has to be taken before the saves are opened; a run that prepared its folders first
  // would leave Saves behind.
  EXPECT_FALSE(std::filesystem::exists(data.path() / "Saves")) << "nothing was read or written";

  // A second lock object is refused within one process too, not only between processes. The same
  // object then gets the lock once the holder lets go, so a refused Acquire does not spoil it for
  // another try.
  sky::DataFolderLock other;
  EXPECT_EQ(other.Acquire(data.path().string(), problem), sky::DataFolderLock::Outcome::IN_USE);
  held.Release();
  EXPECT_EQ(other.Acquire(data.path().string(), problem), sky::DataFolderLock::Outcome::HELD) << problem;
}

TEST(AppRunTest, StartUpCleansLeftoverTemporariesAndIsNotStoppedByAFifo) {
  sky::test::TemporaryFolder data, config;
  std::filesystem::create_directories(data.path() / "Saves");
  std::filesystem::create_directories(data.path() / "Analytics");
  const auto leftover = data.path() / "Saves" / ".progress.bin.tmp999999999-4";
  std::ofstream(leftover) << "half a save";
  // Asserted, because without the two FIFOs the run could not hang and the test would pass for
  // nothing.
  ASSERT_EQ(::mkfifo((data.path() / "Analytics" / "events.jsonl").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((data.path() / "Saves" / "session.bin").c_str(), 0600), 0);
  // A FIFO opened for reading or writing would wait for a peer for ever; the run must end on its own.
  RunResult r = RunGame("--headless --frames 60" + Folders(data, config));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("ran 60 frames headless"), std::string::npos) << r.output;
  EXPECT_FALSE(std::filesystem::exists(leftover));
  // The FIFO had this very name, so a regular file here shows that the save replaced the entry and
  // did not write into it.
  EXPECT_TRUE(std::filesystem::is_regular_file(data.path() / "Saves" / "session.bin")) << "written anew";
}

// The renderer's tier: --quality first, then the "RenderQuality" preference, then the driver.
TEST(AppRunTest, TheQualityFlagOverridesThePreferenceWhichOverridesTheDriver) {
  const char* display = std::getenv("DISPLAY");
  // These runs open a real window, as --headless is absent; an unset and an empty DISPLAY both
  // mean there is none.
  if (display == nullptr || *display == 0) GTEST_SKIP() << "needs a display: the test script gives one";
  struct Case {
    std::string preference;  // empty: none stored
    std::string flags;
    std::string expected;
  };
  // The first two rows ask for opposite tiers, so whichever one the driver would choose, one row
  // shows the preference winning over it. The next two set flag and preference against each other,
  // and the last expects a complaint about a value that is neither tier.
  const Case cases[] = {
      {"high", "", "Rendering at the high quality tier"},
      {"low", "", "Rendering at the low quality tier"},
      {"high", "--quality low", "Rendering at the low quality tier"},
      {"low", "--quality high", "Rendering at the high quality tier"},
      {"ultra", "", "Preference RenderQuality \"ultra\" is neither low nor high"},
  };
  for (const Case& c : cases) {
    sky::test::TemporaryFolder data, config;
    std::ofstream(config.path() / "preferences.json") << "{\"RenderQuality\": \"" << c.preference << "\"}\n";
    RunResult r = RunGame("--window 144x320 --frames 2 --log-level info " + c.flags + " --data-dir " +
                          data.path().string() + " --config-dir " + config.path().string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.preference << " " << c.flags << ":\n"
                                                            << r.output;
  }
}

// The last number a save file holds, little-endian after its version (gems.bin: version, gemCount).
int LastSavedInt(const std::filesystem::path& path) {
  // A missing file reads as no bytes and ends as -1, like a file too short for a version and one
  // number. For 250 gems the bytes are 0 0 0 0 250 0 0 0: the size is 8, at is 4 and the result is
  // 250.
  const std::vector<unsigned char> bytes = ReadBytes(path);
  if (bytes.size() < 8) return -1;
  const size_t at = bytes.size() - 4;
  // The shifts bind tighter than the bitwise or, so each byte is moved to its place before they
  // are joined.
  return int(bytes[at]) | int(bytes[at + 1]) << 8 | int(bytes[at + 2]) << 16 | int(bytes[at + 3]) << 24;
}

struct LevelLine {
  int number = 0;
  std::string type, result;
  // Time in whole tenths of a second, so that sums are exact and can be compared with the printed
  // totals as text.
  int tenths = 0;
  int gems = 0;
};

// Lines of another form, the totals line among them, are passed over without an error, so a caller
// has to check how many came back. "Autoplay level 3 common: won in 12.4 s, -5 gems" becomes
// number 3, common, won, 124 tenths and -5 gems.
std::vector<LevelLine> LevelLinesOf(const std::string& output) {
  static const std::regex line(
      R"(^Autoplay level (\d+) (common|bonus|challenge): (won|failed|unfinished) in (\d+)\.(\d) s, (-?\d+) gems$)");
  std::vector<LevelLine> lines;
  std::istringstream in(output);
  for (std::string text; std::getline(in, text);) {
    std::smatch m;
    if (!std::regex_match(text, m, line)) continue;
    lines.push_back({std::stoi(m[1]), m[2], m[3], std::stoi(m[4]) * 10 + std::stoi(m[5]), std::stoi(m[6])});
  }
  return lines;
}

// Ten levels in a row through the menus, in a data folder that already holds 250 gems: a line per level in
// the order of the level sequence (a common level's number goes up after a win and stays after a fail; a
// bonus level only where the sequence puts one), totals that add up the lines, and every gem the lines
// count in the saved total.
TEST(AppRunTest, AutoplayPlaysTenLevelsThroughTheMenusAndAccountsForEveryGem) {
  sky::test::TemporaryFolder data, config;
  RunResult setUp =
      RunGame("--headless --frames 120 --cmd \"progression.setgems 250\"" + Folders(data, config));
  ASSERT_EQ(setUp.exitCode, 0) << setUp.output;
  ASSERT_EQ(LastSavedInt(data.path() / "Saves" / "gems.bin"), 250);

  RunResult r = RunGame("--headless --autoplay --levels 10 --seed 11" + Folders(data, config));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<LevelLine> lines = LevelLinesOf(r.output);
  ASSERT_EQ(lines.size(), 10u) << r.output;

  // The spacing of bonus levels is read from the committed config, so tuning it there does not
  // break this test. A key that is absent counts as 0, and with no bonus templates a bonus line is
  // a failure.
  std::ifstream configFile(std::filesystem::path(SKYSTAIRS_SOURCE_DIR) /
                           "assets/Configs/ProgressionConfig.json");
  const nlohmann::json progression = nlohmann::json::parse(configFile);
  const int bonusTemplates = progression.value("bonusLevelCount", 0);
  const int minWinsPerBonus = progression.value("minLevelsPerBonus", 0);
  const int maxWinsPerBonus = progression.value("maxLevelsPerBonus", 0);

  // Both sequences start at 1 because the run before this one only set the gems.
  int expectedCommon = 1, expectedBonus = 1;
  int commonWinsSinceBonus = 0;
  bool lastFailed = false;
  int won = 0, failed = 0;
  for (const LevelLine& line : lines) {
    // Must come before the count below, which takes whatever is not won as failed.
    ASSERT_NE(line.result, "unfinished") << r.output;
    (line.result == "won" ? won : failed)++;
    if (line.type == "bonus") {
      EXPECT_GT(bonusTemplates, 0) << "a bonus level without bonus templates:\n" << r.output;
      EXPECT_GE(commonWinsSinceBonus, minWinsPerBonus) << r.output;
      EXPECT_FALSE(lastFailed) << "a bonus level never follows a failed one:\n" << r.output;
      EXPECT_EQ(line.number, expectedBonus) << r.output;
      // A failed bonus level changes neither counter: its number stays due and the wins collected
      // so far still count.
      if (line.result == "won") {
        ++expectedBonus;
        commonWinsSinceBonus = 0;
      }
    } else {
      ASSERT_EQ(line.type, "common") << r.output;
      EXPECT_EQ(line.number, expectedCommon) << r.output;
      // Once enough wins are in, the next level after a win is the bonus one.
      if (bonusTemplates > 0 && !lastFailed) {
        EXPECT_LE(commonWinsSinceBonus, maxWinsPerBonus) << r.output;
      }
      if (line.result == "won") {
        ++expectedCommon;
        ++commonWinsSinceBonus;
      }
    }
    // Holds for the next line only. After a fail no bonus level may follow and the upper limit on
    // wins is not applied.
    lastFailed = line.result == "failed";
  }

  const int tenths = std::accumulate(lines.begin(), lines.end(), 0,
                                     [](int sum, const LevelLine& line) { return sum + line.tenths; });
  const int gems = std::accumulate(lines.begin(), lines.end(), 0,
                                   [](int sum, const LevelLine& line) { return sum + line.gems; });
  // The whole line is rebuilt from the parsed lines: 1234 tenths print as 123.4. The newline in
  // front ties it to the start of a line.
  std::ostringstream totals;
  totals << "\nAutoplay: 10 levels, " << won << " won, " << failed << " failed, " << tenths / 10 << "."
         << tenths % 10 << " s, " << gems << " gems\n";
  EXPECT_NE(r.output.find(totals.str()), std::string::npos) << totals.str() << "in:\n" << r.output;
  // The saved total must equal the starting 250 plus the printed gems, so gems given or taken
  // without being printed would show up here.
  EXPECT_EQ(LastSavedInt(data.path() / "Saves" / "gems.bin"), 250 + gems);
}

// A run that cannot go on (a screen left up over everything takes every tap) ends on its own: the level is
// printed unfinished, the totals say so, and the run fails.
TEST(AppRunTest, AutoplayThatCannotGoOnSaysWhyAndExitsOne) {
  sky::test::TemporaryFolder data, config;
  RunResult r = RunGame("--headless --autoplay --levels 3 --seed 11 --cmd \"ui.show WaitOverlay\"" +
                        Folders(data, config));
  EXPECT_EQ(r.exitCode, 1) << r.output;
  const std::vector<LevelLine> lines = LevelLinesOf(r.output);
  // Three levels were asked for, but a stuck run gives up on the first and does not try the
  // others.
  ASSERT_EQ(lines.size(), 1u) << r.output;
  EXPECT_EQ(lines[0].result, "unfinished");
  // The text stops after the last comma because the time and the gems that follow are not fixed by
  // this test.
  EXPECT_NE(r.output.find("\nAutoplay: 1 level, 0 won, 0 failed, 1 unfinished, "), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("[error] Autoplay: stuck for 120 s (screens up: "), std::string::npos) << r.output;
}

// Without --levels the run ends at the first outcome and prints that level's line alone.
TEST(AppRunTest, AutoplayWithoutALevelCountStopsAtTheFirstOutcome) {
  sky::test::TemporaryFolder data, config;
  RunResult r = RunGame("--headless --autoplay --seed 11" + Folders(data, config));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<LevelLine> lines = LevelLinesOf(r.output);
  ASSERT_EQ(lines.size(), 1u) << r.output;
  EXPECT_EQ(lines[0].number, 1);
  // Winning and losing are both accepted; what matters is that the level reached an outcome.
  EXPECT_NE(lines[0].result, "unfinished") << r.output;
  // The colon makes the difference: a level line starts with "Autoplay level", so only the totals
  // line can match.
  EXPECT_EQ(r.output.find("Autoplay: "), std::string::npos) << "no totals for a single level:\n" << r.output;
}

}  // namespace

}  // namespace sky::test
