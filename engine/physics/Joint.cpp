/*
 * Adds a joint to the physics world when enabled and removes it when disabled or destroyed, with
 * slot_ telling whether it is in one. The setters here skip equal values and otherwise go through
 * MarkChanged.
 */
#include "engine/physics/Joint.h"

#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace sky {

Joint::~Joint() {
  if (slot_) slot_->world->RemoveJoint(*this);
}

void Joint::OnEnable() {
  if (PhysicsModule* module = PhysicsModule::Current()) module->world().AddJoint(*this);
}

void Joint::OnDisable() {
  if (slot_) slot_->world->RemoveJoint(*this);
}

Rigidbody* Joint::connectedBody() const {
  return connectedBody_.Get();
}

void Joint::SetConnectedBody(Rigidbody* body) {
  if (connectedBody_ == body) return;
  connectedBody_ = body;
  MarkChanged();
}

void Joint::SetAnchor(Vector3 localAnchor) {
  if (anchor_ == localAnchor) return;
  anchor_ = localAnchor;
  MarkChanged();
}

void Joint::SetEnableCollision(bool enable) {
  if (enableCollision_ == enable) return;
  enableCollision_ = enable;
  MarkChanged();
}

void Joint::MarkChanged() {
  // Cleared even without a slot, so frames captured before the change do not count as valid later.
  framesValid_ = false;
  if (slot_) slot_->world->MarkJointChanged(*this);
}

}  // namespace sky
