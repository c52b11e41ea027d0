/*
 * Pins down the random helpers and the LAB colour conversion with fixed seeds and reference
 * values. The random tests seed the shared generator first or pass a seed to the call, so a
 * failure repeats on the next run. The colour tests compare conversion and distance with tabulated
 * numbers, within tolerances that leave room for float rounding.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "Framework/Core/CColor.h"
#include "Framework/Core/CRandom.h"

namespace sky::test {

namespace {

using Utils::CColor;
using Utils::CRandom;

TEST(CRandomTest, IntegerRangesExcludeTheirMaximum) {
  CRandom::Seed(5);
  // An empty range gives its lower bound instead of failing.
  EXPECT_EQ(CRandom::Range(3, 3), 3);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i)
    seen.insert(CRandom::Range(0, 10));
  // With 2000 draws the chance of missing a given value is 0.9^2000, so all ten appear, and a
  // highest value of 9 shows that 10 is excluded.
  EXPECT_EQ(seen.size(), 10u);
  EXPECT_EQ(*seen.rbegin(), 9);
  for (int i = 0; i < 2000; ++i) {
    float f = CRandom::Range(CRandom::Domain<float>(1.5f, 2.5f));
    ASSERT_GE(f, 1.5f);
    ASSERT_LT(f, 2.5f);
  }
}

TEST(CRandomTest, WeightedIndices) {
  CRandom::Seed(9);
  // Without a positive weight there is nothing to choose, and the result is -1 instead of an
  // index.
  EXPECT_EQ(CRandom::Index(std::vector<int>{0, 0}), -1);
  EXPECT_EQ(CRandom::Index(std::vector<int>{}), -1);
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(CRandom::Index(std::vector<int>{0, 5}), 1);

  std::vector<float> weights{1, 2, 3};
  std::vector<bool> chosen(3, false);
  std::set<int> drawn;
  // Each draw marks its index in chosen, so three draws return 0, 1 and 2 in some order and a
  // fourth finds nothing left.
  for (int i = 0; i < 3; ++i)
    drawn.insert(CRandom::Index(weights, chosen));
  EXPECT_EQ(drawn, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(CRandom::Index(weights, chosen), -1);
  std::vector<bool> wrongLength(2, false);
  EXPECT_EQ(CRandom::Index(weights, wrongLength), -1);

  // Roughly proportional: weight 3 of 4 wins about three times in four.
  int threes = 0;
  for (int i = 0; i < 4000; ++i)
    threes += CRandom::Index(std::vector<float>{1, 3}) == 1;
  // The standard deviation is sqrt(0.75 * 0.25 / 4000), about 0.007, so a tolerance of 0.03 leaves
  // more than four of them.
  EXPECT_NEAR(threes / 4000.0, 0.75, 0.03);
}

TEST(CRandomTest, SeededShufflesRepeatAndKeepEveryElement) {
  std::vector<int> a{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::vector<int> b = a;
  CRandom::Shuffle(a, 1997);
  CRandom::Shuffle(b, 1997);
  EXPECT_EQ(a, b);
  EXPECT_THAT(a, ::testing::UnorderedElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
  // Catches a shuffle that does nothing, which the two checks above would accept.
  EXPECT_NE(a, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  std::vector<int> other{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  CRandom::Shuffle(other, 1998);
  EXPECT_NE(a, other);
}

TEST(CColorTest, LabOfReferenceColours) {
  struct Case {
    sky::Color color;
    float l, a, b;
  };
  // The grey row works out as ((0.5 + 0.055) / 1.055)^2.2 = 0.2434 for the luminance, then 116 *
  // cbrt(0.2434) - 16 = 56.42.
  const Case cases[] = {
      {{1, 1, 1}, 100, 0, 0},
      {{0, 0, 0}, 0, 0, 0},
      {{0.5f, 0.5f, 0.5f}, 56.425f, 0, 0},  // 53.39 with the standard 2.4 exponent
  };
  for (const Case& c : cases) {
    CColor::LABColor lab = CColor::LABColor::FromColor(c.color);
    EXPECT_NEAR(lab.l, c.l, 0.05f);
    EXPECT_NEAR(lab.a, c.a, 0.05f);
    EXPECT_NEAR(lab.b, c.b, 0.05f);
  }
}

// Reference pairs from Sharma, Wu and Dalal's CIEDE2000 test data. Where the standard subtracts 360 from the
// mean hue the game's variant adds it instead: the same angle for every periodic term, and a rotation term
// that is negligible there either way, so the published values hold to their four decimals.
TEST(CColorTest, DistanceMatchesCiede2000ReferencePairs) {
  struct Case {
    CColor::LABColor x, y;
    float expected;
  };
  const Case cases[] = {
      {{50, 2.6772f, -79.7751f}, {50, 0, -82.7485f}, 2.0425f},
      {{50, 3.1571f, -77.2803f}, {50, 0, -82.7485f}, 2.8615f},
      {{50, 0, 0}, {50, -1, 2}, 2.3669f},
      {{50, 2.5f, 0}, {73, 25, -18}, 27.1492f},
      {{50, 2.5f, 0}, {61, -5, 29}, 22.8977f},
      {{60.2574f, -34.0099f, 36.2677f}, {60.4626f, -34.1751f, 39.4387f}, 1.2644f},
      {{22.7233f, 20.0904f, -46.694f}, {23.0331f, 14.973f, -42.5619f}, 2.0373f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(CColor::LABColor::Distance(c.x, c.y), c.expected, 2e-3f)
        << c.x.ToString() << " / " << c.y.ToString();
    // The hue difference changes sign when the arguments are swapped; the distance must not
    // change.
    EXPECT_NEAR(CColor::LABColor::Distance(c.y, c.x), c.expected, 2e-3f);
  }
  CColor::LABColor red = CColor::LABColor::FromColor({1, 0, 0});
  EXPECT_EQ(CColor::LABColor::Distance(red, red), 0);
}

TEST(CColorTest, EqualityHashAndText) {
  CColor::LABColor a{1.5f, -2, 3};
  CColor::LABColor b{1.5f, -2, 3};
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.Hash(), b.Hash());
  EXPECT_EQ(a.ToString(), "L:1.5 A:-2 B:3");
}

}  // namespace

}  // namespace sky::test
