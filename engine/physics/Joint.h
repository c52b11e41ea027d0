#pragma once
// Base of the joints that tie this object's Rigidbody to `connectedBody`. The joint is built when both bodies
// are in the world, from their poses at that moment: `anchor` is the pivot in this object's local space and
// the connected body keeps its current pose relative to it as the rest pose. Without a connected body the
// joint holds this body to a fixed point in the world.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace sky {

class Rigidbody;
template <class T>
class FieldTable;
namespace detail {
struct JointSlot;
class PhysicsWorld;
}  // namespace detail

enum class JointKind { ConeTwist, Fixed };

class Joint : public Component {
 public:
  ~Joint() override;
  static void Describe(FieldTable<Joint>& fields);

  [[nodiscard]] virtual JointKind kind() const = 0;

  [[nodiscard]] Rigidbody* connectedBody() const;
  void SetConnectedBody(Rigidbody* body);
  [[nodiscard]] Vector3 anchor() const { return anchor_; }
  void SetAnchor(Vector3 localAnchor);
  // Whether the two joined bodies collide with each other (off by default, as for ragdoll limbs).
  [[nodiscard]] bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool enable);

  [[nodiscard]] bool IsInWorld() const { return slot_ != nullptr; }

 protected:
  Joint() = default;
  void OnEnable() override;
  void OnDisable() override;
  // Parameters changed: rebuilt at the next step.
  void MarkChanged();

 private:
  friend class detail::PhysicsWorld;
  friend struct detail::JointSlot;
  detail::JointSlot* slot_ = nullptr;
  Ref<Rigidbody> connectedBody_;
  Vector3 anchor_{};
  bool enableCollision_ = false;
  // Joint frames relative to each body's object (world frame without a connected body), fixed when the
  // joint is first built.
  bool framesValid_ = false;
  bool warnedSelf_ = false;
  Vector3 framePositionA_{};
  Quaternion frameRotationA_{};
  Vector3 framePositionB_{};
  Quaternion frameRotationB_{};
};

}  // namespace sky
