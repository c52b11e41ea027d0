/*
 * Turns the command line into one run of the include rules and reports the outcome as text and an
 * exit status. The arguments are checked in full before the disk is touched; then a single scan
 * yields the include lines that the module graph and both line rules work from. The scan and the
 * rules append to one list of problems, so a finding of one rule does not hide those of the next,
 * and the status depends on whether that list is empty.
 */
#include "tools/includecheck/IncludeCheckCommand.h"

#include <filesystem>
#include <sstream>

#include "tools/includecheck/IncludeGraph.h"
#include "tools/includecheck/IncludeRules.h"

namespace sky::includecheck {
namespace {

constexpr const char* USAGE =
    "usage: skystairs-includecheck [--root DIR] [--cycles FOLDER]... [--layers A,B,C]";

// Empty parts are dropped: "engine,,game" gives engine and game, and an empty text gives an empty
// list.
std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ','))
    if (!part.empty()) parts.push_back(part);
  return parts;
}

}  // namespace

int RunIncludeCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::filesystem::path root = ".";
  std::vector<std::string> layers{"engine", "Framework", "game"};
  std::vector<std::string> cycleFolders;
  bool cyclesGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Each flag needs a value, so a known flag in last place is refused like an unknown word. The
    // ++i below relies on this test to stay in range.
    if (i + 1 >= args.size() || (flag != "--root" && flag != "--cycles" && flag != "--layers")) {
      err << USAGE << "\n";
      return 2;
    }
    const std::string& value = args[++i];
    if (flag == "--root") {
      root = value;
    } else if (flag == "--cycles") {
      cyclesGiven = true;
      cycleFolders.push_back(value);
    } else {
      layers = SplitCommas(value);
    }
  }
  // Done after the loop so that the default follows --layers wherever it stands on the command
  // line.
  if (!cyclesGiven) cycleFolders = layers;
  for (const std::string& folder : cycleFolders) {
    if (folder.empty() || folder.find('/') != std::string::npos) {
      err << "--cycles takes a top folder such as engine, not \"" << folder << "\"\n";
      return 2;
    }
  }
  std::error_code error;
  if (!std::filesystem::is_directory(root, error)) {
    err << "no source root at " << root.string() << "\n";
    return 2;
  }

  std::vector<std::string> problems;
  const std::vector<IncludeLine> includes = ScanIncludes(root, layers, problems);
  const ModuleGraph graph = BuildModuleGraph(includes);
  for (const IncludeCycle& cycle : FindCycles(graph, cycleFolders))
    problems.push_back("include cycle: " + DescribeCycle(cycle));
  for (const IncludeLine& include : FindUpwardIncludes(includes, layers))
    problems.push_back("includes a layer above its own: " + DescribeInclude(include));
  for (const IncludeLine& include : FindUnresolvedIncludes(root, includes))
    problems.push_back("names no file under the source root (includes are root-relative): " +
                       DescribeInclude(include));

  for (const std::string& problem : problems)
    err << problem << "\n";
  if (!problems.empty()) {
    err << problems.size() << " include problem" << (problems.size() == 1 ? "" : "s") << "\n";
    return 1;
  }
  out << "includes: " << includes.size() << " lines in " << graph.size() << " modules; no cycle in";
  for (const std::string& folder : cycleFolders)
    out << " " << folder << "/";
  out << ", no include up a layer\n";
  return 0;
}

}  // namespace sky::includecheck
