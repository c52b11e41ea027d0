#pragma once
// Runs the real game binary as a player or CI would, and gives back what it printed and how it ended.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace sky::test {

struct RunResult {
  int exitCode = -1;
  std::string output;  // standard output and standard error, interleaved
};

// `environment`: "NAME=value " assignments put before the command.
inline RunResult RunGame(const std::string& arguments, const std::string& environment = "") {
  const std::string command = environment + std::string(SKYSTAIRS_BINARY) + " " + arguments + " 2>&1";
  RunResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer{};
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    result.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace sky::test
