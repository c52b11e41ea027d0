/*
 * Prints a JSON value by first trying it on one line and opening it up over several lines only
 * when that is too long. The recursive writer carries the indentation and the starting column
 * down, so the same test is repeated for each member at its own place. Ordered JSON keeps the
 * members in the order they were given.
 */
#include "tools/leveltool/JsonFormat.h"

namespace sky::leveltool {
namespace {

using Json = nlohmann::ordered_json;

std::string Compact(const Json& value) {
  if (value.is_object()) {
    if (value.empty()) return "{}";
    std::string out = "{";
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
      out += (first ? "" : ", ") + Json(it.key()).dump() + ": " + Compact(it.value());
      first = false;
    }
    return out + "}";
  }
  if (value.is_array()) {
    if (value.empty()) return "[]";
    std::string out = "[";
    for (size_t i = 0; i < value.size(); ++i)
      out += (i ? ", " : "") + Compact(value[i]);
    return out + "]";
  }
  return value.dump();
}

// `column` is where the value starts on its line; `tail` the characters that follow it there (a comma).
void Write(const Json& value, size_t indent, size_t column, size_t tail, std::string& out) {
  std::string compact = Compact(value);
  // A value at column 100 that is 9 characters long and has a comma after it ends at 110 and stays
  // on the line; one character more splits it. Scalars and empty containers have nothing to split,
  // so they may pass the limit.
  if (!value.is_structured() || value.empty() || column + compact.size() + tail <= JSON_LINE_LIMIT) {
    out += compact;
    return;
  }
  const std::string inner(indent + 2, ' ');
  size_t count = value.size(), index = 0;
  out += value.is_object() ? "{\n" : "[\n";
  for (auto it = value.begin(); it != value.end(); ++it, ++index) {
    size_t comma = index + 1 < count ? 1 : 0;
    out += inner;
    size_t start = inner.size();
    if (value.is_object()) {
      std::string key = Json(it.key()).dump() + ": ";
      out += key;
      start += key.size();
    }
    Write(it.value(), indent + 2, start, comma, out);
    out += comma ? ",\n" : "\n";
  }
  out += std::string(indent, ' ') + (value.is_object() ? "}" : "]");
}

}  // namespace

std::string FormatJson(const nlohmann::ordered_json& value) {
  std::string out;
  Write(value, 0, 0, 0, out);
  return out + "\n";
}

}  // namespace sky::leveltool
