#pragma once
// Writes JSON the way the level templates are committed: two-space indentation, and every value that fits
// on its line (a position, a piece entry, a small component) kept on one line, so a template of a few
// hundred pieces stays readable and a change shows as a small diff. The same value always prints the same.
#include <string>

#include <nlohmann/json.hpp>

namespace sky::leveltool {

constexpr size_t JSON_LINE_LIMIT = 110;

[[nodiscard]] std::string FormatJson(const nlohmann::ordered_json& value);

}  // namespace sky::leveltool
