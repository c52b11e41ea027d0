/*
 * Pins the random generator to fixed number sequences per seed, so that a change of algorithm
 * shows up, and checks the limits of its ranged calls.
 */
#include <gtest/gtest.h>

#include "engine/services/SubtractiveRandom.h"

namespace sky::test {
namespace {

// Reference sequences of the classic subtractive generator for these seeds.
TEST(SubtractiveRandomTest, ReproducesTheReferenceSequence) {
  struct Case {
    int32_t seed;
    int32_t first, second, third;
  };
  const Case cases[] = {
      {0, 1559595546, 1755192844, 1649316166},
      {1, 534011718, 237820880, 1002897798},
      {42, 1434747710, 302596119, 269548474},
  };
  for (const Case& c : cases) {
    // Each call moves the state on, so every seed gets a fresh generator and the three numbers are
    // read in order.
    SubtractiveRandom r(c.seed);
    EXPECT_EQ(r.Next(), c.first) << c.seed;
    EXPECT_EQ(r.Next(), c.second) << c.seed;
    EXPECT_EQ(r.Next(), c.third) << c.seed;
  }
}

TEST(SubtractiveRandomTest, RangesStayInsideTheirBounds) {
  SubtractiveRandom r(1997);
  for (int i = 0; i < 10'000; ++i) {
    int32_t n = r.Next(0, 10);
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 10);
    double d = r.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
  // An empty or reversed range returns its first argument.
  EXPECT_EQ(r.Next(3, 3), 3);
  EXPECT_EQ(r.Next(5, 2), 5);
  EXPECT_EQ(r.Next(0), 0);
  // This range spans 2^32 - 1 values, more than an int32_t difference can hold.
  int32_t wide = r.Next(INT32_MIN, INT32_MAX);
  EXPECT_LT(wide, INT32_MAX);
}

}  // namespace
}  // namespace sky::test
