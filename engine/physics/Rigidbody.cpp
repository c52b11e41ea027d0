/*
 * Keeps a body's settings on the component and mirrors them into its Bullet body while it has a
 * slot in the physics world. The slot pointer decides every path: without it, setters only store
 * values and the getters return what is stored; with it, velocities are read from and written to
 * Bullet directly. Enabling asks the world for a slot, and disabling or destruction gives it up.
 * Velocity and force calls wake the Bullet body after changing it, because a sleeping body is not
 * simulated.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace sky {
namespace {

// A NaN or infinite push would poison the whole simulation island; such pushes are refused.
bool Finite(Vector3 v, const char* what, const Rigidbody& rb) {
  if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return true;
  Log::Error(std::string("Rigidbody.") + what + ": not a finite vector", &rb);
  return false;
}

}  // namespace

using detail::FromBt;
using detail::ToBt;

Rigidbody::~Rigidbody() {
  // The slot points back at this component, so a body still in the world must leave before the
  // memory goes.
  if (slot_) slot_->world->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
  if (PhysicsModule* module = PhysicsModule::Current()) module->world().AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (slot_) slot_->world->RemoveBody(*this);
}

void Rigidbody::SetMass(float mass) {
  // NaN or infinity becomes 1, while 0 or a negative becomes 1e-4, so the division by mass_ in
  // AddForce never meets zero.
  mass = std::isfinite(mass) ? std::max(mass, 1e-4f) : 1.0f;
  if (mass_ == mass) return;
  mass_ = mass;
  if (slot_) slot_->world->RebuildBody(*slot_);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  if (slot_) slot_->world->ApplyBodySettings(*slot_);
}

void Rigidbody::SetUseGravity(bool use) {
  if (useGravity_ == use) return;
  useGravity_ = use;
  if (slot_) slot_->world->ApplyBodySettings(*slot_);
}

void Rigidbody::SetDrag(float drag) {
  drag_ = std::max(drag, 0.0f);
  if (slot_) slot_->world->ApplyBodySettings(*slot_);
}

void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = std::max(drag, 0.0f);
  if (slot_) slot_->world->ApplyBodySettings(*slot_);
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
  // Only stored, with no push to the slot: the limit acts on the spin after a step and is not a
  // Bullet body setting.
  maxAngularVelocity_ = std::max(radiansPerSecond, 0.0f);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  constraints_ = constraints;
  if (slot_) slot_->world->ApplyBodySettings(*slot_);
}

Vector3 Rigidbody::velocity() const {
  return slot_ ? FromBt(slot_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
  if (!Finite(velocity, "SetVelocity", *this)) return;
  if (!slot_) {
    velocity_ = velocity;
    return;
  }
  // In the world a kinematic body drops the value silently; out of it, the value was already
  // stored above.
  if (isKinematic_) return;
  slot_->body->setLinearVelocity(ToBt(velocity));
  slot_->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
  return slot_ ? FromBt(slot_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 radiansPerSecond) {
  if (!Finite(radiansPerSecond, "SetAngularVelocity", *this)) return;
  if (!slot_) {
    angularVelocity_ = radiansPerSecond;
    return;
  }
  if (isKinematic_) return;
  slot_->body->setAngularVelocity(ToBt(radiansPerSecond));
  slot_->body->activate(true);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (isKinematic_ || !Finite(force, "AddForce", *this)) return;
  if (!slot_) {
    // Out of the world only the immediate modes mean anything: they change the velocity it will start with.
    if (mode == ForceMode::Impulse) velocity_ += force / mass_;
    if (mode == ForceMode::VelocityChange) velocity_ += force;
    return;
  }
  btRigidBody& body = *slot_->body;
  switch (mode) {
    case ForceMode::Force:
      body.applyCentralForce(ToBt(force));
      break;
    case ForceMode::Acceleration:
      // Bullet divides by mass when it integrates, so multiplying here cancels it.
      body.applyCentralForce(ToBt(force * mass_));
      break;
    case ForceMode::Impulse:
      body.applyCentralImpulse(ToBt(force));
      break;
    case ForceMode::VelocityChange:
      // Setting a velocity bypasses the linear factor that the apply calls honour, so it is
      // multiplied in by hand; an axis with factor 0 gains nothing.
      body.setLinearVelocity(body.getLinearVelocity() + ToBt(force) * body.getLinearFactor());
      break;
  }
  body.activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (isKinematic_ || !slot_ || !Finite(torque, "AddTorque", *this)) return;
  btRigidBody& body = *slot_->body;
  switch (mode) {
    case ForceMode::Force:
      body.applyTorque(ToBt(torque));
      break;
    case ForceMode::Acceleration:
      // Angular acceleration regardless of the inertia: torque = I * alpha.
      body.applyTorque(body.getInvInertiaTensorWorld().inverse() * ToBt(torque));
      break;
    case ForceMode::Impulse:
      body.applyTorqueImpulse(ToBt(torque));
      break;
    case ForceMode::VelocityChange:
      body.setAngularVelocity(body.getAngularVelocity() + ToBt(torque) * body.getAngularFactor());
      break;
  }
  body.activate(true);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPosition, ForceMode mode) {
  if (isKinematic_ || !slot_) {
    AddForce(force, mode);
    return;
  }
  // The lever arm turns the push into a torque: an arm of (1,0,0) and a force of (0,10,0) give
  // (0,0,10). Out of the world only the linear part is kept.
  Vector3 arm = worldPosition - worldCenterOfMass();
  AddForce(force, mode);
  AddTorque(Vector3::Cross(arm, force), mode);
}

bool Rigidbody::IsSleeping() const {
  if (!slot_ || isKinematic_) return false;
  return slot_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
  if (!slot_ || isKinematic_) return;
  // Zeroed first, so that a later wake-up does not resume the old motion.
  slot_->body->setLinearVelocity(btVector3(0, 0, 0));
  slot_->body->setAngularVelocity(btVector3(0, 0, 0));
  slot_->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (slot_ && !isKinematic_) slot_->body->activate(true);
}

void Rigidbody::MovePosition(Vector3 position) {
  transform().SetPosition(position);
}

void Rigidbody::MoveRotation(Quaternion rotation) {
  transform().SetRotation(rotation);
}

Vector3 Rigidbody::worldCenterOfMass() const {
  // comLocal is already in unscaled units, so only rotation and position apply; without a slot the
  // object's origin stands in.
  if (slot_) return transform().position() + transform().rotation() * slot_->comLocal;
  return transform().position();
}

}  // namespace sky
