#pragma once
// The walkable world and the crowd that walks it, as an engine module.
//
// One world. Every surface hands in its triangles (a source); all sources are voxelised together into a
// single mesh, so surfaces that touch (a level's islands and the bridges of its "CraftSurface") join without
// seams and agents path across them. The world bakes lazily: adding, replacing or removing a source marks it
// stale, and the next query, agent call or physics step rebuilds it, freeing the mesh it replaces; two
// surfaces built in the same step cost one bake. When sources disagree, the bake takes the safest agent
// (largest radius and height, smallest step) and the finest cells; each source keeps its own slope limit.
// Off-mesh links are read from every enabled NavMeshLink whenever they change, which re-links the baked
// polygons without baking again.
//
// The crowd moves in OnPhysicsStep, at the fixed step: runs repeat exactly, and trigger contacts and
// per-step gameplay checks see agents where they are. Add this module before the physics module so that
// agents have moved when the simulation and its triggers run. Per step: agents whose object was moved by
// someone else are put where it now stands, new destinations are planned, agents steer (around each other
// and around obstacles), links are crossed at the agent's speed, and each agent writes its position and
// turns its transform.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Vector.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshGeometry.h"
#include "engine/nav/NavMeshTypes.h"

namespace sky {

class NavMeshAgent;
class NavMeshObstacle;
class NavMeshLink;

// A surface's share of the world: its triangles and the settings it asks for.
struct NavMeshSource {
  NavMeshGeometry geometry;
  NavMeshBuildSettings settings;
};

class NavigationModule final : public EngineModule {
 public:
  NavigationModule();
  ~NavigationModule() override;
  NavigationModule(const NavigationModule&) = delete;
  NavigationModule& operator=(const NavigationModule&) = delete;

  // The module of the current engine, or null.
  [[nodiscard]] static NavigationModule* Current();

  // Sources. An id is never reused; 0 means "refused" (invalid settings, logged).
  [[nodiscard]] uint64_t AddSource(NavMeshSource source);
  bool ReplaceSource(uint64_t id, NavMeshSource source);
  void RemoveSource(uint64_t id);
  [[nodiscard]] int sourceCount() const;

  // Rebuilds the world now if anything changed; true when a mesh exists afterwards.
  bool EnsureBuilt();
  // The settings the current world was baked with (defaults without one).
  [[nodiscard]] NavMeshBuildSettings worldSettings();

  // Queries on the world. Each answers "nothing" while there is no mesh.
  [[nodiscard]] bool SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance);
  [[nodiscard]] bool CalculatePath(Vector3 source, Vector3 target, NavMeshPath& path);
  bool Raycast(Vector3 source, Vector3 target, NavMeshHit& hit);
  [[nodiscard]] NavMeshDebugLines DebugLines();
  [[nodiscard]] NavMeshStats Stats();

  void OnPhysicsStep(float fixedDelta) override;

  // Component plumbing: agents, obstacles and links join while enabled.
  void RegisterAgent(NavMeshAgent& agent);
  void UnregisterAgent(NavMeshAgent& agent);
  bool SetAgentDestination(NavMeshAgent& agent, Vector3 target);
  void ResetAgentPath(NavMeshAgent& agent);
  bool WarpAgent(NavMeshAgent& agent, Vector3 position);
  void RegisterObstacle(NavMeshObstacle& obstacle);
  void UnregisterObstacle(NavMeshObstacle& obstacle);
  void RegisterLink(NavMeshLink& link);
  void UnregisterLink(NavMeshLink& link);
  void MarkLinksChanged();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sky
