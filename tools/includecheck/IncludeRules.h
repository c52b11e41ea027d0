#pragma once
// The two rules the include graph must keep:
//   - no cycle between the module folders of the top folders whose cycles are checked;
//   - layers include only themselves and layers below them (engine, then Framework, then game): engine/
//     includes nothing of Framework/ or game/, Framework/ nothing of game/. Folders outside the layers (app/,
//     tools/, tests/, bench/) stand above all of them, so no layer may include them.
// Also every quoted include must name a file under the source root: includes stay root-relative.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/includecheck/IncludeGraph.h"

namespace sky::includecheck {

// One include cycle: modules in order, the first repeated at the end, and the include line of each edge.
struct IncludeCycle {
  std::vector<std::string> modules;
  std::vector<IncludeLine> edges;  // edges[i] goes from modules[i] to modules[i + 1]
  std::vector<std::string> group;  // every module that reaches every other one, the cycle's among them
};

// Every cycle of strongly connected modules, one cycle per group (the shortest through its first module),
// over the modules whose top folder is in `checkedTopFolders`.
[[nodiscard]] std::vector<IncludeCycle> FindCycles(const ModuleGraph& graph,
                                                   const std::vector<std::string>& checkedTopFolders);

// Includes that reach from a layer up into a higher layer or into a folder outside the layers; `layers`
// lists the layers from the bottom up.
[[nodiscard]] std::vector<IncludeLine> FindUpwardIncludes(const std::vector<IncludeLine>& includes,
                                                          const std::vector<std::string>& layers);

// Quoted includes that name no file under the source root.
[[nodiscard]] std::vector<IncludeLine> FindUnresolvedIncludes(const std::filesystem::path& sourceRoot,
                                                              const std::vector<IncludeLine>& includes);

// "engine/data -> engine/tween -> engine/data", one indented include line per edge, and the whole group when
// more modules than the cycle's are tangled.
[[nodiscard]] std::string DescribeCycle(const IncludeCycle& cycle);

[[nodiscard]] std::string DescribeInclude(const IncludeLine& include);

}  // namespace sky::includecheck
