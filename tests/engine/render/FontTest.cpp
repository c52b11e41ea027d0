/*
 * Checks UTF-8 decoding, font and glyph metrics, the distance field in the atlas, and how loading
 * fails. The default text font is shared, so glyphs requested by one test can still be in its
 * atlas when a later test runs in the same process.
 */
#include "engine/render/Font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/core/Log.h"

namespace sky {
namespace {

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::u32string expected;
};

TEST(FontTest, DecodesUtf8AndReplacesInvalidBytes) {
  // A cut-off but well-formed start such as E2 82 becomes one replacement, while bytes that cannot
  // form a sequence get one each: E0 80 AF gives three. The lone continuation literal is split in
  // two because \x80 followed directly by b would be read as one longer hex escape.
  const std::vector<Utf8Case> cases = {
      {"ascii", "Go!", U"Go!"},
      {"two byte", "\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
      {"three byte", "\xE2\x82\xAC", U"\u20AC"},
      {"four byte", "\xF0\x9F\x98\x80", U"\U0001F600"},
      {"lone continuation",
       "a\x80"
       "b",
       U"a\uFFFDb"},
      {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"overlong three byte", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"truncated at end", "ok\xE2\x82", U"ok\uFFFD"},
      {"truncated before ascii", "\xE2\x82x", U"\uFFFDx"},
      {"invalid lead", "\xFF\xFE", U"\uFFFD\uFFFD"},
      {"empty", "", U""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Font::DecodeUtf8(c.bytes), c.expected) << c.name;
}

TEST(FontTest, DefaultTextFontHasSaneMetrics) {
  FontPtr font = Font::DefaultText();
  ASSERT_NE(font, nullptr);
  EXPECT_NE(font->Path().find("Comfortaa"), std::string::npos);
  EXPECT_GT(font->Ascent(), 0.5f);
  EXPECT_LT(font->Descent(), 0.0f);
  // Descent is negative, so subtracting it adds the part below the baseline.
  EXPECT_GE(font->LineHeight(), font->Ascent() - font->Descent());
  EXPECT_GT(font->SdfSpread(), 0.0f);
  EXPECT_EQ(Font::DefaultText(), font);  // shared, loaded once

  const GlyphMetrics& space = font->Glyph(U' ');
  // Valid means that the font has the glyph, not that there is anything to draw: a space has an
  // advance but no width.
  EXPECT_TRUE(space.valid);
  EXPECT_GT(space.advance, 0.1f);
  EXPECT_EQ(space.width, 0.0f);

  const GlyphMetrics& h = font->Glyph(U'H');
  ASSERT_TRUE(h.valid);
  EXPECT_GT(h.advance, 0.3f);
  EXPECT_LT(h.advance, 1.2f);
  // The quad includes the field's padding, so it reaches a little below the baseline.
  EXPECT_LT(h.bearingY, 0.0f);
  EXPECT_GT(h.bearingY + h.height, 0.6f);
  EXPECT_LT(h.u0, h.u1);
  EXPECT_LT(h.v0, h.v1);

  const GlyphMetrics& missing = font->Glyph(char32_t(0xE123));
  EXPECT_FALSE(missing.valid);
}

// Samples the atlas (rows bottom-up) at a point given in UV.
uint8_t Sample(const Image& atlas, float u, float v) {
  // u = 1 would give x = width, one past the last column, so the clamp pulls it back to width - 1.
  int x = std::clamp(int(u * atlas.width), 0, atlas.width - 1);
  int y = std::clamp(int(v * atlas.height), 0, atlas.height - 1);
  return atlas.pixels[size_t(y) * atlas.width + x];
}

TEST(FontTest, GlyphFieldIsInsideAtTheStrokeAndOutsideAtThePadding) {
  FontPtr font = Font::DefaultText();
  ASSERT_NE(font, nullptr);
  // Glyphs enter the atlas on first request, so the version check below holds only while no
  // earlier test has asked the shared font for '+'; otherwise the version would not rise.
  uint64_t versionBefore = font->Atlas()->version;
  // The middle of '+' is where its strokes cross, inside the outline.
  const GlyphMetrics& h = font->Glyph(U'+');
  ASSERT_TRUE(h.valid);
  EXPECT_GT(font->Atlas()->version, versionBefore);
  const Image& atlas = *font->Atlas();
  ASSERT_EQ(atlas.format, ImageFormat::A8);
  EXPECT_GT(Sample(atlas, (h.u0 + h.u1) / 2, (h.v0 + h.v1) / 2), 128);
  // Half a texel is added to hit the centre of the quad's first texel, which lies in the padding.
  EXPECT_LT(Sample(atlas, h.u0 + 0.5f / atlas.width, h.v0 + 0.5f / atlas.height), 64);
  // A glyph asked for again is the same entry, not a second copy in the atlas.
  uint64_t versionAfter = atlas.version;
  EXPECT_EQ(&font->Glyph(U'+'), &h);
  EXPECT_EQ(atlas.version, versionAfter);
}

TEST(FontTest, IconFontHasTheIcons) {
  FontPtr icons = Font::DefaultIcons();
  ASSERT_NE(icons, nullptr);
  const GlyphMetrics& star = icons->Glyph(char32_t(0xF005));  // star
  EXPECT_TRUE(star.valid);
  EXPECT_GT(star.width, 0.3f);
}

TEST(FontTest, LoadFailsCleanlyOnMissingOrBogusFiles) {
  CaptureLogSink log;
  ScopedLogSink scope(log);
  EXPECT_EQ(Font::Load("/nonexistent/font.ttf"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "/nonexistent/font.ttf"));

  std::string bogus = testing::TempDir() + "bogus_font.ttf";
  {
    // The inner scope closes the stream, so the text is written out before Load reads the file.
    std::ofstream out(bogus, std::ios::binary);
    out << "this is not a font file at all, just text";
  }
  EXPECT_EQ(Font::Load(bogus), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, bogus));
  std::remove(bogus.c_str());
}

}  // namespace
}  // namespace sky
