#pragma once
// skystairs-includecheck [--root DIR] [--cycles FOLDER]... [--layers A,B,C]
// Scans the layers' sources under DIR (default: the current folder), checks the include rules
// (IncludeRules.h) and prints every problem. The cycle rule covers the top folders given with --cycles
// (default: every layer). Exit status 0 when the rules hold, 1 on a problem, 2 on a bad command line.
#include <ostream>
#include <string>
#include <vector>

namespace sky::includecheck {

[[nodiscard]] int RunIncludeCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace sky::includecheck
