/*
 * Owns the physics world and passes the engine's callbacks on to it: the fixed step runs the
 * simulation, the end of a frame only syncs transforms. Each module remembers the one that was
 * current before it and hands that role back when destroyed.
 */
#include "engine/physics/PhysicsModule.h"

#include "engine/physics/internal/PhysicsWorld.h"

namespace sky {
namespace {
PhysicsModule* currentModule = nullptr;
}

PhysicsModule::PhysicsModule() : world_(std::make_unique<detail::PhysicsWorld>()), previous_(currentModule) {
  currentModule = this;
  world_->AdoptExistingComponents();
}

PhysicsModule::~PhysicsModule() {
  // Destroyed while this module is still current; the world's destructor clears the slot pointers
  // of components that live on.
  world_.reset();
  if (currentModule == this) currentModule = previous_;
}

PhysicsModule* PhysicsModule::Current() {
  return currentModule;
}

void PhysicsModule::OnPhysicsStep(float fixedDelta) {
  world_->Step(fixedDelta);
}

void PhysicsModule::OnEndOfFrame() {
  world_->SyncTransforms();
}

Vector3 PhysicsModule::gravity() const {
  return world_->gravity();
}

void PhysicsModule::SetGravity(Vector3 gravity) {
  world_->SetGravity(gravity);
}

void PhysicsModule::SyncTransforms() {
  world_->SyncTransforms();
}

PhysicsStats PhysicsModule::Stats() const {
  return world_->Stats();
}

void PhysicsModule::AppendColliderOutlines(std::vector<LineSegment>& lines) const {
  world_->AppendOutlines(lines);
}

}  // namespace sky
