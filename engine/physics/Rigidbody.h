#pragma once
// A body moved by the simulation. Its shape is the solid colliders on its object and below it (down to the
// next Rigidbody); trigger colliders there move with it. A dynamic body writes its pose to its transform
// after every physics step, and setting its transform teleports it. A kinematic body follows its transform,
// pushes dynamic bodies out of its way and is not moved by anything.
//
// A body touching something that moves slower than 0.1 m/s and turns slower than 0.3 rad/s is brought to a
// stop, so that piles and ragdolls settle and fall asleep instead of creeping; bodies in free flight are left
// alone. Non-finite velocities, forces and torques are refused (logged).
//
// Units: metres, kilograms, seconds; angular velocity in radians per second.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace sky {

template <class T>
class FieldTable;
namespace detail {
struct BodySlot;
class PhysicsWorld;
}  // namespace detail

enum class ForceMode {
  Force,           // mass * distance / time^2, applied over the next step
  Acceleration,    // distance / time^2, ignores mass
  Impulse,         // mass * distance / time, applied at once
  VelocityChange,  // distance / time, ignores mass
};

enum class RigidbodyConstraints : uint8_t {
  None = 0,
  FreezePositionX = 1 << 0,
  FreezePositionY = 1 << 1,
  FreezePositionZ = 1 << 2,
  FreezeRotationX = 1 << 3,
  FreezeRotationY = 1 << 4,
  FreezeRotationZ = 1 << 5,
  FreezePosition = (1 << 0) | (1 << 1) | (1 << 2),
  FreezeRotation = (1 << 3) | (1 << 4) | (1 << 5),
  FreezeAll = 0x3F,
};
[[nodiscard]] constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
[[nodiscard]] constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<uint8_t>(set) & static_cast<uint8_t>(flag)) == static_cast<uint8_t>(flag);
}

class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;
  static void Describe(FieldTable<Rigidbody>& fields);

  [[nodiscard]] float mass() const { return mass_; }
  // Clamped to at least 1e-4.
  void SetMass(float mass);
  [[nodiscard]] bool isKinematic() const { return isKinematic_; }
  // Switching keeps the current pose; a body turned dynamic starts at rest (its transform's motion is not
  // inherited), one turned kinematic stops at once.
  void SetIsKinematic(bool kinematic);
  [[nodiscard]] bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  // Linear and angular damping, per second (0 = none).
  [[nodiscard]] float drag() const { return drag_; }
  void SetDrag(float drag);
  [[nodiscard]] float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  // Spin is clamped to this many radians per second after every step.
  [[nodiscard]] float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float radiansPerSecond);
  [[nodiscard]] RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);

  [[nodiscard]] Vector3 velocity() const;
  void SetVelocity(Vector3 velocity);
  [[nodiscard]] Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 radiansPerSecond);

  // Forces and accelerations act during the next physics step; impulses and velocity changes at once.
  // Ignored on a kinematic body.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 worldPosition, ForceMode mode = ForceMode::Force);

  // A sleeping body is skipped by the simulation until something touches it or it is woken.
  [[nodiscard]] bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  // Kinematic bodies: go to this pose at the next step (same as setting the transform).
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);

  // World centre of mass (the volume-weighted centre of its solid colliders).
  [[nodiscard]] Vector3 worldCenterOfMass() const;
  // True once the body takes part in the simulation (enabled, active, in a physics world).
  [[nodiscard]] bool IsInWorld() const { return slot_ != nullptr; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class detail::PhysicsWorld;
  friend struct detail::BodySlot;
  detail::BodySlot* slot_ = nullptr;
  float mass_ = 1.0f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7.0f;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  // Held while the body is out of the world, handed to it when it enters.
  Vector3 velocity_{};
  Vector3 angularVelocity_{};
};

}  // namespace sky
