#pragma once
// Queries on the navigation world of the current engine (see NavigationModule). Without a module or a mesh
// every query finds nothing.
#include "engine/core/Vector.h"
#include "engine/nav/NavMeshTypes.h"

namespace sky {

class NavMesh {
 public:
  // The mesh point nearest `sourcePosition` within `maxDistance`.
  [[nodiscard]] static bool SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance);
  // A path between the mesh points nearest `source` and `target`; true for a complete or a partial path.
  [[nodiscard]] static bool CalculatePath(Vector3 source, Vector3 target, NavMeshPath& path);
  // Walks a straight line over the mesh from `source` towards `target`; true when the mesh's boundary stops
  // it, with the stopping point in `hit` (off the mesh it is stopped at once).
  static bool Raycast(Vector3 source, Vector3 target, NavMeshHit& hit);
  [[nodiscard]] static NavMeshDebugLines DebugLines();
};

}  // namespace sky
