#pragma once
// The command line of skystairs-leveltool:
//
//   skystairs-leveltool build <Map<N>.level> <Map<N>.json>   build one template from its description
//   skystairs-leveltool build-all [<levels> [<templates> [<bonus templates>]]]
//                                  every <levels>/*.level into <templates>/, bonus levels into
//                                  <bonus templates>/ (tools/leveltool/levels, assets/MapsNew, assets/Maps)
//   skystairs-leveltool check <template.json>...               check written templates
//
// build and check take `--assets <folder>`, where nested templates are read from (by default the "assets"
// folder above the file, else the source tree's). build checks what it wrote. Exit status: 0 when all is
// well, 1 when a description or a template has problems (each printed with its file and line or object
// path), 2 for a wrong command line.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sky::leveltool {

constexpr int EXIT_PROBLEMS = 1;
constexpr int EXIT_USAGE = 2;

// Where under the assets folder the templates of common and of bonus levels live.
constexpr const char* COMMON_TEMPLATE_FOLDER = "MapsNew";
constexpr const char* BONUS_TEMPLATE_FOLDER = "Maps";

[[nodiscard]] int RunLevelTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The template text for a description file; nothing (and `errors` filled) when the description is wrong.
// `bonus`, when given, learns whether the description is of a bonus level.
[[nodiscard]] std::optional<std::string> BuildTemplateText(const std::string& descriptionFile,
                                                           std::vector<std::string>& errors,
                                                           bool* bonus = nullptr);

// The template folder (COMMON_TEMPLATE_FOLDER or BONUS_TEMPLATE_FOLDER) of a description file; nothing (and
// `errors` filled) when it cannot be read.
[[nodiscard]] std::optional<std::string> TemplateFolderOf(const std::string& descriptionFile,
                                                          std::vector<std::string>& errors);

// The "assets" folder that holds `file`, or the source tree's when none does.
[[nodiscard]] std::string DefaultAssetsRoot(const std::string& file);

}  // namespace sky::leveltool
