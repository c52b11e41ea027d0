/*
 * Checks how opponents get colours that stay clear of the player's and of each other. Init builds
 * the list on offer round the player's current colour and makes that colour the first one in use;
 * each draw then moves a colour from the offer to the used list and drops what lies too close to
 * it. The first fixture runs on the built-in palette, the second on colour skins whose templates
 * are built from text. Both lists are shared state, so the player's skin must be set before Init.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Framework/Skins/SkinsManager.h"
#include "tests/game/Level/LevelFixture.h"

namespace sky::test {

namespace level_test {
namespace {

using sky::Color;
using sky::LogLevel;

class CharacterColorManagerTest : public LevelFixture {
 protected:
  // Every pair more than the threshold apart.
  static void ExpectMutuallyDistinct(const std::vector<Color>& colors) {
    // Compares each pair once: five colours and the player's make fifteen comparisons.
    for (size_t i = 0; i < colors.size(); ++i)
      for (size_t j = i + 1; j < colors.size(); ++j)
        EXPECT_TRUE(CharacterColorManager::AreColorsDistinct(colors[i], colors[j]))
            << "colours " << i << " and " << j << " are "
            << CharacterColorManager::ColorsDistance(colors[i], colors[j]) << " apart";
  }
};

TEST_F(CharacterColorManagerTest, WithoutSkinsThePaletteOffersFiveColoursClearOfThePlayersAndEachOther) {
  const Color player = CharacterColorManager::GetPlayerSkinColor();
  ASSERT_EQ(colors->availableColors.size(), 5u);
  // Works on a copy, so adding the player's colour does not change the manager's own list.
  std::vector<Color> all = colors->availableColors;
  all.push_back(player);
  ExpectMutuallyDistinct(all);
  EXPECT_EQ(colors->usedColors, std::vector<Color>{player});
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "")) << log.Dump();
}

TEST_F(CharacterColorManagerTest, DrawsNeverRepeatAndRunningOutGeneratesADistinctColourWithAWarning) {
  // Begins with the player's colour because usedColors does too; the two lists are compared in
  // order at the end.
  std::vector<Color> drawn = {CharacterColorManager::GetPlayerSkinColor()};
  for (int k = 0; k < 5; ++k)
    drawn.push_back(colors->GetRandomColor());
  // The palette's colours are mutually distinct, so each draw removes just the drawn one and five
  // draws empty the list.
  EXPECT_TRUE(colors->availableColors.empty());
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "")) << log.Dump();
  ExpectMutuallyDistinct(drawn);

  // Past the palette: made-up colours, still clear of every colour in use.
  for (int k = 0; k < 3; ++k)
    drawn.push_back(colors->GetRandomColor());
  // One warning for each generated colour. The used list then holds nine: the player's, five from
  // the palette and three made up.
  EXPECT_EQ(log.Count(LogLevel::Warning), 3) << log.Dump();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no distinct opponent colour is left")) << log.Dump();
  ExpectMutuallyDistinct(drawn);
  EXPECT_EQ(colors->usedColors, drawn);
}

TEST_F(CharacterColorManagerTest, DrawingAColourRemovesTheColoursTooCloseToIt) {
  const Color red{0.9f, 0.15f, 0.2f, 1};
  const Color nearRed{0.92f, 0.17f, 0.2f, 1};
  const Color blue{0.15f, 0.35f, 0.95f, 1};
  // These three checks guard the set-up: the reds must be too close to each other and blue clear
  // of both, or the counts below prove nothing.
  ASSERT_FALSE(CharacterColorManager::AreColorsDistinct(red, nearRed));
  ASSERT_TRUE(CharacterColorManager::AreColorsDistinct(red, blue));
  ASSERT_TRUE(CharacterColorManager::AreColorsDistinct(nearRed, blue));
  int blueFirst = 0;
  for (int seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Utils::CRandom::Seed(seed);
    // Refilled on every pass, since the draw below removes one or two of the three.
    colors->availableColors = {red, nearRed, blue};
    const Color first = colors->GetRandomColor();
    if (first == blue) {
      ++blueFirst;
      // Both reds stay on offer although they are close to each other: closeness counts against a
      // drawn colour, not among those still waiting.
      EXPECT_EQ(colors->availableColors, (std::vector<Color>{red, nearRed}));
    } else {
      EXPECT_TRUE(first == red || first == nearRed);
      EXPECT_EQ(colors->availableColors, std::vector<Color>{blue});
    }
  }
  // Uniform draws: over twelve seeds both kinds of first draw happen.
  EXPECT_GT(blueFirst, 0);
  EXPECT_LT(blueFirst, 12);
}

TEST_F(CharacterColorManagerTest, InitRebuildsTheListForANewLevel) {
  (void)colors->GetRandomColor();
  (void)colors->GetRandomColor();
  // Two draws from five leave three. Init must bring back all five and cut the used colours down
  // to the player's.
  ASSERT_EQ(colors->availableColors.size(), 3u);
  colors->OnInit();
  EXPECT_EQ(colors->availableColors.size(), 5u);
  EXPECT_EQ(colors->usedColors.size(), 1u);
}

// Colour skins as the skins collection has them: each template paints its figure in one colour.
class SkinnedColorsTest : public CharacterColorManagerTest {
 protected:
  SkinnedColorsTest() {
    skins = managers->AddComponent<SkinsManager>();
    SkinPack pack;
    pack.id = "color";
    for (size_t i = 0; i < skinColors.size(); ++i) {
      const Color& c = skinColors[i];
      const std::string text =
          R"({"name": "Figure", "children": [{"name": "Body", "components": [{"type": "MeshRenderer",
          "mesh": {"primitive": "Box"}, "material": {"shader": "Lit", "colors": {"_Color": [)" +
          std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", 1]}}}]}]}";
      UnlockableSkin skin;
      skin.id = "skin" + std::to_string(i);
      skin.skinTemplate =
          sky::TemplateRef(sky::Resources::LoadFromText(text, "Test/ColorSkin" + std::to_string(i)));
      pack.skins.push_back(skin);
    }
    skins->skinPacks = {pack};
    // Messages from the set-up must not count in tests that look for warnings.
    log.Clear();
  }
  void Wear(int index) {
    // Stores a pointer into the pack's own vector, so skinPacks must not be replaced or resized
    // while a skin is worn.
    skins->currentSkin["color"] = &skins->skinPacks[0].skins[static_cast<size_t>(index)];
  }

  const Color red{0.9f, 0.15f, 0.2f, 1};
  const Color nearRed{0.92f, 0.17f, 0.2f, 1};
  const Color blue{0.15f, 0.35f, 0.95f, 1};
  const Color green{0.2f, 0.8f, 0.3f, 1};
  const Color yellow{1.0f, 0.85f, 0.1f, 1};
  const Color cyan{0.13f, 0.78f, 0.91f, 1};
  // Must stay below the colours it copies, because members are initialised in the order of their
  // declaration.
  const std::vector<Color> skinColors = {red, nearRed, blue, green, yellow, cyan};
  SkinsManager* skins = nullptr;
};

TEST_F(SkinnedColorsTest, OpponentsDrawFromTheColourSkinsClearOfThePlayersSkin) {
  struct Case {
    int worn;
    std::vector<Color> available;
  };
  const std::vector<Case> cases = {
      {0, {blue, green, yellow, cyan}},  // its own colour and the one close to it are out
      {2, {red, nearRed, green, yellow, cyan}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("wearing skin " + std::to_string(c.worn));
    // The skin goes on before Init, which filters the list against the colour worn at that moment.
    // Skin 0 is red and takes nearRed out with it, leaving four of six; skin 2 is blue and removes
    // only itself, leaving five.
    Wear(c.worn);
    EXPECT_EQ(CharacterColorManager::GetPlayerSkinColor(), skinColors[static_cast<size_t>(c.worn)]);
    colors->OnInit();
    ASSERT_EQ(colors->availableColors.size(), c.available.size());
    // Checked index by index, so the offer must also keep the order of the skins in the pack.
    for (size_t i = 0; i < c.available.size(); ++i)
      EXPECT_LT(CharacterColorManager::ColorsDistance(colors->availableColors[i], c.available[i]), 0.5f) << i;
  }
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "")) << log.Dump();
}

TEST_F(SkinnedColorsTest, APlayerWithoutAColourSkinGetsTheDefaultColourWithAWarning) {
  // The pack stays in place but nothing is worn, so the fallback is tested apart from a missing
  // collection.
  skins->currentSkin.clear();
  EXPECT_EQ(CharacterColorManager::GetPlayerSkinColor(), Color::FromHex(0xE8303E));  // the default red
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no colour skin")) << log.Dump();
  // The red skins are too close to the default red to be handed to opponents.
  colors->OnInit();
  EXPECT_EQ(colors->availableColors.size(), 4u);
}

TEST(CharacterColorDistance, IsZeroForEqualColoursSymmetricAndLargeForOpposites) {
  const Color a{0.9f, 0.15f, 0.2f, 1};
  const Color b{0.15f, 0.35f, 0.95f, 1};
  EXPECT_EQ(CharacterColorManager::ColorsDistance(a, a), 0.0f);
  // A colour is never distinct from itself, so the threshold lies above zero.
  EXPECT_FALSE(CharacterColorManager::AreColorsDistinct(a, a));
  // Swapping the arguments may change the rounding, so symmetry is checked within a small
  // tolerance.
  EXPECT_NEAR(CharacterColorManager::ColorsDistance(a, b), CharacterColorManager::ColorsDistance(b, a),
              1e-4f);
  EXPECT_GT(CharacterColorManager::ColorsDistance(sky::Color::Black(), sky::Color::White()), 90.0f);
  // Alpha plays no part.
  EXPECT_EQ(CharacterColorManager::ColorsDistance(a, a.WithAlpha(0.2f)), 0.0f);
}

}  // namespace
}  // namespace level_test

}  // namespace sky::test
