// skystairs-leveltool: builds the level templates from their short descriptions and checks written ones.
// See LevelToolCommands.h for the commands.
#include <iostream>
#include <string>
#include <vector>

#include "tools/leveltool/LevelToolCommands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return sky::leveltool::RunLevelTool(args, std::cout, std::cerr);
}
