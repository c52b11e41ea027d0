#pragma once
// A character walking the navigation mesh, steered by the crowd of the NavigationModule.
//
// Enabled, the agent joins the crowd where its object stands, snapped to the mesh (an object too far from
// the mesh waits off it, and joins once the mesh or the object gets close enough); disabled, it leaves the
// crowd and forgets its path. While it walks it writes its position to its transform and turns the
// transform towards where it is going. Moving the transform from outside (a tween, a teleport) puts the
// agent there and it carries on to its destination. Off-mesh links on the path are crossed on their own at
// the agent's speed; isOnOffMeshLink tells when. The agent brakes at its acceleration so that it comes to
// rest stoppingDistance short of the destination.

#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/nav/NavMeshTypes.h"

namespace sky {

class NavigationModule;
template <class T>
class FieldTable;

class NavMeshAgent final : public Component {
 public:
  static void Describe(FieldTable<NavMeshAgent>& fields);
  float speed = 3.5f;           // metres per second
  float acceleration = 8.0f;    // metres per second squared, for starting and braking
  float angularSpeed = 120.0f;  // degrees per second the transform turns
  float stoppingDistance = 0.0f;
  float radius = 0.5f;
  float height = 2.0f;
  float baseOffset = 0.0f;  // the transform sits this far above the agent's point on the mesh
  bool updatePosition = true;
  bool updateRotation = true;
  ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::High;

  // Sends the agent to the point of the mesh nearest `target`. False when the agent is not on a mesh or no
  // mesh lies near the target; the current path is then kept.
  bool SetDestination(Vector3 target);
  // Where the agent is heading (the target snapped to the mesh), or its own position without a path.
  [[nodiscard]] Vector3 destination() const;
  void ResetPath();
  // Puts the agent at the mesh point nearest `position` and clears its path. False when no mesh is near.
  bool Warp(Vector3 position);

  [[nodiscard]] bool isStopped() const { return stopped_; }
  // A stopped agent brakes and stands, keeping its path.
  void SetStopped(bool stopped) { stopped_ = stopped; }

  // A destination was set and its path is not planned yet; paths are planned at the agent's next physics
  // step, before it moves.
  [[nodiscard]] bool pathPending() const { return pathPending_; }
  [[nodiscard]] bool hasPath() const { return hasDestination_ && !pathPending_ && pathValid_; }
  [[nodiscard]] NavMeshPathStatus pathStatus() const;
  // Along the path to its end; 0 without a destination, infinity while the path is pending or none exists.
  [[nodiscard]] float remainingDistance() const;
  [[nodiscard]] Vector3 velocity() const { return velocity_; }
  [[nodiscard]] bool isOnNavMesh() const { return crowdIndex_ >= 0; }
  [[nodiscard]] bool isOnOffMeshLink() const { return onLink_; }
  // The agent's point on the mesh (its transform minus baseOffset while it walks).
  [[nodiscard]] Vector3 nextPosition() const { return meshPosition_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationModule;

  NavigationModule* module_ = nullptr;
  int crowdIndex_ = -1;
  bool stopped_ = false;
  bool hasDestination_ = false;
  bool pathPending_ = false;
  bool needsPlan_ = false;
  bool pathValid_ = false;
  bool pathPartial_ = false;
  Vector3 target_{};
  float remaining_ = 0;
  Vector3 velocity_{};
  Vector3 meshPosition_{};
  Vector3 lastWritten_{};
  bool wroteTransform_ = false;
  bool warnedOffMesh_ = false;
  // Crossing a link: from where the agent stood, to the link's start, to its end.
  bool onLink_ = false;
  Vector3 linkFrom_{}, linkStart_{}, linkEnd_{};
  float linkTravelled_ = 0;
  // Detour's own link animation (started inside a crowd update before we could take the link) still runs
  // in this agent's crowd slot; it only moves what the other agents see.
  bool crowdAnimating_ = false;
  Vector3 stepStart_{};  // where the crowd had the agent before its last update
};

}  // namespace sky
