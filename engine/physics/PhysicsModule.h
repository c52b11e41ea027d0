#pragma once
// The physics world as an engine module. Each physics step it
//   1. syncs colliders and bodies whose transforms moved (static and kinematic ones move, dynamic ones are
//      teleported) and rebuilds changed shapes,
//   2. steps the simulation by the fixed delta,
//   3. writes the poses of dynamic bodies back to their transforms,
//   4. finds trigger contacts: every touching pair of colliders whose layers meet, of which one is a trigger
//      and at least one side moves (is under a Rigidbody, kinematic or not, or is a CharacterController).
//      A new contact calls OnTriggerEnter, every later step OnTriggerStay, and its end OnTriggerExit, on
//      both sides (see Collider.h for who is called). A collider leaving the world (disabled, its object
//      deactivated or destroyed) ends its contacts at once, with an exit to every side that heard the enter.
// Transforms are synced again at the end of every frame, so that code running in the next physics step
// (controllers, queries) sees what moved during the frame. The newest module is the current one.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Vector.h"
#include "engine/physics/Collider.h"

namespace sky {

namespace detail {
class PhysicsWorld;
}

struct PhysicsStats {
  int staticColliders = 0;
  int bodies = 0;
  int activeBodies = 0;
  int triggers = 0;
  int controllers = 0;
  int joints = 0;
  int triggerContacts = 0;
};

class PhysicsModule final : public EngineModule {
 public:
  // Picks up the colliders, bodies and joints already in the current engine's scenes.
  PhysicsModule();
  ~PhysicsModule() override;
  PhysicsModule(const PhysicsModule&) = delete;
  PhysicsModule& operator=(const PhysicsModule&) = delete;

  [[nodiscard]] static PhysicsModule* Current();

  void OnPhysicsStep(float fixedDelta) override;
  void OnEndOfFrame() override;

  [[nodiscard]] Vector3 gravity() const;
  void SetGravity(Vector3 gravity);
  // Pushes moved transforms and changed shapes into the world now.
  void SyncTransforms();

  [[nodiscard]] PhysicsStats Stats() const;
  // Outlines of every collider in the world (debug drawing).
  void AppendColliderOutlines(std::vector<LineSegment>& lines) const;

  [[nodiscard]] detail::PhysicsWorld& world() { return *world_; }

 private:
  std::unique_ptr<detail::PhysicsWorld> world_;
  PhysicsModule* previous_ = nullptr;
};

}  // namespace sky
