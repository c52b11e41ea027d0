/*
 * Runs the level tool's commands and turns their results into exit statuses. RunLevelTool splits
 * the arguments into options and files, then hands them to Build, BuildAll or Check. Both builds
 * take the same path: BuildTemplateText reads, parses and lays out a description and gives the
 * template's text, and WriteChecked saves that text and checks the saved file. Problems in a
 * description or template are printed to `out`, while usage errors and failures to create, list or
 * write files go to `err`.
 */
#include "tools/leveltool/LevelToolCommands.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/BoundedFile.h"
#include "tools/leveltool/LevelCheck.h"
#include "tools/leveltool/LevelDescription.h"
#include "tools/leveltool/LevelLayout.h"
#include "tools/leveltool/LevelTemplateWriter.h"

namespace sky::leveltool {
namespace {

namespace fs = std::filesystem;

constexpr const char* USAGE =
    "usage: skystairs-leveltool build [--assets <folder>] <description.level> <template.json>\n"
    "       skystairs-leveltool build-all [--assets <folder>] [<levels folder> [<templates folder> "
    "[<bonus templates folder>]]]\n"
    "       skystairs-leveltool check [--assets <folder>] <template.json>...\n";

// Descriptions are a few kilobytes; anything this large is not one.
constexpr std::uintmax_t MAX_DESCRIPTION_BYTES = 1 << 20;

bool ReadText(const std::string& file, std::string& out, std::vector<std::string>& errors) {
  sky::FileReadResult read = sky::ReadBoundedFile(file, MAX_DESCRIPTION_BYTES, out);
  if (read.status == sky::FileReadStatus::TOO_LARGE) {
    errors.push_back(file + ": is larger than a level description can be");
    return false;
  }
  if (!read.Ok()) {
    errors.push_back(file + ": cannot be read (" + read.problem + ")");
    return false;
  }
  return true;
}

// Replaces the file only once the new text is complete on disk.
bool WriteText(const std::string& file, const std::string& text, std::string& problem) {
  fs::path target(file);
  fs::path temporary = target;
  // The temporary stands beside its target, "Map7.json.tmp" for "Map7.json", so the rename stays
  // within one folder and need not cross file systems, where it would fail.
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Buffered text may reach the file only here, so the stream is tested after the flush; testing
    // it earlier could miss a full disk.
    out.flush();
    if (!out) {
      problem = file + ": cannot be written";
      return false;
    }
  }
  std::error_code error;
  fs::rename(temporary, target, error);
  if (error) {
    fs::remove(temporary, error);
    problem = file + ": cannot be written (" + error.message() + ")";
    return false;
  }
  return true;
}

struct Options {
  std::string assets;
  std::vector<std::string> files;
};

// args[0] is the command, so reading starts at 1. Options and files may be mixed in any order, and
// when --assets is repeated the last folder wins.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::ostream& err) {
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--assets") {
      if (i + 1 >= args.size()) {
        err << "--assets needs a folder\n" << USAGE;
        return false;
      }
      options.assets = args[++i];
    } else if (args[i].starts_with("--")) {
      err << "unknown option " << args[i] << "\n" << USAGE;
      return false;
    } else {
      options.files.push_back(args[i]);
    }
  }
  return true;
}

// Writes a built template and checks what was written.
int WriteChecked(const std::string& text, const std::string& output, const std::string& assets,
                 std::ostream& out, std::ostream& err) {
  std::string problem;
  if (!WriteText(output, text, problem)) {
    err << problem << "\n";
    return EXIT_PROBLEMS;
  }
  // Reads back the saved file instead of checking the text in memory. A template with problems
  // stays on disk; only the "wrote" line is withheld.
  std::vector<std::string> problems =
      CheckLevelFile(output, assets.empty() ? DefaultAssetsRoot(output) : assets);
  for (const std::string& line : problems)
    out << line << "\n";
  if (!problems.empty()) return EXIT_PROBLEMS;
  out << "wrote " << output << "\n";
  return 0;
}

// Returns EXIT_PROBLEMS whatever the list holds, so a caller can print and set its status in one
// statement.
int PrintErrors(const std::vector<std::string>& errors, std::ostream& out) {
  for (const std::string& error : errors)
    out << error << "\n";
  return EXIT_PROBLEMS;
}

int Build(const std::string& description, const std::string& output, const std::string& assets,
          std::ostream& out, std::ostream& err) {
  std::vector<std::string> errors;
  std::optional<std::string> text = BuildTemplateText(description, errors);
  if (!text) return PrintErrors(errors, out);
  return WriteChecked(*text, output, assets, out, err);
}

bool CreateFolder(const fs::path& folder, std::ostream& err) {
  std::error_code error;
  // create_directories returns false for a folder that already exists, so success is judged by the
  // error code alone.
  fs::create_directories(folder, error);
  if (error) err << folder.string() << ": cannot be created (" << error.message() << ")\n";
  return !error;
}

// Up to three folders are taken by position, and each one left out falls back to the source tree
// on its own. A wrong description is reported and the rest are still built, with `status`
// remembering the failure; a folder that cannot be created ends the run.
int BuildAll(const Options& options, std::ostream& out, std::ostream& err) {
  if (options.files.size() > 3) {
    err << USAGE;
    return EXIT_USAGE;
  }
  const std::string source = SKYSTAIRS_SOURCE_DIR;
  fs::path levels =
      options.files.size() > 0 ? fs::path(options.files[0]) : fs::path(source) / "tools/leveltool/levels";
  fs::path templates = options.files.size() > 1 ? fs::path(options.files[1])
                                                : fs::path(source) / "assets" / COMMON_TEMPLATE_FOLDER;
  fs::path bonusTemplates = options.files.size() > 2 ? fs::path(options.files[2])
                                                     : fs::path(source) / "assets" / BONUS_TEMPLATE_FOLDER;
  std::error_code error;
  std::vector<fs::path> descriptions;
  // When the folder cannot be opened the iterator starts at its end, so the loop is skipped and
  // `error` is tested after it.
  for (const fs::directory_entry& entry : fs::directory_iterator(levels, error))
    if (entry.is_regular_file() && entry.path().extension() == ".level") descriptions.push_back(entry.path());
  if (error) {
    err << levels.string() << ": cannot be listed (" << error.message() << ")\n";
    return EXIT_PROBLEMS;
  }
  if (descriptions.empty()) {
    err << levels.string() << ": holds no .level file\n";
    return EXIT_PROBLEMS;
  }
  // Directory order is unspecified; sorting makes the order of builds and messages the same from
  // run to run.
  std::sort(descriptions.begin(), descriptions.end());
  int status = 0;
  for (const fs::path& description : descriptions) {
    std::vector<std::string> errors;
    bool bonus = false;
    std::optional<std::string> text = BuildTemplateText(description.string(), errors, &bonus);
    if (!text) {
      status = PrintErrors(errors, out);
      continue;
    }
    const fs::path& folder = bonus ? bonusTemplates : templates;
    if (!CreateFolder(folder, err)) return EXIT_PROBLEMS;
    fs::path output = folder / description.stem();
    // Appended, not set with replace_extension, which would cut a name at its last dot:
    // "Map1.2.level" has the stem "Map1.2" and must give "Map1.2.json".
    output += ".json";
    if (WriteChecked(*text, output.string(), options.assets, out, err) != 0) status = EXIT_PROBLEMS;
  }
  return status;
}

int Check(const Options& options, std::ostream& out, std::ostream& err) {
  if (options.files.empty()) {
    err << USAGE;
    return EXIT_USAGE;
  }
  int status = 0;
  for (const std::string& file : options.files) {
    // The default root is worked out for each file, so one run can check templates from different
    // assets folders.
    std::vector<std::string> problems =
        CheckLevelFile(file, options.assets.empty() ? DefaultAssetsRoot(file) : options.assets);
    for (const std::string& line : problems)
      out << line << "\n";
    if (!problems.empty()) status = EXIT_PROBLEMS;
  }
  return status;
}

}  // namespace

// Each stage runs only if the one before it succeeded, and the failing stage has filled `errors`.
// The parser gets the bare file name, without its folders, to name the description by.
std::optional<std::string> BuildTemplateText(const std::string& descriptionFile,
                                             std::vector<std::string>& errors, bool* bonus) {
  std::string text;
  if (!ReadText(descriptionFile, text, errors)) return std::nullopt;
  std::optional<LevelDescription> description =
      ParseLevelDescription(text, fs::path(descriptionFile).filename().string(), errors);
  if (!description) return std::nullopt;
  // Set as soon as the description parses, so it may be filled even when the layout then fails and
  // no text is returned.
  if (bonus != nullptr) *bonus = description->bonus;
  std::optional<LevelLayout> layout = LayOutLevel(*description, errors);
  if (!layout) return std::nullopt;
  return LevelTemplateText(*layout);
}

// Parses the description but does not lay it out, so a description whose layout would fail still
// gets its folder.
std::optional<std::string> TemplateFolderOf(const std::string& descriptionFile,
                                            std::vector<std::string>& errors) {
  std::string text;
  if (!ReadText(descriptionFile, text, errors)) return std::nullopt;
  std::optional<LevelDescription> description =
      ParseLevelDescription(text, fs::path(descriptionFile).filename().string(), errors);
  if (!description) return std::nullopt;
  return description->bonus ? BONUS_TEMPLATE_FOLDER : COMMON_TEMPLATE_FOLDER;
}

// Walks up from the file's folder, so the nearest "assets" wins: for
// "/work/assets/MapsNew/Map1.json" it passes "MapsNew" and returns "/work/assets". The path is
// made absolute first, or a bare "Map1.json" would have no folders to climb.
std::string DefaultAssetsRoot(const std::string& file) {
  std::error_code error;
  fs::path path = fs::absolute(fs::path(file), error);
  if (!error) {
    for (fs::path folder = path.parent_path(); !folder.empty(); folder = folder.parent_path()) {
      if (folder.filename() == "assets") return folder.string();
      // The parent of a root path is that same root, so without this stop the loop would never
      // end.
      if (folder == folder.root_path()) break;
    }
  }
  return std::string(SKYSTAIRS_SOURCE_DIR) + "/assets";
}

// `args` starts at the command, without the program's name. Options are parsed before the command
// is looked at, so a bad option is reported even when the command is unknown too.
int RunLevelTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << USAGE;
    return EXIT_USAGE;
  }
  Options options;
  if (!ParseOptions(args, options, err)) return EXIT_USAGE;
  const std::string& command = args[0];
  if (command == "build") {
    if (options.files.size() != 2) {
      err << USAGE;
      return EXIT_USAGE;
    }
    return Build(options.files[0], options.files[1], options.assets, out, err);
  }
  if (command == "build-all") return BuildAll(options, out, err);
  if (command == "check") return Check(options, out, err);
  err << "unknown command " << command << "\n" << USAGE;
  return EXIT_USAGE;
}

}  // namespace sky::leveltool
