/*
 * Turns a file or a string into parsed JSON in guarded steps: the size-bounded read hands its text
 * to the parsing function, which measures the nesting before the parser runs, and a failure at any
 * step comes back as an empty optional with a phrase in `problem`.
 */
#include "tools/leveltool/JsonFile.h"

#include "engine/core/BoundedFile.h"
#include "engine/data/Json.h"

namespace sky::leveltool {

std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& problem) {
  if (std::optional<size_t> tooDeep = sky::FindJsonTooDeep(text, sky::MAX_JSON_DEPTH)) {
    problem = "nested deeper than " + std::to_string(sky::MAX_JSON_DEPTH) + " at " +
              sky::JsonTextPosition(text, *tooDeep);
    return std::nullopt;
  }
  try {
    // On success `problem` keeps whatever it held, so callers must test the optional, not the
    // text.
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& error) {  // syntax, or a number out of range ("1e999")
    problem = std::string("is not valid JSON (") + error.what() + ")";
    return std::nullopt;
  }
}

std::optional<nlohmann::json> ReadJsonFile(const std::string& path, std::string& problem) {
  std::string text;
  sky::FileReadResult read = sky::ReadBoundedFile(path, sky::MAX_CONFIG_FILE_BYTES, text);
  if (!read.Ok()) {
    problem = "cannot be read (" + read.problem + ")";
    return std::nullopt;
  }
  return ParseJsonText(text, problem);
}

}  // namespace sky::leveltool
