/*
 * Applies the include rules to scanned include lines and words the findings. Cycles are found in
 * two steps: the module graph is split into groups whose members all reach one another, then a
 * breadth-first search picks one short cycle out of each group of two or more. The layer rule and
 * the file rule need no graph and test each include line by itself. Results are plain lists in a
 * stable order, which the Describe functions turn into text.
 */
#include "tools/includecheck/IncludeRules.h"

#include <algorithm>
#include <cassert>
#include <deque>
#include <functional>
#include <set>
#include <system_error>

namespace sky::includecheck {
namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

using Groups = std::vector<std::vector<std::string>>;

// Strongly connected modules: Tarjan, "Depth-first search and linear graph algorithms" (SIAM J. Comput.,
// 1972). The recursion is as deep as the longest include chain, which the module count bounds.
Groups StronglyConnectedModules(const ModuleGraph& graph,
                                const std::function<bool(const std::string&)>& keep) {
  // An index of -1 means not visited yet. lowLink is the smallest index found so far that the
  // module can get back to among those still on the stack.
  struct Mark {
    int index = -1, lowLink = 0;
    bool onStack = false;
  };
  std::map<std::string, Mark> marks;
  std::vector<std::string> stack;
  Groups groups;
  int nextIndex = 0;

  std::function<void(const std::string&)> visit = [&](const std::string& module) {
    Mark& mark = marks[module];
    mark.index = mark.lowLink = nextIndex++;
    mark.onStack = true;
    stack.push_back(module);
    // Looked up with find, since a module may be an include target without being a node of the
    // graph.
    if (auto edges = graph.find(module); edges != graph.end()) {
      for (const auto& [target, line] : edges->second) {
        if (!keep(target)) continue;
        if (marks[target].index < 0) {
          visit(target);
          marks[module].lowLink = std::min(marks[module].lowLink, marks[target].lowLink);
        } else if (marks[target].onStack) {
          // A visited target that has left the stack belongs to a finished group and must not
          // lower this mark, or separate groups would run together.
          marks[module].lowLink = std::min(marks[module].lowLink, marks[target].index);
        }
      }
    }
    // Only the first visited module of a group keeps lowLink equal to index, and the group is then
    // everything from it to the top of the stack. For a -> b -> a, a gets index 0 and b index 1;
    // b's lowLink drops to 0, so b returns here, and a then pops both.
    if (marks[module].lowLink != marks[module].index) return;
    std::vector<std::string> group;
    std::string member;
    do {
      assert(!stack.empty());
      member = stack.back();
      stack.pop_back();
      marks[member].onStack = false;
      group.push_back(member);
    } while (member != module);
    // Makes front() the first name in order, which FindCycles takes as the start of the reported
    // cycle.
    std::sort(group.begin(), group.end());
    groups.push_back(std::move(group));
  };

  for (const auto& [module, edges] : graph)
    if (keep(module) && marks[module].index < 0) visit(module);
  return groups;
}

// The shortest way from `start` back to itself inside `group` (breadth first, so the report is short).
IncludeCycle ShortestCycleThrough(const ModuleGraph& graph, const std::vector<std::string>& group,
                                  const std::string& start) {
  const std::set<std::string> members(group.begin(), group.end());
  // Doubles as the visited set. The start is entered only when the cycle closes, so its entry
  // names the last module before the return.
  std::map<std::string, std::string> cameFrom;
  std::deque<std::string> queue{start};
  bool closed = false;
  while (!queue.empty() && !closed) {
    const std::string module = queue.front();
    queue.pop_front();
    // at() throws for a module without a node; the keep filter in FindCycles ensures that each
    // group member has one.
    for (const auto& [target, line] : graph.at(module)) {
      if (!members.contains(target)) continue;
      if (target == start) {
        cameFrom[start] = module;
        closed = true;
        break;
      }
      if (cameFrom.contains(target)) continue;
      cameFrom[target] = module;
      queue.push_back(target);
    }
  }
  assert(closed && "a group of strongly connected modules always leads back to each member");

  // Follows cameFrom from the end to the start. For a -> b -> c -> a this collects a, c, b, a, and
  // the reversed copy below reads a, b, c, a.
  std::vector<std::string> backwards{start};
  for (std::string module = cameFrom.at(start); module != start; module = cameFrom.at(module)) {
    assert(backwards.size() <= group.size());
    backwards.push_back(module);
  }
  backwards.push_back(start);
  IncludeCycle cycle;
  cycle.group = group;
  cycle.modules.assign(backwards.rbegin(), backwards.rend());
  for (size_t i = 0; i + 1 < cycle.modules.size(); ++i)
    cycle.edges.push_back(graph.at(cycle.modules[i]).at(cycle.modules[i + 1]));
  return cycle;
}

}  // namespace

std::vector<IncludeCycle> FindCycles(const ModuleGraph& graph,
                                     const std::vector<std::string>& checkedTopFolders) {
  auto checked = [&](const std::string& module) { return Contains(checkedTopFolders, TopFolderOf(module)); };
  // Modules that are only included, never scanned, have no node of their own; they cannot close a cycle.
  auto keep = [&](const std::string& module) { return checked(module) && graph.contains(module); };
  Groups groups = StronglyConnectedModules(graph, keep);
  // The groups come out in the order the search finishes them; sorting puts the report in name
  // order.
  std::sort(groups.begin(), groups.end());
  std::vector<IncludeCycle> cycles;
  // A group of one is no cycle, because BuildModuleGraph makes no edge from a module to itself.
  for (const auto& group : groups)
    if (group.size() > 1) cycles.push_back(ShortestCycleThrough(graph, group, group.front()));
  return cycles;
}

std::vector<IncludeLine> FindUpwardIncludes(const std::vector<IncludeLine>& includes,
                                            const std::vector<std::string>& layers) {
  auto layerOf = [&](const std::string& top) -> std::ptrdiff_t {
    auto it = std::find(layers.begin(), layers.end(), top);
    return it == layers.end() ? -1 : it - layers.begin();
  };
  std::vector<IncludeLine> upward;
  for (const IncludeLine& include : includes) {
    const std::ptrdiff_t from = layerOf(TopFolderOf(include.file));
    // Files outside the layers may include from any layer, so they are passed over.
    if (from < 0) continue;
    // A path without a folder is not root-relative; FindUnresolvedIncludes speaks of it.
    if (include.included.find('/') == std::string::npos) continue;
    const std::ptrdiff_t to = layerOf(TopFolderOf(include.included));
    // With engine, Framework, game as 0, 1, 2, an include from Framework to game (2 > 1) is
    // reported and one from game to engine passes. A target outside the layers has -1 and is
    // reported too.
    if (to < 0 || to > from) upward.push_back(include);
  }
  return upward;
}

std::vector<IncludeLine> FindUnresolvedIncludes(const std::filesystem::path& sourceRoot,
                                                const std::vector<IncludeLine>& includes) {
  std::vector<IncludeLine> unresolved;
  for (const IncludeLine& include : includes) {
    std::error_code error;
    // With an error code the call returns false instead of throwing, so a path that cannot be
    // examined is listed as unresolved.
    if (!std::filesystem::is_regular_file(sourceRoot / include.included, error))
      unresolved.push_back(include);
  }
  return unresolved;
}

std::string DescribeInclude(const IncludeLine& include) {
  return include.file + ":" + std::to_string(include.lineNumber) + ": #include \"" + include.included + "\"";
}

std::string DescribeCycle(const IncludeCycle& cycle) {
  std::string text;
  for (size_t i = 0; i < cycle.modules.size(); ++i)
    text += (i == 0 ? "" : " -> ") + cycle.modules[i];
  for (const IncludeLine& edge : cycle.edges)
    text += "\n  " + DescribeInclude(edge);
  // modules repeats its first entry, so a cycle of two has three. A group of two gives 3 > 3 and
  // adds nothing; a group of three around the same cycle gives 4 > 3 and is listed.
  if (cycle.group.size() + 1 > cycle.modules.size()) {
    text += "\n  tangled with it (each reaches every other):";
    for (const std::string& module : cycle.group)
      text += " " + module;
  }
  return text;
}

}  // namespace sky::includecheck
