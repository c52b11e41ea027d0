#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace sky::ui {
namespace {

struct Line {
  size_t begin = 0, end = 0;  // characters [begin, end), without the break
  float width = 0;            // without trailing spaces
  float maxSize = 0;
};

bool IsSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0x3000;
}

// The glyph to draw for a code point: the font's own, else its '?', else nothing.
const GlyphMetrics& GlyphFor(Font& font, char32_t code) {
  const GlyphMetrics& g = font.Glyph(code);
  if (g.valid || IsSpace(code)) return g;
  return font.Glyph(U'?');
}

float Advance(Font& font, const StyledChar& c, const StyledChar* previous, float scale) {
  float size = c.size * scale;
  float advance = GlyphFor(font, c.code).advance * size;
  if (c.bold) advance += BOLD_OFFSET * size;
  if (previous && previous->code != U'\n') advance += font.Kerning(previous->code, c.code) * size;
  return advance;
}

// Width of [begin, end) without trailing spaces.
float MeasureRun(Font& font, std::span<const StyledChar> chars, size_t begin, size_t end, float scale) {
  while (end > begin && IsSpace(chars[end - 1].code))
    --end;
  float width = 0;
  for (size_t i = begin; i < end; ++i)
    width += Advance(font, chars[i], i > begin ? &chars[i - 1] : nullptr, scale);
  return width;
}

}  // namespace

void LayOutText(Font& font, std::span<const StyledChar> chars, const TextLayoutSettings& settings,
                bool measureOnly, TextLayoutResult& out) {
  out.quads.clear();
  out.width = out.height = 0;
  out.lineCount = 0;
  out.truncated = false;
  static thread_local std::vector<Line> lines;
  lines.clear();
  const float scale = settings.sizeScale;
  const float maxWidth = settings.rect.width;
  const bool wrap = settings.wrap && maxWidth > 0;

  // 1. Break into lines.
  size_t lineBegin = 0;
  float pen = 0;
  size_t lastSpace = SIZE_MAX;  // the last space on the current line, a place to break
  auto finishLine = [&](size_t end) {
    Line line;
    line.begin = lineBegin, line.end = end;
    line.width = MeasureRun(font, chars, lineBegin, end, scale);
    for (size_t k = lineBegin; k < end; ++k)
      line.maxSize = std::max(line.maxSize, chars[k].size * scale);
    if (end == lineBegin) {
      // An empty line is as tall as the break that made it (or the text's first character).
      size_t styleOf = end < chars.size() ? end : (end > 0 ? end - 1 : 0);
      line.maxSize = chars.empty() ? 0 : chars[styleOf].size * scale;
    }
    lines.push_back(line);
  };
  for (size_t i = 0; i < chars.size(); ++i) {
    const StyledChar& c = chars[i];
    if (c.code == U'\n') {
      finishLine(i);
      lineBegin = i + 1, pen = 0, lastSpace = SIZE_MAX;
      continue;
    }
    float advance = Advance(font, c, i > lineBegin ? &chars[i - 1] : nullptr, scale);
    if (wrap && !IsSpace(c.code) && i > lineBegin && pen + advance > maxWidth + 1e-3f) {
      if (lastSpace != SIZE_MAX && lastSpace >= lineBegin) {
        finishLine(lastSpace);
        lineBegin = lastSpace + 1;
      } else {
        finishLine(i);
        lineBegin = i;
      }
      // Leading spaces of the new line were eaten by the break.
      while (lineBegin < i && IsSpace(chars[lineBegin].code))
        ++lineBegin;
      lastSpace = SIZE_MAX;
      pen = 0;
      for (size_t k = lineBegin; k < i; ++k)
        pen += Advance(font, chars[k], k > lineBegin ? &chars[k - 1] : nullptr, scale);
      advance = Advance(font, c, i > lineBegin ? &chars[i - 1] : nullptr, scale);
    }
    if (IsSpace(c.code)) lastSpace = i;
    pen += advance;
  }
  finishLine(chars.size());

  // 2. Line heights; truncation keeps the lines that fit from the top.
  const float lineHeight = font.LineHeight() * settings.lineSpacing;
  size_t kept = 0;
  float height = 0;
  for (const Line& line : lines) {
    float h = line.maxSize * lineHeight;
    if (settings.truncate && height + h > settings.rect.height + 1e-3f) {
      out.truncated = true;
      break;
    }
    height += h;
    ++kept;
  }
  float widest = 0;
  for (size_t l = 0; l < kept; ++l)
    widest = std::max(widest, lines[l].width);
  out.width = widest;
  out.height = height;
  out.lineCount = int(kept);
  if (widest > maxWidth + 1e-3f && maxWidth > 0) out.truncated = true;
  if (measureOnly) return;

  // 3. Place the glyphs.
  const Rect& r = settings.rect;
  const float fontBox = font.Ascent() - font.Descent();
  float top = r.yMax() - (r.height - height) * VerticalFractionFromTop(settings.alignment);
  for (size_t l = 0; l < kept; ++l) {
    const Line& line = lines[l];
    float h = line.maxSize * lineHeight;
    // The glyph box sits centred in the line's height, so extra spacing spreads evenly above and below.
    float baseline = top - (h - line.maxSize * fontBox) * 0.5f - line.maxSize * font.Ascent();
    float x = r.x + (r.width - line.width) * HorizontalFraction(settings.alignment);
    for (size_t i = line.begin; i < line.end; ++i) {
      const StyledChar& c = chars[i];
      if (i > line.begin && chars[i - 1].code != U'\n')
        x += font.Kerning(chars[i - 1].code, c.code) * c.size * scale;
      const GlyphMetrics& g = GlyphFor(font, c.code);
      float size = c.size * scale;
      if (g.valid && g.width > 0 && g.height > 0 && size > 0) {
        GlyphQuad q;
        q.position = {x + g.bearingX * size, baseline + g.bearingY * size, g.width * size, g.height * size};
        q.u0 = g.u0, q.v0 = g.v0, q.u1 = g.u1, q.v1 = g.v1;
        q.size = size;
        q.color = c.color;
        q.hasColor = c.hasColor;
        q.bold = c.bold;
        q.italic = c.italic;
        out.quads.push_back(q);
      }
      x += g.advance * size + (c.bold ? BOLD_OFFSET * size : 0);
    }
    top -= h;
  }
}

}  // namespace sky::ui
