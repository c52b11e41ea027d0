/*
 * Turns a label's string into glyph quads, and reports its preferred size on the way. Text and
 * style are parsed into chars_ by EnsureParsed, laid out by LayOutText and drawn by Populate.
 * Parsing raises parseVersion_, which is part of each LayoutKey, so a changed string makes the
 * cached width, height and layout stale together. Measuring writes to measure_ and the drawable
 * result to layout_, so asking for a size does not disturb the cached layout.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/DrawListBuilder.h"
#include "engine/ui/Utf8.h"

namespace sky::ui {
namespace {
constexpr int BEST_FIT_STEPS = 12;  // bisection steps: the size is within 0.03 % of the range
}

void Text::SetIcon(char32_t codePoint) {
  font = Font::DefaultIcons();
  // With tags switched off, the code point is shown as it is, even if it is a character that
  // markup would use.
  richText = false;
  text = EncodeUtf8(codePoint);
}

// The default is fetched when first needed and kept, while an assigned font takes precedence at
// once. The result can be null, and callers check for that.
Font* Text::resolvedFont() {
  if (font) return font.get();
  if (!defaultFont_) defaultFont_ = Font::DefaultText();
  return defaultFont_.get();
}

void Text::EnsureParsed() {
  BaseTextStyle style{fontSize, bold, italic};
  // Compares values instead of relying on a changed flag, so direct writes to the fields, as in
  // SetIcon, are noticed. parsedOnce_ forces the first parse even if the fields happen to match
  // the initial ones.
  if (parsedOnce_ && parsedText_ == text && parsedRich_ == richText && parsedStyle_.size == style.size &&
      parsedStyle_.bold == style.bold && parsedStyle_.italic == style.italic)
    return;
  ParseRichText(text, style, richText, chars_);
  parsedText_ = text;
  parsedRich_ = richText;
  parsedStyle_ = style;
  parsedOnce_ = true;
  ++parseVersion_;
}

// A setting that affects layout must be part of this key, or a change to it would return an old
// result. Call EnsureParsed first so that parseVersion_ is current; it stands in for the text,
// font size and style. Callers pass -1 for a dimension that does not apply.
Text::LayoutKey Text::KeyFor(float width, float height, Font* f) const {
  LayoutKey key;
  key.parseVersion = parseVersion_;
  key.font = f;
  key.width = width, key.height = height;
  key.alignment = alignment;
  key.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  key.truncate = verticalOverflow == VerticalWrapMode::Truncate;
  key.bestFit = resizeTextForBestFit;
  key.lineSpacing = lineSpacing;
  key.minSize = resizeTextMinSize, key.maxSize = resizeTextMaxSize;
  return key;
}

float Text::preferredWidth() {
  Font* f = resolvedFont();
  if (!f) return 0;
  EnsureParsed();
  LayoutKey key = KeyFor(-1, -1, f);
  if (key == widthKey_) return measuredWidth_;
  TextLayoutSettings settings;
  // Measures the text without automatic wrapping, whatever horizontalOverflow says.
  settings.wrap = false;
  settings.lineSpacing = lineSpacing;
  LayOutText(*f, chars_, settings, true, measure_);
  widthKey_ = key;
  measuredWidth_ = measure_.width;
  return measuredWidth_;
}

float Text::PreferredHeight(float width) {
  Font* f = resolvedFont();
  if (!f) return 0;
  EnsureParsed();
  LayoutKey key = KeyFor(width, -1, f);
  // Only the latest width is remembered, so asking for alternating widths lays the text out each
  // time.
  if (key == heightKey_) return measuredHeight_;
  TextLayoutSettings settings;
  settings.rect = {0, 0, width, 0};
  settings.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  settings.lineSpacing = lineSpacing;
  LayOutText(*f, chars_, settings, true, measure_);
  heightKey_ = key;
  measuredHeight_ = measure_.height;
  return measuredHeight_;
}

const TextLayoutResult& Text::LayoutFor(const Rect& rect) {
  Font* f = resolvedFont();
  if (!f) {
    layout_ = TextLayoutResult{};
    return layout_;
  }
  EnsureParsed();
  LayoutKey key = KeyFor(rect.width, rect.height, f);
  // The layout is relative to the rectangle's corner, so moving the element keeps it.
  if (key == layoutKey_) return layout_;
  TextLayoutSettings settings;
  settings.rect = {0, 0, rect.width, rect.height};
  settings.alignment = alignment;
  settings.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  settings.truncate = verticalOverflow == VerticalWrapMode::Truncate;
  settings.lineSpacing = lineSpacing;
  // Sizes become scales of fontSize, which therefore must not be zero: size 20 with limits 10 and
  // 40 searches from 0.5 to 2.
  if (resizeTextForBestFit && fontSize > 0) {
    // Bisection on the scale: the largest size between min and max whose layout fits the rectangle.
    float low = std::max(resizeTextMinSize, 0.0f) / fontSize;
    float high = std::max(resizeTextMaxSize, resizeTextMinSize) / fontSize;
    // Truncated text could pass as fitting at too large a size, so truncation is off during the
    // search and restored afterwards.
    settings.truncate = false;
    auto fits = [&](float scale) {
      settings.sizeScale = scale;
      LayOutText(*f, chars_, settings, true, measure_);
      return measure_.height <= rect.height + 1e-3f && measure_.width <= rect.width + 1e-3f;
    };
    if (fits(high)) {
      low = high;
    } else {
      // At this point high is known not to fit, and low is the minimum or a scale that did fit.
      // From 0.5 and 2 the first try is 1.25. If nothing fits, low stays at the minimum size. Each
      // step costs a full measuring layout, which is why the result is cached.
      for (int step = 0; step < BEST_FIT_STEPS; ++step) {
        float middle = 0.5f * (low + high);
        if (fits(middle)) {
          low = middle;
        } else {
          high = middle;
        }
      }
    }
    settings.sizeScale = low;
    settings.truncate = verticalOverflow == VerticalWrapMode::Truncate;
  }
  LayOutText(*f, chars_, settings, false, layout_);
  layoutKey_ = key;
  return layout_;
}

bool Text::GetLayoutProperties(int axis, float width, LayoutProperties& out) {
  out = {0, axis == 0 ? preferredWidth() : PreferredHeight(width), 0};
  return true;
}

void Text::Populate(DrawListBuilder& builder, const Rect& rect, const GraphicDrawContext& context) {
  Font* f = resolvedFont();
  if (!f || text.empty()) return;
  const TextLayoutResult& layout = LayoutFor(rect);
  if (layout.quads.empty()) return;
  // The cached layout is relative to the rectangle's corner; the pivot may have moved the rectangle.
  const Vector2 origin{rect.x, rect.y};
  TextureRef atlas{f->Atlas(), 0};
  float currentSize = -1;
  for (const GlyphQuad& q : layout.quads) {
    // Sharpness depends on the glyph's size on screen, so the material is set again when the size
    // changes; the starting value of -1 makes the first glyph set it.
    if (q.size != currentSize) {
      currentSize = q.size;
      builder.SetMaterial(UiMaterial::SdfText, atlas, f->SdfSharpness(q.size * context.pixelsPerUnit));
    }
    // A tag's colour replaces the label's; the label's own opacity (and fades of it) still applies.
    Color c = context.color;
    if (q.hasColor)
      c = {q.color.r * context.tint.r, q.color.g * context.tint.g, q.color.b * context.tint.b,
           q.color.a * context.color.a};
    Rect p{q.position.x + origin.x, q.position.y + origin.y, q.position.width, q.position.height};
    // Only the two top vertices are shifted, so the glyph leans while its bottom edge stays in
    // place.
    float shear = q.italic ? ITALIC_SHEAR * p.height : 0;
    // Bold is made by drawing the glyph a second time, shifted right in proportion to its size.
    int strokes = q.bold ? 2 : 1;
    for (int s = 0; s < strokes; ++s) {
      float dx = s * BOLD_OFFSET * q.size;
      uint32_t a = builder.AddVertex({p.x + dx, p.y}, {q.u0, q.v0}, c);
      uint32_t b = builder.AddVertex({p.xMax() + dx, p.y}, {q.u1, q.v0}, c);
      uint32_t d = builder.AddVertex({p.xMax() + dx + shear, p.yMax()}, {q.u1, q.v1}, c);
      uint32_t e = builder.AddVertex({p.x + dx + shear, p.yMax()}, {q.u0, q.v1}, c);
      builder.AddQuad(a, b, d, e);
    }
  }
}

}  // namespace sky::ui
