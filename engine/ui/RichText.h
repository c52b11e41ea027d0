#pragma once
// Rich-text markup: <size=N> (canvas units; also Npx, N%, Nem and +N/-N, the relative forms measured from the
// text's own font size, not from the enclosing tag), <color=#RRGGBB> / #RRGGBBAA / #RGB / #RGBA or a colour
// name, <b>, <i> and <br>. Tags nest; an unclosed tag runs to the end, a closing tag with nothing open is
// dropped, and anything that is not a well-formed tag is shown as typed.
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace sky::ui {

struct StyledChar {
  char32_t code = 0;
  float size = 0;
  Color color;            // meaningful when hasColor
  bool hasColor = false;  // false: the text's own colour
  bool bold = false;
  bool italic = false;
};

struct BaseTextStyle {
  float size = 36;
  bool bold = false;
  bool italic = false;
};

// Decodes UTF-8 `text` into styled characters; with `richText` false every character is literal.
void ParseRichText(std::string_view text, const BaseTextStyle& base, bool richText,
                   std::vector<StyledChar>& out);

// "#RRGGBB", "#RRGGBBAA", "#RGB", "#RGBA" or a colour name ("red", "white", ...). False when it is none.
[[nodiscard]] bool ParseTagColor(std::string_view value, Color& out);
// A size tag's value against the text's font size. False when malformed.
[[nodiscard]] bool ParseTagSize(std::string_view value, float baseSize, float& out);

}  // namespace sky::ui
