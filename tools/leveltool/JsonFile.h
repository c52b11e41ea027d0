#pragma once
// The one way the level tool reads a JSON file: a regular file of at most MAX_CONFIG_FILE_BYTES, nested no
// deeper than the game accepts (MAX_JSON_DEPTH), so a file the game would refuse never reaches the tool's
// parser or its recursive readers either.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sky::leveltool {

// Nothing, with `problem` saying why ("cannot be read: ...", "is not valid JSON (...)", "nested deeper
// than 64 at line L, column C"), when the file cannot be read or parsed.
[[nodiscard]] std::optional<nlohmann::json> ReadJsonFile(const std::string& path, std::string& problem);
// The same for text already in memory.
[[nodiscard]] std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& problem);

}  // namespace sky::leveltool
