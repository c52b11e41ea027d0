#include "tools/includecheck/IncludeGraph.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace sky::includecheck {
namespace {

// A source file larger than this is not one of ours; a tree with more files is not the one we mean.
constexpr std::uintmax_t MAX_SOURCE_BYTES = 8u << 20;
constexpr size_t MAX_SOURCE_FILES = 100000;

bool IsSourceFile(const std::filesystem::path& path) {
  static constexpr const char* EXTENSIONS[] = {".h", ".hpp", ".inl", ".cpp", ".cc"};
  const std::string extension = path.extension().string();
  return std::any_of(std::begin(EXTENSIONS), std::end(EXTENSIONS),
                     [&](const char* known) { return extension == known; });
}

// `#include "path"` with any blanks around the hash; nothing else on the line matters.
bool ParseQuotedInclude(const std::string& line, std::string& included) {
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
      ++i;
  };
  skipBlanks();
  if (i >= line.size() || line[i] != '#') return false;
  ++i;
  skipBlanks();
  static constexpr std::string_view DIRECTIVE = "include";
  if (line.compare(i, DIRECTIVE.size(), DIRECTIVE) != 0) return false;
  i += DIRECTIVE.size();
  skipBlanks();
  if (i >= line.size() || line[i] != '"') return false;
  const size_t close = line.find('"', i + 1);
  if (close == std::string::npos || close == i + 1) return false;
  included = line.substr(i + 1, close - i - 1);
  return true;
}

}  // namespace

std::string ModuleOf(const std::string& rootRelativePath) {
  const size_t first = rootRelativePath.find('/');
  if (first == std::string::npos) return rootRelativePath;
  const size_t second = rootRelativePath.find('/', first + 1);
  // Directly under the top folder: the file belongs to the top folder's own module.
  if (second == std::string::npos) return rootRelativePath.substr(0, first);
  return rootRelativePath.substr(0, second);
}

std::string TopFolderOf(const std::string& rootRelativePath) {
  return rootRelativePath.substr(0, rootRelativePath.find('/'));
}

std::vector<IncludeLine> ReadIncludes(const std::string& rootRelativePath, const std::string& text) {
  std::vector<IncludeLine> includes;
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  // A directive inside a block comment does not include anything; block comments that open and close on
  // one line, or end a line of code, are rare enough in our sources to be read this simply.
  bool inBlockComment = false;
  while (std::getline(lines, line)) {
    ++lineNumber;
    if (inBlockComment) {
      if (line.find("*/") != std::string::npos) inBlockComment = false;
      continue;
    }
    std::string included;
    if (ParseQuotedInclude(line, included)) {
      includes.push_back({rootRelativePath, lineNumber, included});
      continue;
    }
    const size_t open = line.find("/*");
    if (open != std::string::npos && line.find("*/", open + 2) == std::string::npos) inBlockComment = true;
  }
  return includes;
}

std::vector<IncludeLine> ScanIncludes(const std::filesystem::path& sourceRoot,
                                      const std::vector<std::string>& topFolders,
                                      std::vector<std::string>& problems) {
  std::vector<std::filesystem::path> files;
  for (const std::string& top : topFolders) {
    std::error_code error;
    const std::filesystem::path folder = sourceRoot / top;
    if (!std::filesystem::is_directory(folder, error)) continue;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
      if (!it->is_regular_file(error) || !IsSourceFile(it->path())) continue;
      if (files.size() >= MAX_SOURCE_FILES) {
        problems.push_back("more than " + std::to_string(MAX_SOURCE_FILES) + " source files under " +
                           sourceRoot.string() + "; is that the source root?");
        return {};
      }
      files.push_back(it->path());
    }
    if (error) problems.push_back("cannot read " + folder.string() + ": " + error.message());
  }
  std::sort(files.begin(), files.end());

  std::vector<IncludeLine> includes;
  for (const std::filesystem::path& file : files) {
    const std::string relative = file.lexically_relative(sourceRoot).generic_string();
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > MAX_SOURCE_BYTES) {
      problems.push_back(relative + ": " + (error ? error.message() : "larger than a source file can be"));
      continue;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
      problems.push_back(relative + ": cannot be read");
      continue;
    }
    std::vector<IncludeLine> found = ReadIncludes(relative, text);
    includes.insert(includes.end(), found.begin(), found.end());
  }
  return includes;
}

ModuleGraph BuildModuleGraph(const std::vector<IncludeLine>& includes) {
  ModuleGraph graph;
  for (const IncludeLine& include : includes) {
    const std::string from = ModuleOf(include.file);
    const std::string to = ModuleOf(include.included);
    auto& edges = graph[from];  // every scanned module is a node, even without edges
    if (from != to) edges.emplace(to, include);
  }
  return graph;
}

}  // namespace sky::includecheck
