#pragma once
// The include graph between module folders. A module folder is the first two components of a path under the
// source root ("engine/render", "Framework/Core", "game/Characters"); a file directly under a top folder
// belongs to the module named after that folder ("game/GameTypes.cpp" is module "game"). Only quoted
// includes count: they are root-relative ("engine/core/GameObject.h"), angle-bracket ones are libraries.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace sky::includecheck {

// One `#include "..."` line of a source file.
struct IncludeLine {
  std::string file;      // root-relative path of the including file
  int lineNumber = 0;    // 1-based
  std::string included;  // the quoted path, as written
};

// Module of a root-relative path: "engine/render/Mesh.h" → "engine/render", "game/Game.h" → "game".
[[nodiscard]] std::string ModuleOf(const std::string& rootRelativePath);

// Top folder of a root-relative path: "engine/render/Mesh.h" → "engine".
[[nodiscard]] std::string TopFolderOf(const std::string& rootRelativePath);

// The quoted includes of one file's text, in order.
[[nodiscard]] std::vector<IncludeLine> ReadIncludes(const std::string& rootRelativePath,
                                                    const std::string& text);

// Every quoted include of the sources (.h, .hpp, .inl, .cpp, .cc) under each of `topFolders` of `sourceRoot`,
// files in path order. A file above the size cap or a tree above the file cap is reported in `problems`.
[[nodiscard]] std::vector<IncludeLine> ScanIncludes(const std::filesystem::path& sourceRoot,
                                                    const std::vector<std::string>& topFolders,
                                                    std::vector<std::string>& problems);

// module → included module → the first include line that makes the edge. No edge from a module to itself.
using ModuleGraph = std::map<std::string, std::map<std::string, IncludeLine>>;

[[nodiscard]] ModuleGraph BuildModuleGraph(const std::vector<IncludeLine>& includes);

}  // namespace sky::includecheck
