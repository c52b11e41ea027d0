#pragma once
// Holds the connected body rigidly in its current pose relative to this one.
#include "engine/physics/Joint.h"

namespace sky {

class FixedJoint final : public Joint {
 public:
  static void Describe(FieldTable<FixedJoint>& fields);
  [[nodiscard]] JointKind kind() const override { return JointKind::Fixed; }
};

}  // namespace sky
