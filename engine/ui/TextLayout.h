#pragma once
// Lays styled characters out in a rectangle: line breaks at '\n', word wrap at spaces (a word longer than the
// line is split), per-line height from the line's largest character, nine-way alignment, and optional
// truncation of lines that do not fit below.
#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/platform/Screen.h"
#include "engine/render/Font.h"
#include "engine/ui/Alignment.h"
#include "engine/ui/RichText.h"

namespace sky::ui {

struct TextLayoutSettings {
  Rect rect;  // element space
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool truncate = false;  // drop lines that do not fit the rectangle's height
  float lineSpacing = 1;
  float sizeScale = 1;  // multiplies every character's size (best fit)
};

struct GlyphQuad {
  Rect position;  // element space
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  float size = 0;  // font size the glyph is drawn at
  Color color;
  bool hasColor = false;
  bool bold = false;
  bool italic = false;
};

struct TextLayoutResult {
  std::vector<GlyphQuad> quads;
  float width = 0;   // widest line
  float height = 0;  // all lines (the ones kept, when truncating)
  int lineCount = 0;
  bool truncated = false;  // lines were dropped, or a line is wider than the rectangle
};

// Extra advance and the offset of the second stroke of faux bold, in units of the font size.
inline constexpr float BOLD_OFFSET = 0.035f;
// Horizontal shear of faux italics: x moves by this much per unit of height.
inline constexpr float ITALIC_SHEAR = 0.2f;

// `measureOnly` skips the quads (for preferred sizes).
void LayOutText(Font& font, std::span<const StyledChar> chars, const TextLayoutSettings& settings,
                bool measureOnly, TextLayoutResult& out);

}  // namespace sky::ui
