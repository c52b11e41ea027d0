#pragma once
// Ball joint with limits, as for shoulders, hips, knees and the neck of a ragdoll: relative to the rest pose
// the two bodies may swing `axis` (local space of this object) by up to swingLimit1 degrees towards
// `swingAxis` and up to swingLimit2 degrees towards the third axis (Cross(axis, swingAxis)), and twist about
// `axis` by up to twistLimit degrees, each either way. The limits hold per axis, so the reachable swings
// form a rectangle rather than an ellipse; swingLimit2 is held below 90 degrees.
#include "engine/physics/Joint.h"

namespace sky {

class ConeTwistJoint final : public Joint {
 public:
  static void Describe(FieldTable<ConeTwistJoint>& fields);
  [[nodiscard]] JointKind kind() const override { return JointKind::ConeTwist; }

  [[nodiscard]] Vector3 axis() const { return axis_; }
  void SetAxis(Vector3 localAxis);
  [[nodiscard]] Vector3 swingAxis() const { return swingAxis_; }
  void SetSwingAxis(Vector3 localAxis);
  // Degrees, clamped to [0, 180] (swingLimit2 acts as at most 85).
  [[nodiscard]] float swingLimit1() const { return swingLimit1_; }
  void SetSwingLimit1(float degrees);
  [[nodiscard]] float swingLimit2() const { return swingLimit2_; }
  void SetSwingLimit2(float degrees);
  [[nodiscard]] float twistLimit() const { return twistLimit_; }
  void SetTwistLimit(float degrees);

 private:
  Vector3 axis_{1, 0, 0};
  Vector3 swingAxis_{0, 1, 0};
  float swingLimit1_ = 40.0f;
  float swingLimit2_ = 40.0f;
  float twistLimit_ = 20.0f;
};

}  // namespace sky
