#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TestApp.h"

namespace {

struct RunResult {
  int exitCode = -1;
  std::string output;
};

// Runs the real binary, as a player or CI would.
RunResult RunGame(const std::string& arguments) {
  std::string command = std::string(SKYSTAIRS_BINARY) + " " + arguments + " 2>&1";
  RunResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer{};
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    result.output.append(buffer.data(), n);
  int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TEST(AppRunTest, BadFlagPrintsUsageAndExitsTwo) {
  RunResult r = RunGame("--frames many");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("usage: skystairs"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("--frames needs a whole number"), std::string::npos) << r.output;
}

std::vector<unsigned char> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AppRunTest, HeadlessRunStopsAfterTheRequestedFrames) {
  sky::test::TemporaryFolder data, config;
  RunResult r = RunGame("--headless --frames 30 --data-dir " + data.path().string() + " --config-dir " +
                        config.path().string());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("ran 30 frames headless"), std::string::npos) << r.output;
}

TEST(AppRunTest, AFirstRunStartsUpIntoTheGameSceneAndASecondRunReadsItsSavesBack) {
  sky::test::TemporaryFolder data, config;
  std::string folders = " --data-dir " + data.path().string() + " --config-dir " + config.path().string();
  RunResult first = RunGame("--headless --frames 120 --log-level info" + folders);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const char* inOrder[] = {"Loading step 1/", "Loading done", "switching to GameScene", "PreInit", "Init"};
  size_t at = 0;
  for (const char* line : inOrder) {
    size_t found = first.output.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << " missing or out of order in:\n" << first.output;
    at = found;
  }
  EXPECT_EQ(first.output.find("[error]"), std::string::npos) << first.output;
  using Bytes = std::vector<unsigned char>;
  EXPECT_EQ(ReadBytes(data.path() / "Saves" / "session.bin"), (Bytes{0, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(ReadBytes(data.path() / "Saves" / "retention.bin").size(), 4u + 8 + 8 + 4);
  EXPECT_TRUE(std::filesystem::exists(config.path() / "preferences.json"));

  RunResult second = RunGame("--headless --frames 120" + folders);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(ReadBytes(data.path() / "Saves" / "session.bin"), (Bytes{0, 0, 0, 0, 2, 0, 0, 0}));
  EXPECT_EQ(ReadBytes(data.path() / "Saves" / "session.bin1"), (Bytes{0, 0, 0, 0, 1, 0, 0, 0}));
}

TEST(AppRunTest, ABadConsoleCommandIsAWarningAndTheRunGoesOn) {
  sky::test::TemporaryFolder data, config;
  RunResult r = RunGame("--headless --frames 120 --cmd \"nosuch.command 3\" --data-dir " +
                        data.path().string() + " --config-dir " + config.path().string());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("[warning] Unknown console command \"nosuch.command\""), std::string::npos)
      << r.output;
}

TEST(AppRunTest, AReadOnlyDataFolderIsReportedAndTheGameRunsOn) {
  RunResult r =
      RunGame("--headless --frames 120 --data-dir /proc/skystairs-cannot-exist --config-dir /proc/nope");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("cannot be created"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("ran 120 frames headless"), std::string::npos) << r.output;
}

// The renderer's tier: --quality first, then the "RenderQuality" preference, then the driver.
TEST(AppRunTest, TheQualityFlagOverridesThePreferenceWhichOverridesTheDriver) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == 0) GTEST_SKIP() << "needs a display: the test script gives one";
  struct Case {
    std::string preference;  // empty: none stored
    std::string flags;
    std::string expected;
  };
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

}  // namespace
