/*
 * Checks the two ways a tween can shape its progress: the named easing functions and the keyed
 * animation curves. The eases are compared with reference values, a symmetry rule and a round trip
 * through their names. The curves are evaluated between, on and outside their keys, including the
 * special cases of no key, one key, a stepped segment and unsorted keys.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace sky::test {
namespace {

// One row of the reference table, which also serves as the list of eases for the name round trip.
struct EaseCase {
  Ease ease;
  float atHalf;
};

// Reference values at t = 0.5 from Penner's equations (back overshoot 1.70158, elastic amplitude 1 and
// period 0.3 / 0.45).
const EaseCase EASE_CASES[] = {
    {Ease::Linear, 0.5f},       {Ease::InSine, 0.29289322f},   {Ease::OutSine, 0.70710678f},
    {Ease::InOutSine, 0.5f},    {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
    {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
    {Ease::InOutCubic, 0.5f},   {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
    {Ease::InOutQuart, 0.5f},   {Ease::InQuint, 0.03125f},     {Ease::OutQuint, 0.96875f},
    {Ease::InOutQuint, 0.5f},   {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
    {Ease::InOutExpo, 0.5f},    {Ease::InCirc, 0.13397460f},   {Ease::OutCirc, 0.86602540f},
    {Ease::InOutCirc, 0.5f},    {Ease::InBack, -0.08769750f},  {Ease::OutBack, 1.08769750f},
    {Ease::InOutBack, 0.5f},    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
    {Ease::InOutElastic, 0.5f}, {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
    {Ease::InOutBounce, 0.5f},
};

TEST(EaseTest, EveryEaseStartsAtZeroEndsAtOneAndMatchesReferenceAtHalf) {
  for (const EaseCase& c : EASE_CASES) {
    // Names the ease in every failure message, which otherwise would show only numbers.
    SCOPED_TRACE(EaseName(c.ease));
    EXPECT_NEAR(EvaluateEase(c.ease, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.atHalf, 1e-5f);
    EXPECT_NEAR(EvaluateEase(c.ease, 1.0f), 1.0f, 1e-6f);
  }
}

TEST(EaseTest, QuarterPointsOfInOutFamiliesMirrorEachOther) {
  // In-out eases are point-symmetric about (0.5, 0.5).
  for (Ease ease :
       {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint,
        Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack, Ease::InOutElastic, Ease::InOutBounce}) {
    SCOPED_TRACE(EaseName(ease));
    // The symmetry means f(t) + f(1 - t) = 1. For InOutQuad that is 0.125 + 0.875.
    EXPECT_NEAR(EvaluateEase(ease, 0.25f) + EvaluateEase(ease, 0.75f), 1.0f, 1e-5f);
  }
}

TEST(EaseTest, ParametersChangeOvershootAndAmplitude) {
  // No overshoot: in-back is a plain cubic.
  EXPECT_NEAR(EvaluateEase(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f);
  // A stronger elastic swings further past 1 in its first peak.
  float classic = EvaluateEase(Ease::OutElastic, 0.1f, 1.0f);
  // By Penner's formula with a period of 0.3, the classic value is about 1.25 and this one about
  // 1.73.
  float strong = EvaluateEase(Ease::OutElastic, 0.1f, 1.5f);
  EXPECT_GT(classic, 1.0f);
  EXPECT_GT(strong, classic);
}

TEST(EaseTest, NamesRoundTrip) {
  for (const EaseCase& c : EASE_CASES) {
    // Curve is not in the table, so a parse that returns true without writing its result is caught
    // by the comparison.
    Ease parsed = Ease::Curve;
    ASSERT_TRUE(ParseEase(EaseName(c.ease), parsed));
    EXPECT_EQ(parsed, c.ease);
  }
  Ease parsed = Ease::Linear;
  // Letter case is ignored, but the whole name must match: "OutQuadratic" is refused although it
  // begins with a valid name.
  EXPECT_TRUE(ParseEase("outquad", parsed));
  EXPECT_EQ(parsed, Ease::OutQuad);
  EXPECT_FALSE(ParseEase("OutQuadratic", parsed));
  EXPECT_FALSE(ParseEase(nullptr, parsed));
}

struct CurveCase {
  const char* name;
  float t;
  float expected;
};

// A key lists time, value, arriving tangent and leaving tangent. The infinite arriving tangent of
// the last key makes its segment hold 1 until time 3, where the value jumps to 5.
TEST(AnimationCurveTest, HermiteBetweenKeysAndHeldOutside) {
  // Key 0 leaves with slope 1, key 1 arrives flat, key 2 is a step away (infinite tangent).
  AnimationCurve curve({{0, 0, 0, 1}, {2, 1, 0, 0}, {3, 5, INFINITY, 0}});
  const CurveCase cases[] = {
      {"before the first key", -1, 0},
      {"at the first key", 0, 0},
      // s = 0.5, dt = 2: h10 * dt * m0 + h01 * p1 = 0.125 * 2 * 1 + 0.5 * 1
      {"between with tangents", 1, 0.75f},
      // s = 0.25: h10 = 0.140625, h01 = 0.15625
      {"quarter way", 0.5f, 0.140625f * 2 + 0.15625f},
      {"at the middle key", 2, 1},
      {"stepped segment holds", 2.9f, 1},
      {"at the last key", 3, 5},
      {"after the last key", 10, 5},
  };
  for (const CurveCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-6f);
  }
}

TEST(AnimationCurveTest, DegenerateCurves) {
  // Without keys the curve is 0 everywhere, and with a single key it has that key's value on both
  // sides.
  EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
  EXPECT_EQ(AnimationCurve({{1, 7, 0, 0}}).Evaluate(-3), 7.0f);
  EXPECT_EQ(AnimationCurve({{1, 7, 0, 0}}).Evaluate(3), 7.0f);
  // Flat tangents make the plain smoothstep 3s^2 - 2s^3.
  AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(smooth.Evaluate(0.25f), 3 * 0.0625f - 2 * 0.015625f, 1e-6f);
  // The line runs from value 2 at time 0 to value 10 at time 4, a slope of 2, so time 1 gives 4.
  EXPECT_NEAR(AnimationCurve::Linear(0, 2, 4, 10).Evaluate(1), 4.0f, 1e-6f);
}

TEST(AnimationCurveTest, SortKeysOrdersLoadedData) {
  // The keys are given in reverse order of time and the constructor leaves them so. Sorting comes
  // before Evaluate, which then finds the middle of a smoothstep from 0 to 1.
  AnimationCurve curve({{1, 1, 0, 0}, {0, 0, 0, 0}});
  EXPECT_FALSE(curve.IsSorted());
  curve.SortKeys();
  EXPECT_TRUE(curve.IsSorted());
  EXPECT_NEAR(curve.Evaluate(0.5f), 0.5f, 1e-6f);
}

TEST(AnimationCurveTest, ElasticPopOvershootsThenSettlesAtOne) {
  AnimationCurve pop = AnimationCurve::ElasticPop(0.2f);
  EXPECT_EQ(pop.Evaluate(0), 0.0f);
  EXPECT_EQ(pop.Evaluate(1), 1.0f);
  // The argument is the overshoot: 0.2 above the final 1, reached at time 0.4.
  EXPECT_NEAR(pop.Evaluate(0.4f), 1.2f, 1e-6f);
  // Both start values lie beyond what the curve is expected to reach, so the first sample replaces
  // them.
  float lowest = 2, highestAfterPeak = 0;
  for (float t = 0.45f; t < 1; t += 0.01f) {
    lowest = std::fmin(lowest, pop.Evaluate(t));
    // Samples up to 0.7 are left out because the way down from the 1.2 peak would otherwise hide
    // the smaller second swing.
    if (t > 0.7f) highestAfterPeak = std::fmax(highestAfterPeak, pop.Evaluate(t));
  }
  EXPECT_LT(lowest, 1.0f);             // swings back below
  EXPECT_GT(highestAfterPeak, 1.0f);   // and past once more
  EXPECT_LT(highestAfterPeak, 1.05f);  // by much less
}

}  // namespace
}  // namespace sky::test
