/*
 * Checks how rich text markup becomes a flat list of characters that each carry their own size,
 * weight, slant and colour. Most of the work is one table of cases: each markup string is parsed
 * over a base style of size 40, and ExpectRuns then walks the expected runs and the parsed
 * characters in step. Smaller tests cover a base style that is already bold and italic, and the
 * limits of the size parser.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/RichText.h"
#include "engine/ui/Utf8.h"

namespace sky::test {
namespace {

using ui::StyledChar;

struct Run {
  // The defaults equal the base style of the table test, so a run that gives only its text stands
  // for characters no tag has touched. The constructor is implicit so that {"x", 28} in the table
  // converts to a Run.
  Run(std::string t, float s = 40, std::optional<Color> c = {}, bool b = false, bool i = false)
      : text(std::move(t)), size(s), color(c), bold(b), italic(i) {}
  std::string text;  // UTF-8
  float size;
  // Empty means that no colour tag applies, which is checked through hasColor and is not the same
  // as white.
  std::optional<Color> color;
  bool bold;
  bool italic;
};

struct Case {
  const char* name;
  std::string markup;
  std::vector<Run> runs;
  bool rich = true;
};

// Builds the failure message: every character is followed by its size as a whole number and its
// flags, so a bold, uncoloured 'a' at size 40 prints as a[40b].
std::string Describe(const std::vector<StyledChar>& chars) {
  std::string out;
  for (const StyledChar& c : chars) {
    ui::AppendUtf8(out, c.code);
    out += "[" + std::to_string(int(c.size)) + (c.bold ? "b" : "") + (c.hasColor ? "c" : "") + "]";
  }
  return out;
}

void ExpectRuns(const std::vector<StyledChar>& chars, const std::vector<Run>& runs) {
  size_t index = 0;
  for (const Run& run : runs) {
    // There is no increment here because the decoder moves i past the bytes it reads; a two-byte
    // letter counts as one expected character.
    for (size_t i = 0; i < run.text.size();) {
      char32_t code = ui::DecodeUtf8At(run.text, i);
      // Must come before the read of chars[index]. A failure leaves only this function, so the
      // caller still goes on to its next case.
      ASSERT_LT(index, chars.size()) << "too few characters: " << Describe(chars);
      const StyledChar& c = chars[index++];
      EXPECT_EQ(c.code, code) << Describe(chars);
      EXPECT_FLOAT_EQ(c.size, run.size) << Describe(chars);
      EXPECT_EQ(c.bold, run.bold) << Describe(chars);
      EXPECT_EQ(c.italic, run.italic) << Describe(chars);
      EXPECT_EQ(c.hasColor, run.color.has_value()) << Describe(chars);
      // A colour on one side only has already been reported by the check above, so the channels
      // are compared just when both exist.
      if (run.color && c.hasColor) {
        EXPECT_NEAR(c.color.r, run.color->r, 1e-3f);
        EXPECT_NEAR(c.color.g, run.color->g, 1e-3f);
        EXPECT_NEAR(c.color.b, run.color->b, 1e-3f);
        EXPECT_NEAR(c.color.a, run.color->a, 1e-3f);
      }
    }
  }
  // The loop stops with the expected text, so surplus parsed characters show only here.
  EXPECT_EQ(index, chars.size()) << "extra characters: " << Describe(chars);
}

TEST(RichTextTest, TagsStyleTheirCharacters) {
  const Color red{1, 0, 0, 1}, halfGreen{0, 1, 0, 128 / 255.0f}, white{1, 1, 1, 1}, blue{0, 0, 1, 1};
  // Relative sizes start from the base size of 40: 70% gives 28, 0.5em gives 20 and +10 gives 50.
  // A 50% inside another 50% is still 20, not 10. Markup that does not parse as a tag must come
  // back character for character.
  const std::vector<Case> cases = {
      {"plain", "plain", {{"plain"}}},
      {"absolute size with a line break inside",
       "BEST<size=25>\nREWARDS</size>",
       {{"BEST"}, {"\nREWARDS", 25}}},
      {"percent of the font size", "<size=70%>x</size>5", {{"x", 28}, {"5"}}},
      {"percent does not compound",
       "<size=50%>a<size=50%>b</size>c</size>d",
       {{"a", 20}, {"b", 20}, {"c", 20}, {"d"}}},
      {"pixels, em and relative sizes",
       "<size=12px>a</size><size=0.5em>b</size><size=+10>c</size><size=-10>d",
       {{"a", 12}, {"b", 20}, {"c", 50}, {"d", 30}}},
      {"colours with and without alpha",
       "<color=#FF0000>red</color> <color=#00FF0080>half</color>",
       {{"red", 40, red}, {" "}, {"half", 40, halfGreen}}},
      {"short hex, quotes and names",
       "<color=\"#FFF\">w</color><color=blue>b</color>",
       {{"w", 40, white}, {"b", 40, blue}}},
      {"nested colours restore the outer one",
       "<color=red>a<color=blue>b</color>c</color>",
       {{"a", 40, red}, {"b", 40, blue}, {"c", 40, red}}},
      {"bold and italic", "<b>B</b><i>I</i>", {{"B", 40, {}, true}, {"I", 40, {}, false, true}}},
      {"mis-nested tags close by kind",
       "<b>bold <size=20>small</b> still small</size>",
       {{"bold ", 40, {}, true}, {"small", 20, {}, true}, {" still small", 20}}},
      {"unclosed tags run to the end", "<b><color=#0000FF>blue", {{"blue", 40, blue, true}}},
      {"stray closing tags vanish", "a</b></size></color>b", {{"ab"}}},
      {"names are case-insensitive", "<SIZE=10>a</Size><B>b</b>", {{"a", 10}, {"b", 40, {}, true}}},
      {"line break tag", "a<br>b", {{"a\nb"}}},
      {"UTF-8 passes through", "\xC3\xA9<size=10>\xC3\xBC", {{"\xC3\xA9"}, {"\xC3\xBC", 10}}},
      {"a broken UTF-8 byte becomes one replacement character",
       "a\xFF"
       "b",
       {{"a\xEF\xBF\xBD"
         "b"}}},
      {"malformed size is text", "<size=abc>x", {{"<size=abc>x"}}},
      {"empty size is text", "<size=>x", {{"<size=>x"}}},
      {"unknown tag is text", "<sparkle>hi", {{"<sparkle>hi"}}},
      {"comparison signs are text", "a < b > c", {{"a < b > c"}}},
      {"spaced tags are text", "<b >x</ b>", {{"<b >x</ b>"}}},
      {"five-digit colour is text", "<color=#12345>z", {{"<color=#12345>z"}}},
      {"unterminated tag is text", "1 <2", {{"1 <2"}}},
      {"a '<' inside a tag makes the first one text", "<<b>x", {{"<"}, {"x", 40, {}, true}}},
      {"tags are text when rich text is off", "<b>x</b>", {{"<b>x</b>"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<StyledChar> chars;
    ui::ParseRichText(c.markup, {40, false, false}, c.rich, chars);
    ExpectRuns(chars, c.runs);
  }
}

TEST(RichTextTest, BaseStyleAppliesUnderTheTags) {
  std::vector<StyledChar> chars;
  ui::ParseRichText("a<b>b</b>", {20, true, true}, true, chars);
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_TRUE(chars[0].bold && chars[0].italic);
  EXPECT_TRUE(chars[1].bold);  // closing a tag does not undo the label's own weight
  EXPECT_FLOAT_EQ(chars[1].size, 20);
}

TEST(RichTextTest, SizesNeverGoNegative) {
  // Starts above zero, so the 0 expected below must have been written by the call.
  float size = 1;
  // The sign makes the size relative: 40 - 100 is -60, which is held at 0 and still counts as a
  // valid size.
  EXPECT_TRUE(ui::ParseTagSize("-100", 40, size));
  EXPECT_FLOAT_EQ(size, 0);
  // Too large for a float or a double, so it has no finite value; it must be refused rather than
  // clamped, as must "nan" below.
  EXPECT_FALSE(ui::ParseTagSize("1e999", 40, size));
  EXPECT_FALSE(ui::ParseTagSize("nan", 40, size));
}

}  // namespace
}  // namespace sky::test
