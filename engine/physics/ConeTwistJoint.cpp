/*
 * Sets the axes and limits of a swing and twist joint: each setter stores its value, angles
 * clamped to 0 to 180 degrees, then calls MarkChanged, even if nothing differs.
 */
#include "engine/physics/ConeTwistJoint.h"

#include "engine/core/Mathf.h"

namespace sky {

void ConeTwistJoint::SetAxis(Vector3 localAxis) {
  axis_ = localAxis;
  MarkChanged();
}

void ConeTwistJoint::SetSwingAxis(Vector3 localAxis) {
  swingAxis_ = localAxis;
  MarkChanged();
}

void ConeTwistJoint::SetSwingLimit1(float degrees) {
  swingLimit1_ = Mathf::Clamp(degrees, 0.0f, 180.0f);
  MarkChanged();
}

void ConeTwistJoint::SetSwingLimit2(float degrees) {
  swingLimit2_ = Mathf::Clamp(degrees, 0.0f, 180.0f);
  MarkChanged();
}

void ConeTwistJoint::SetTwistLimit(float degrees) {
  twistLimit_ = Mathf::Clamp(degrees, 0.0f, 180.0f);
  MarkChanged();
}

}  // namespace sky
