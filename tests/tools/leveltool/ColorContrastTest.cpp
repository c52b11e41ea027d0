// Whether team colours read against the world: a palette with a white team beside white buildings and a
// green team on green grass fails on exactly those pairs; a palette of clearly different colours passes;
// and the committed assets pass.
#include "tools/leveltool/ColorContrast.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Framework/Core/CColor.h"

namespace sky::leveltool {
namespace {

// The label comes back at the start of a problem's text, which is how the tests below tell the
// problems apart.
PaletteColour Named(const char* where, uint32_t hex) {
  return {where, sky::Color::FromHex(hex)};
}

struct PaletteCase {
  const char* name;
  ContrastPalette palette;
  std::vector<std::string> expectedPrefixes;  // one per problem, in order
};

TEST(ColorContrastTest, FlagsEachPairThatBlendsAndNothingElse) {
  // Order and number both count. PaleStone is expected twice, before and after Building, because
  // it takes part in two blending pairs. The prefixes stop at "is only", which leaves the distance
  // and the other colour to the next test.
  const std::vector<PaletteCase> cases = {
      {"white on a white skyline, green on grass",
       {.teams = {Named("White", 0xF4F4F4), Named("Green", 0x2EC04F), Named("Red", 0xE8303E)},
        .grounds = {Named("Grass", 0x79B257)},
        .podiumGround = {Named("PaleStone", 0xE6E1F2)},
        .surroundings = {Named("Building", 0xEDF1F7)}},
       {"Grass: its colour #79B257 is only", "PaleStone: its colour #E6E1F2 is only",
        "Building: its colour #EDF1F7 is only", "PaleStone: its colour #E6E1F2 is only"}},
      {"clearly different colours",
       {.teams = {Named("White", 0xF4F4F4), Named("Green", 0x2EC04F), Named("Red", 0xE8303E)},
        .grounds = {Named("Sand", 0xF2D58E)},
        .podiumGround = {Named("Sandstone", 0xE0C9A6)},
        .surroundings = {Named("Building", 0x7F93B3)}},
       {}},
  };
  for (const PaletteCase& c : cases) {
    const std::vector<std::string> problems = CheckColourContrast(c.palette);
    // A fatal check, because the loop below indexes expectedPrefixes by the number of problems
    // found.
    ASSERT_EQ(problems.size(), c.expectedPrefixes.size()) << c.name;
    for (size_t i = 0; i < problems.size(); ++i)
      EXPECT_EQ(problems[i].rfind(c.expectedPrefixes[i], 0), 0u) << c.name << ": " << problems[i];
  }
}

TEST(ColorContrastTest, TheProblemNamesBothColoursAndTheDistance) {
  // One team colour and one surrounding colour make a single pair, so exactly one problem can come
  // back and its whole text can be compared.
  ContrastPalette palette{.teams = {Named("Skins/Colors/White.json: WhiteFigure", 0xF4F4F4)},
                          .grounds = {},
                          .podiumGround = {},
                          .surroundings = {Named("Environment/Building.json: Building", 0xEDF1F7)}};
  const std::vector<std::string> problems = CheckColourContrast(palette);
  ASSERT_EQ(problems.size(), 1u);
  // The distance is computed here through the same LAB conversion instead of being written down as
  // a number, then rounded to one decimal as in the message. The limit of 12 is part of the
  // expected text, so changing it means changing this test.
  const float distance =
      Utils::CColor::LABColor::Distance(Utils::CColor::LABColor::FromColor(sky::Color::FromHex(0xEDF1F7)),
                                        Utils::CColor::LABColor::FromColor(sky::Color::FromHex(0xF4F4F4)));
  char figure[16];
  std::snprintf(figure, sizeof(figure), "%.1f", distance);
  EXPECT_EQ(problems[0], std::string("Environment/Building.json: Building: its colour #EDF1F7 is only ") +
                             figure +
                             " from team colour #F4F4F4 of Skins/Colors/White.json: WhiteFigure (at least 12 "
                             "wanted)");
}

TEST(ColorContrastTest, TheCommittedColoursRead) {
  const std::string assets = (std::filesystem::path(SKYSTAIRS_SOURCE_DIR) / "assets").string();
  std::vector<std::string> problems;
  const ContrastPalette palette = ReadContrastPalette(assets, 30, problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  // Every colour skin, both ground colours of each palette and the podium's, the sea, sky and buildings.
  EXPECT_EQ(palette.teams.size(), 18u);
  // These are lower bounds, so palettes and scenery may gain colours freely. The 18 team colours
  // above are an exact count: adding or removing a colour skin has to change it.
  EXPECT_GE(palette.grounds.size(), 4u);
  EXPECT_GE(palette.podiumGround.size(), 2u);
  EXPECT_GE(palette.surroundings.size(), 3u);
  // ADD_FAILURE does not stop the test, so one run lists all the blending pairs.
  for (const std::string& problem : CheckColourContrast(palette))
    ADD_FAILURE() << problem;
}

}  // namespace
}  // namespace sky::leveltool
