/*
 * Tests the geometry that path tweens walk along, without an engine or a clock. Build turns a
 * start point and waypoints into segments. SegmentPoint evaluates one segment by its own
 * parameter, while PointAt takes a fraction of the whole path's length, which is what keeps the
 * speed even.
 */
#include <gtest/gtest.h>

#include "engine/tween/TweenPath.h"
#include "tests/engine/tween/TweenFixture.h"

namespace sky::test {
namespace {

TEST(TweenPathTest, EverySegmentJoinsItsWaypoints) {
  const std::vector<Vector3> points = {{2, 0, 0}, {2, 2, 1}, {-1, 3, 0}};
  for (PathType type : {PathType::Linear, PathType::CatmullRom}) {
    for (bool closed : {false, true}) {
      // Twice the type plus the closed flag gives each combination its own number in failure
      // messages.
      SCOPED_TRACE(static_cast<int>(type) * 2 + closed);
      TweenPath path;
      ASSERT_TRUE(path.Build({0, 0, 0}, points, type, closed, 10));
      // The start point is not among the waypoints, so three waypoints make three segments.
      // Closing the path adds one back to the start.
      ASSERT_EQ(path.SegmentCount(), closed ? 4 : 3);
      ExpectNear(path.SegmentPoint(0, 0), {0, 0, 0}, 1e-6f);
      for (int i = 0; i < 3; ++i) {
        ExpectNear(path.SegmentPoint(i, 1), points[static_cast<size_t>(i)], 1e-5f);
        // In an open path the last waypoint has no segment after it.
        if (i + 1 < path.SegmentCount()) {
          ExpectNear(path.SegmentPoint(i + 1, 0), points[static_cast<size_t>(i)], 1e-5f);
        }
      }
      ExpectNear(path.PointAt(0), {0, 0, 0}, 1e-6f);
      ExpectNear(path.PointAt(1), closed ? Vector3{0, 0, 0} : points.back(), 1e-6f);
    }
  }
}

TEST(TweenPathTest, WalksAtConstantSpeed) {
  // Segments of length 1 and 3: halfway along the length is 1 unit into the second segment.
  TweenPath path;
  ASSERT_TRUE(path.Build({0, 0, 0}, {{1, 0, 0}, {4, 0, 0}}, PathType::Linear, false, 1));
  EXPECT_FLOAT_EQ(path.Length(), 4);
  ExpectNear(path.PointAt(0.5f), {2, 0, 0}, 1e-5f);
  // The same on a curve: the length between samples is the same everywhere, within the sampling error.
  TweenPath curve;
  ASSERT_TRUE(curve.Build({0, 0, 0}, {{3, 3, 0}, {6, 0, 0}, {9, 3, 0}}, PathType::CatmullRom, false, 32));
  // A negative value marks that there is no earlier step to compare with yet.
  float previousLength = -1;
  Vector3 previous = curve.PointAt(0);
  for (int i = 1; i <= 20; ++i) {
    Vector3 p = curve.PointAt(static_cast<float>(i) / 20);
    float step = Vector3::Distance(p, previous);
    if (previousLength >= 0) {
      EXPECT_NEAR(step, previousLength, 0.05f * previousLength);
    }
    previousLength = step;
    previous = p;
  }
}

TEST(TweenPathTest, BezierSegmentsFollowTheirControlPoints) {
  TweenPath path;
  const Vector3 a{0, 0, 0}, c1{0, 2, 0}, c2{4, 2, 0}, b{4, 0, 0};
  // For a cubic Bezier the end point comes first, followed by its two control points, so three
  // entries make one segment.
  ASSERT_TRUE(path.Build(a, {b, c1, c2}, PathType::CubicBezier, false, 10));
  ASSERT_EQ(path.SegmentCount(), 1);
  // The Bernstein weights at one half are 1, 3, 3 and 1 over 8, which gives {2, 1.5, 0}.
  ExpectNear(path.SegmentPoint(0, 0.5f), (a + c1 * 3 + c2 * 3 + b) / 8, 1e-5f);
  ExpectNear(path.PointAt(1), b, 1e-6f);
}

TEST(TweenPathTest, NothingToWalkStaysAtTheStart) {
  TweenPath path;
  // Build reports failure without waypoints, yet the path still remembers its start.
  EXPECT_FALSE(path.Build({1, 2, 3}, {}, PathType::CatmullRom, false, 10));
  ExpectNear(path.PointAt(0.5f), {1, 2, 3}, 0);
  EXPECT_TRUE(path.Build({1, 2, 3}, {{1, 2, 3}}, PathType::CatmullRom, false, 10));
  // A path of zero length is accepted. The tolerance of 0 demands the exact start point, so a NaN
  // from dividing by the length would fail.
  ExpectNear(path.PointAt(0.5f), {1, 2, 3}, 0);
}

}  // namespace
}  // namespace sky::test
