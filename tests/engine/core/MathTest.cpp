/*
 * Checks rotation and matrix math on plain values, with no engine running. Rotations are compared
 * by the angle between them and vectors by distance or component, with small tolerances, since
 * float trigonometry does not give exact results.
 */
#include <gtest/gtest.h>

#include "engine/core/Matrix4.h"
#include "engine/core/Quaternion.h"

namespace sky::test {
namespace {

TEST(MathTest, EulerRoundTripsThroughQuaternions) {
  const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 5, 90}, {45, 180, 270}, {80, 300, 10}};
  for (Vector3 euler : cases) {
    Quaternion q = Quaternion::Euler(euler);
    Quaternion back = Quaternion::Euler(q.EulerAngles());
    // The Euler triples themselves are not compared, because different triples can describe one
    // rotation: a yaw of 350° equals a yaw of -10°.
    EXPECT_LT(Quaternion::Angle(q, back), 0.01f) << euler.x << "," << euler.y << "," << euler.z;
  }
}

TEST(MathTest, EulerAppliesZThenXThenY) {
  // Yaw 90° turns forward (+z) to +x; pitch 90° turns forward down (-y) in a left-handed frame.
  Vector3 f = Quaternion::Euler(0, 90, 0) * Vector3::Forward();
  EXPECT_NEAR(f.x, 1, 1e-5f);
  Vector3 down = Quaternion::Euler(90, 0, 0) * Vector3::Forward();
  EXPECT_NEAR(down.y, -1, 1e-5f);
  Quaternion composed =
      Quaternion::Euler(0, 90, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 45);
  // The rightmost factor acts first, so z (45°) comes before x (30°) and y (90°).
  EXPECT_LT(Quaternion::Angle(composed, Quaternion::Euler(30, 90, 45)), 0.01f);
}

TEST(MathTest, LookRotationPointsForwardAndMatrixInverseUndoes) {
  Vector3 dir = Vector3{1, 2, -3}.Normalized();
  Vector3 f = Quaternion::LookRotation(dir) * Vector3::Forward();
  EXPECT_NEAR(Vector3::Distance(f, dir), 0, 1e-5f);
  Matrix4 m = Matrix4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
  Vector3 p{5, -6, 7};
  Vector3 back = m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p));
  EXPECT_NEAR(Vector3::Distance(back, p), 0, 1e-4f);
}

}  // namespace
}  // namespace sky::test
