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

// Parses `text`. On failure returns nothing and sets `problem` to
// `malformed JSON at line L, column C: unexpected <what>` (lines and columns count from 1; <what> is the
// character where parsing stopped, in single quotes, control characters as <U+XXXX>, or "end of input").
[[nodiscard]] std::optional<Json> ParseJson(std::string_view text, std::string& problem);

}  // namespace sky
