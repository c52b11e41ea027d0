/*
 * Turns marked-up UTF-8 text into a flat list of characters that each carry their own size, colour
 * and weight. ParseRichText scans once from left to right: a bracketed piece goes to SplitTag and
 * then changes the open styles, and other text is decoded and stamped with the styles open at that
 * point. Size and colour keep stacks, because closing a tag must restore the outer value; bold and
 * italic need only a depth count. A piece that fails at any step falls back to plain text, so the
 * parser reports no errors.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>

#include "engine/ui/Utf8.h"

namespace sky::ui {
namespace {

constexpr size_t MAX_TAG_LENGTH = 64;  // longer "tags" are text that happens to contain '<'

std::string_view Trim(std::string_view s) {
  // The cast matters: std::isspace is undefined for negative values, which UTF-8 bytes above 0x7F
  // can be where char is signed.
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
    s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
    s.remove_suffix(1);
  return s;
}

// Strips one matching pair of quotes and the spaces on both sides of them. A lone quote character
// stays, hence the length check.
std::string_view Unquote(std::string_view s) {
  s = Trim(s);
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
    s = s.substr(1, s.size() - 2);
  return Trim(s);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // Sizes are compared first because this form of std::equal would read past the end of a shorter
  // b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool EndsWithIgnoreCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && EqualsIgnoreCase(s.substr(s.size() - suffix.size()), suffix);
}

bool ParseNumber(std::string_view s, float& out) {
  s = Trim(s);
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [ptr, error] = std::from_chars(s.data(), end, out);
  // The whole string must be used up, so "12abc" fails, and the finite check refuses "inf" and
  // "nan", which from_chars accepts. `out` may already be written when this returns false.
  return error == std::errc() && ptr == end && std::isfinite(out);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct NamedColor {
  const char* name;
  uint32_t rgb;
};
constexpr NamedColor NAMED_COLORS[] = {
    {"white", 0xFFFFFF}, {"black", 0x000000},  {"red", 0xFF0000},    {"green", 0x00FF00},
    {"blue", 0x0000FF},  {"yellow", 0xFFFF00}, {"orange", 0xFF8000}, {"purple", 0xA020F0},
    {"grey", 0x808080},  {"gray", 0x808080},   {"cyan", 0x00FFFF},   {"magenta", 0xFF00FF},
};

// Splits "name=value" (value may be empty) and reports whether it is a closing tag.
struct TagParts {
  bool closing = false;
  std::string_view name;
  std::string_view value;
  bool hasValue = false;
};

// A tag hugs its brackets: "<b>" is one, "< b >" is text (as in "a < b > c").
TagParts SplitTag(std::string_view body) {
  TagParts parts;
  if (!body.empty() && body.front() == '/') {
    parts.closing = true;
    body = body.substr(1);
  }
  // An empty name matches no known tag, so the caller shows the piece as text. Trailing spaces are
  // not trimmed either: "b " is not "b".
  if (body.empty() || !std::isalpha(static_cast<unsigned char>(body.front()))) {
    parts.name = {};
    return parts;
  }
  size_t equals = body.find('=');
  if (equals == std::string_view::npos) {
    parts.name = body;
  } else {
    parts.name = body.substr(0, equals);
    parts.value = body.substr(equals + 1);
    // Tells "size=" from "size": both have an empty value, but only the first has an equals sign.
    parts.hasValue = true;
  }
  return parts;
}

}  // namespace

// Writes `out` only on success. Names are matched without regard to case.
bool ParseTagColor(std::string_view value, Color& out) {
  value = Unquote(value);
  if (value.empty()) return false;
  if (value.front() != '#') {
    for (const NamedColor& named : NAMED_COLORS) {
      if (EqualsIgnoreCase(value, named.name)) {
        out = Color::FromHex(named.rgb);
        return true;
      }
    }
    return false;
  }
  std::string_view hex = value.substr(1);
  int digits[8] = {};
  if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return false;
  for (size_t i = 0; i < hex.size(); ++i)
    if ((digits[i] = HexDigit(hex[i])) < 0) return false;
  // "#F80" gives 15*17, 8*17 and 0, which is 255, 136, 0; "#FF8000" pairs its digits into 255,
  // 128, 0.
  auto channel = [&](size_t i) {
    if (hex.size() <= 4) return uint8_t(digits[i] * 17);  // #RGB: each digit doubled
    return uint8_t(digits[2 * i] * 16 + digits[2 * i + 1]);
  };
  bool hasAlpha = hex.size() == 4 || hex.size() == 8;
  out = Color::FromBytes(channel(0), channel(1), channel(2), hasAlpha ? channel(3) : 255);
  return true;
}

bool ParseTagSize(std::string_view value, float baseSize, float& out) {
  value = Unquote(value);
  if (value.empty()) return false;
  float number = 0;
  // Units are tested before signs, so a value with a unit is never taken as a step from the base.
  // With base 40, "150%" and "1.5em" give 60, "+10" gives 50 and "-10" gives 30.
  if (EndsWithIgnoreCase(value, "%")) {
    if (!ParseNumber(value.substr(0, value.size() - 1), number)) return false;
    out = baseSize * number / 100.0f;
  } else if (EndsWithIgnoreCase(value, "em")) {
    if (!ParseNumber(value.substr(0, value.size() - 2), number)) return false;
    out = baseSize * number;
  } else if (EndsWithIgnoreCase(value, "px")) {
    if (!ParseNumber(value.substr(0, value.size() - 2), number)) return false;
    out = number;
  } else if (value.front() == '+' || value.front() == '-') {
    // from_chars rejects a leading '+'.
    if (!ParseNumber(value.substr(1), number)) return false;
    out = baseSize + (value.front() == '-' ? -number : number);
  } else {
    if (!ParseNumber(value, number)) return false;
    out = number;
  }
  // Large negative steps end at size 0: base 40 with "-50" gives 0, not -10.
  out = std::max(out, 0.0f);
  return true;
}

void ParseRichText(std::string_view text, const BaseTextStyle& base, bool richText,
                   std::vector<StyledChar>& out) {
  out.clear();
  // Open tags, innermost last. Reused between calls, so steady text allocates nothing.
  static thread_local std::vector<float> sizes;
  static thread_local std::vector<Color> colors;
  // Unclosed tags of the previous text are still on the stacks, which outlive the call; without
  // clearing they would style this text too.
  sizes.clear();
  colors.clear();
  int boldDepth = 0, italicDepth = 0;

  auto emit = [&](char32_t code) {
    StyledChar c;
    c.code = code;
    c.size = sizes.empty() ? base.size : sizes.back();
    c.hasColor = !colors.empty();
    if (c.hasColor) c.color = colors.back();
    // Tags can add weight to the base style but cannot take it away.
    c.bold = base.bold || boldDepth > 0;
    c.italic = base.italic || italicDepth > 0;
    out.push_back(c);
  };

  // Applies a tag; false when it is not one we know (then it is shown as text).
  auto apply = [&](std::string_view body) {
    TagParts tag = SplitTag(body);
    if (EqualsIgnoreCase(tag.name, "b") && !tag.hasValue) {
      // Stopping at 0 keeps a stray closing tag harmless. At -1 the next opening tag would only
      // get back to 0 and show no bold.
      boldDepth = tag.closing ? std::max(0, boldDepth - 1) : boldDepth + 1;
      return true;
    }
    if (EqualsIgnoreCase(tag.name, "i") && !tag.hasValue) {
      italicDepth = tag.closing ? std::max(0, italicDepth - 1) : italicDepth + 1;
      return true;
    }
    if (EqualsIgnoreCase(tag.name, "br") && !tag.hasValue && !tag.closing) {
      // The line break goes through emit, so it carries the size that is open where it stands.
      emit(U'\n');
      return true;
    }
    if (EqualsIgnoreCase(tag.name, "size")) {
      if (tag.closing) {
        if (tag.hasValue) return false;
        // Size and colour close on their own stacks, so overlapping tags such as
        // <size=50><color=red></size></color> still end correctly.
        if (!sizes.empty()) sizes.pop_back();
        return true;
      }
      float size = 0;
      // Relative sizes use the base: with base 40, <size=200%> gives 80 and <size=50%> inside it
      // gives 20, not 40. A bad value returns before the push, leaving the stack as it was.
      if (!tag.hasValue || !ParseTagSize(tag.value, base.size, size)) return false;
      sizes.push_back(size);
      return true;
    }
    if (EqualsIgnoreCase(tag.name, "color")) {
      if (tag.closing) {
        if (tag.hasValue) return false;
        if (!colors.empty()) colors.pop_back();
        return true;
      }
      Color color;
      if (!tag.hasValue || !ParseTagColor(tag.value, color)) return false;
      colors.push_back(color);
      return true;
    }
    return false;
  };

  size_t i = 0;
  while (i < text.size()) {
    if (richText && text[i] == '<') {
      size_t close = text.find('>', i + 1);
      size_t nextOpen = text.find('<', i + 1);
      // Another '<' before the '>' means this one opened nothing. In "a < b <i>c</i>" the first
      // bracket stays text and the <i> after it still works.
      bool wellFormed = close != std::string_view::npos && close - i - 1 <= MAX_TAG_LENGTH &&
                        (nextOpen == std::string_view::npos || nextOpen > close);
      if (wellFormed && apply(text.substr(i + 1, close - i - 1))) {
        i = close + 1;
        continue;
      }
    }
    // DecodeUtf8At moves i past the character it reads, which is what advances the loop. After a
    // rejected tag only the '<' is consumed here, and scanning resumes right behind it.
    emit(DecodeUtf8At(text, i));
  }
}

}  // namespace sky::ui
