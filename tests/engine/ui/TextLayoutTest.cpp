/*
 * Tests the layout of text into lines and quads, and the label component built on it. The fake
 * font has simple fixed measures, so every expected number can be worked out by hand. The plain
 * tests parse markup into styled characters and pass them to the layout function; the fixture
 * tests go through a Text on a canvas, for its preferred sizes, its best fit and its place in a
 * layout group. The last test uses the real icon font instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Icons.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "tests/engine/ui/FakeFont.h"
#include "tests/engine/ui/UiFixture.h"

namespace sky::test {
namespace {

// With the fake font at size 20: a character is 10 px wide ('W' 20), a line is 24 px tall and the baseline
// sits 18 px below the line's top.
struct LayoutCase {
  const char* name;
  std::string markup;
  ui::TextLayoutSettings settings;
  int lines;
  float width, height;
  // Also expected when text merely runs past its rect: the case without wrapping sets it although
  // all 140 px are kept.
  bool truncated;
  // y grows upwards from the bottom of the rect, so in a rect 50 high the first baseline is at 50
  // - 18 = 32.
  Vector2 firstGlyph;  // bottom-left of the first quad
};

TEST(TextLayoutTest, LinesWrapAlignAndTruncate) {
  auto settings = [](float w, float h, ui::TextAnchor a = ui::TextAnchor::UpperLeft, bool wrap = true,
                     bool truncate = false) {
    ui::TextLayoutSettings s;
    s.rect = {0, 0, w, h};
    s.alignment = a;
    s.wrap = wrap;
    s.truncate = truncate;
    return s;
  };
  using A = ui::TextAnchor;
  // In 95 px "AAAA BBBB" takes 90, and a third word would need 140, so it wraps. Two 'W' of 20 fit
  // into 50, which splits six of them over three lines. Centred in 100, a line of 24 has its top
  // at 62 and its baseline at 62 - 18 = 44. A character of size 40 doubles the line to 48 and its
  // baseline depth to 36, hence y = 64.
  const std::vector<LayoutCase> cases = {
      {"one line", "ABCD", settings(100, 50), 1, 40, 24, false, {0, 32}},
      {"wraps at the space", "AAAA BBBB CCCC", settings(95, 100), 2, 90, 48, false, {0, 82}},
      {"long word is split", "WWWWWW", settings(50, 100), 3, 40, 72, false, {0, 82}},
      {"no wrap overflows",
       "AAAA BBBB CCCC",
       settings(95, 100, A::UpperLeft, false),
       1,
       140,
       24,
       true,
       {0, 82}},
      {"centred", "AB", settings(100, 100, A::MiddleCenter), 1, 20, 24, false, {40, 44}},
      {"bottom right", "AB", settings(100, 100, A::LowerRight), 1, 20, 24, false, {80, 6}},
      {"empty lines keep their height", "A\n\nB", settings(100, 100), 3, 10, 72, false, {0, 82}},
      {"truncation keeps whole lines",
       "A\nB\nC",
       settings(100, 50, A::UpperLeft, true, true),
       2,
       10,
       48,
       true,
       {0, 32}},
      {"largest character sets the line",
       "a<size=40>B</size>",
       settings(100, 100),
       1,
       30,
       48,
       false,
       {0, 64}},
      {"kerning tightens pairs", "AV", settings(100, 100), 1, 18, 24, false, {0, 82}},
      {"trailing spaces do not count",
       "AB   ",
       settings(100, 100, A::UpperRight),
       1,
       20,
       24,
       false,
       {80, 82}},
  };
  FakeFont font;
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ui::StyledChar> chars;
    ui::ParseRichText(c.markup, {20, false, false}, true, chars);
    ui::TextLayoutResult result;
    ui::LayOutText(font, chars, c.settings, false, result);
    EXPECT_EQ(result.lineCount, c.lines);
    EXPECT_NEAR(result.width, c.width, 1e-3f);
    EXPECT_NEAR(result.height, c.height, 1e-3f);
    EXPECT_EQ(result.truncated, c.truncated);
    // Guards the reads of quads[0] below. As the loop is in the test body, a failure here ends the
    // whole test, not just this case.
    ASSERT_FALSE(result.quads.empty());
    EXPECT_NEAR(result.quads[0].position.x, c.firstGlyph.x, 1e-3f);
    EXPECT_NEAR(result.quads[0].position.y, c.firstGlyph.y, 1e-3f);
  }
}

TEST(TextLayoutTest, MissingGlyphsShowAQuestionMarkAndSpacesNoQuad) {
  FakeFont font;
  std::vector<ui::StyledChar> chars;
  ui::ParseRichText("Q Q", {20, false, false}, true, chars);
  ui::TextLayoutSettings s;
  s.rect = {0, 0, 200, 50};
  ui::TextLayoutResult result;
  ui::LayOutText(font, chars, s, false, result);
  // Three characters but two quads: each 'Q', which the fake font lacks, is drawn as a question
  // mark, and the space only moves the pen.
  ASSERT_EQ(result.quads.size(), 2u);
  // 10 for the first mark and 10 for the space.
  EXPECT_NEAR(result.quads[1].position.x, 20, 1e-3f);
}

TEST(TextLayoutTest, BoldTakesALittleMoreRoom) {
  FakeFont font;
  std::vector<ui::StyledChar> chars;
  ui::ParseRichText("<b>AB</b>", {20, false, false}, true, chars);
  ui::TextLayoutSettings s;
  s.rect = {0, 0, 200, 50};
  ui::TextLayoutResult result;
  ui::LayOutText(font, chars, s, true, result);
  // Two characters of 10, each widened by BOLD_OFFSET times the size of 20.
  EXPECT_NEAR(result.width, 20 + 2 * ui::BOLD_OFFSET * 20, 1e-3f);
}

class TextTest : public UiFixture {
 protected:
  // Size 20 is the size the fake font's round numbers are given for, so widths in these tests are
  // 10 px a character.
  ui::Text& Label(std::string text, Vector2 size, GameObject* parent = nullptr) {
    ui::RectTransform& rt = Element("Label", parent, size);
    auto* label = rt.gameObject().AddComponent<ui::Text>();
    label->font = font;
    label->fontSize = 20;
    label->text = std::move(text);
    return *label;
  }
  std::shared_ptr<FakeFont> font = std::make_shared<FakeFont>();
};

TEST_F(TextTest, PreferredSizesComeFromTheText) {
  ui::Text& label = Label("AAAA BBBB CCCC", {95, 30});
  // The preferred width ignores the label's own 95: 14 characters on one line make 140. The height
  // depends on the width asked about, giving two lines at 95 and one at 200.
  EXPECT_NEAR(label.preferredWidth(), 140, 1e-3f);
  EXPECT_NEAR(label.PreferredHeight(95), 48, 1e-3f);
  EXPECT_NEAR(label.PreferredHeight(200), 24, 1e-3f);
  label.text = "AB";  // a new text is measured again
  EXPECT_NEAR(label.preferredWidth(), 20, 1e-3f);
}

TEST_F(TextTest, BestFitShrinksTheLabelUntilItFits) {
  ui::Text& label = Label("AAAAAAAAAA", {100, 100});
  // Without wrapping, the ten characters stay on one line and the width decides the size: at 40
  // they would take 200, and at 20 they take exactly the 100 available.
  label.horizontalOverflow = ui::HorizontalWrapMode::Overflow;
  label.resizeTextForBestFit = true;
  label.resizeTextMinSize = 8;
  label.resizeTextMaxSize = 40;
  const ui::TextLayoutResult& fitted = label.LayoutFor({0, 0, 100, 100});
  EXPECT_LE(fitted.width, 100.01f);
  EXPECT_GT(fitted.width, 99);  // as large as fits: size 20
  ASSERT_FALSE(fitted.quads.empty());
  EXPECT_NEAR(fitted.quads[0].size, 20, 0.05f);
}

TEST_F(TextTest, TextInAVerticalGroupGetsItsWrappedHeight) {
  ui::RectTransform& column = Element("Column", nullptr, {95, 400});
  auto* group = column.gameObject().AddComponent<ui::VerticalLayoutGroup>();
  group->childControlWidth = group->childControlHeight = true;
  // Keeps the label from being stretched over the 400 of the column, so its height is that of its
  // two lines.
  group->childForceExpandHeight = false;
  // The starting size of 10 by 10 matches neither expected value, so 95 and 48 must come from the
  // group.
  ui::Text& label = Label("AAAA BBBB CCCC", {10, 10}, &column.gameObject());
  engine.Step();
  engine.Step();  // the second pass measures the height at the width the first one gave
  EXPECT_NEAR(label.rectTransform().rect().width, 95, 1e-3f);
  EXPECT_NEAR(label.rectTransform().rect().height, 48, 1e-3f);
}

TEST(IconFontTest, EveryNamedIconIsInTheIconFont) {
  FontPtr icons = Font::DefaultIcons();
  // Has to stop the test when the font is absent, because the loop below reads through the
  // pointer.
  ASSERT_NE(icons, nullptr) << "the icon font package is missing";
  for (char32_t icon : ui::Icons::ALL)
    EXPECT_TRUE(icons->Glyph(icon).valid) << std::hex << uint32_t(icon);
}

}  // namespace
}  // namespace sky::test
