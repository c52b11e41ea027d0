#pragma once
// The JSON value type every data file is read into. Key order is kept as written, so errors are reported in
// file order and saved files list fields in table order.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sky {

using Json = nlohmann::ordered_json;

// "null", "a boolean", "a number", "a string", "an array", "an object": the words error messages use.
[[nodiscard]] std::string_view JsonKindName(const Json& value);

// Arrays and objects inside each other. The game's deepest file nests 12; the parser, the template reader
// and every copy of a value recurse once per level, so a deeper file is refused before any of them runs.
inline constexpr int MAX_JSON_DEPTH = 64;

// Parses `text`. On failure returns nothing and sets `problem` to
// `malformed JSON at line L, column C: unexpected <what>` (lines and columns count from 1; <what> is the
// character where parsing stopped, in single quotes, control characters as <U+XXXX>, or "end of input"),
// or to `nested deeper than <maxDepth> at line L, column C` (the bracket that went one level too deep).
[[nodiscard]] std::optional<Json> ParseJson(std::string_view text, std::string& problem,
                                            int maxDepth = MAX_JSON_DEPTH);

// Where `text` first opens an array or object deeper than `maxDepth`, counting brackets outside strings;
// nothing when it never does. Malformed text is left to the parser.
[[nodiscard]] std::optional<size_t> FindJsonTooDeep(std::string_view text, int maxDepth);

// "line L, column C" of a byte offset, both counted from 1.
[[nodiscard]] std::string JsonTextPosition(std::string_view text, size_t offset);

}  // namespace sky
