#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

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

TEST(AppRunTest, HeadlessRunStopsAfterTheRequestedFrames) {
  std::string dataDir = testing::TempDir() + "skystairs-app-run";
  RunResult r = RunGame("--headless --frames 30 --data-dir " + dataDir);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("ran 30 frames headless"), std::string::npos) << r.output;
}

}  // namespace
