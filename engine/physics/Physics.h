#pragma once
// Queries against the current physics world. Every query takes a layer mask (colliders on other layers are
// not seen) and says whether triggers count; a collider that is not in the world (disabled, inactive object)
// is never seen. Without a physics world every query finds nothing.
//
// Queries see the world as last synced: at the start of every physics step and at the end of every frame
// (character controllers update themselves as they move). A collider moved or resized since then is seen at
// its old place until the next sync; Physics::SyncTransforms() brings everything up to date at once.
#include <vector>

#include "engine/core/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsLayers.h"

namespace sky {

enum class QueryTriggerInteraction { Ignore, Collide };

struct RaycastHit {
  Vector3 point{};
  Vector3 normal{};
  float distance = 0;
  Collider* collider = nullptr;  // valid until the collider is destroyed; do not keep across frames
};

class Physics {
 public:
  static constexpr float MAX_DISTANCE = 1e6f;

  [[nodiscard]] static bool CheckSphere(Vector3 center, float radius, LayerMask mask = LayerMask::All(),
                                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  // Each collider once, in no particular order.
  [[nodiscard]] static std::vector<Collider*> OverlapSphere(
      Vector3 center, float radius, LayerMask mask = LayerMask::All(),
      QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  // Capsule between the centres of its end spheres.
  [[nodiscard]] static bool CheckCapsule(Vector3 point0, Vector3 point1, float radius,
                                         LayerMask mask = LayerMask::All(),
                                         QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  [[nodiscard]] static std::vector<Collider*> OverlapCapsule(
      Vector3 point0, Vector3 point1, float radius, LayerMask mask = LayerMask::All(),
      QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

  // First hit along the ray within maxDistance. A ray starting inside a shape does not hit that shape.
  // A zero direction hits nothing.
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = MAX_DISTANCE,
                      LayerMask mask = LayerMask::All(),
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  [[nodiscard]] static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = MAX_DISTANCE,
                                    LayerMask mask = LayerMask::All(),
                                    QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  // Every collider the ray crosses (its first hit on each), nearest first.
  [[nodiscard]] static std::vector<RaycastHit> RaycastAll(
      Vector3 origin, Vector3 direction, float maxDistance = MAX_DISTANCE, LayerMask mask = LayerMask::All(),
      QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

  [[nodiscard]] static Vector3 gravity();
  static void SetGravity(Vector3 gravity);
  static void SyncTransforms();
};

}  // namespace sky
