/*
 * Turns JSON text into a value, or into a one-line problem that says where reading stopped.
 * ParseJson first scans the brackets for depth, then parses, and only after a failed parse runs
 * the text through a second, event-based pass that builds no value and just locates the error. The
 * scan and that pass both yield byte offsets, which JsonTextPosition turns into a line and column.
 * Nothing is kept between calls.
 */
#include "engine/data/Json.h"

#include <algorithm>
#include <cstdio>

namespace sky {
namespace {

// Accepts everything and remembers where the parser gave up; used only to describe a file that failed, so
// valid files are parsed once.
class ErrorFinder final : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& error) override {
    failed = true;
    this->position = position;
    outOfRange = dynamic_cast<const nlohmann::detail::out_of_range*>(&error) != nullptr;
    // Returning false ends sax_parse here, so the fields describe the first error.
    return false;
  }

  bool failed = false;
  bool outOfRange = false;  // a number too large for a double, not a syntax error
  std::size_t position = 0;
};

}  // namespace

std::string_view JsonKindName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "a number";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "binary data";
  }
}

std::optional<size_t> FindJsonTooDeep(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;  // the escaped character cannot end the string
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // Depth equal to maxDepth is still accepted: with maxDepth 2, "[[[" returns offset 2, the
      // third bracket.
      if (++depth > maxDepth) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // Stray closers stop at zero; a negative depth would let later brackets nest past the limit
      // unnoticed.
      --depth;
    }
  }
  return std::nullopt;
}

std::string JsonTextPosition(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
  size_t lineStart = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
  size_t column = lineStart == std::string_view::npos ? offset + 1 : offset - lineStart;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::optional<Json> ParseJson(std::string_view text, std::string& problem, int maxDepth) {
  if (std::optional<size_t> tooDeep = FindJsonTooDeep(text, maxDepth)) {
    problem = "nested deeper than " + std::to_string(maxDepth) + " at " + JsonTextPosition(text, *tooDeep);
    return std::nullopt;
  }
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception&) {
    // Not only syntax: a number too large for a double ("1e999") is an out_of_range error.
  }
  ErrorFinder finder;
  Json::sax_parse(text.begin(), text.end(), &finder);
  // The parser's position counts the characters read, the offending one included.
  size_t offending = finder.position > 0 ? finder.position - 1 : 0;
  offending = std::min(offending, text.size());
  // Stays as it is when the offset equals the text size, since there is no character to quote.
  std::string what = "end of input";
  if (finder.outOfRange) {
    problem = "malformed JSON at " + JsonTextPosition(text, offending) + ": number out of range";
    return std::nullopt;
  }
  if (offending < text.size()) {
    // Unsigned, so that bytes from 0x80 up cannot turn negative and pass for control characters
    // below 0x20. A tab is shown as '<U+0009>'.
    auto c = static_cast<unsigned char>(text[offending]);
    if (c < 0x20 || c == 0x7F) {
      char code[16];
      std::snprintf(code, sizeof code, "<U+%04X>", c);
      what = std::string("'") + code + "'";
    } else {
      what = std::string("'") + static_cast<char>(c) + "'";
    }
  }
  problem = "malformed JSON at " + JsonTextPosition(text, offending) + ": unexpected " + what;
  return std::nullopt;
}

}  // namespace sky
