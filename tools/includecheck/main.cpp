// skystairs-includecheck: fails on an include cycle between module folders or an include that reaches up a
// layer. See IncludeCheckCommand.h for the command line.
#include <iostream>
#include <string>
#include <vector>

#include "tools/includecheck/IncludeCheckCommand.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return sky::includecheck::RunIncludeCheck(args, std::cout, std::cerr);
}
