/*
 * Forwards each query to the current NavigationModule, looked up anew on every call, and supplies
 * the answer itself when there is none.
 */
#include "engine/nav/NavMesh.h"

#include "engine/nav/NavigationModule.h"

namespace sky {

bool NavMesh::SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance) {
  // Cleared first, so that without a module the caller does not read an earlier result.
  hit = {};
  NavigationModule* module = NavigationModule::Current();
  return module && module->SamplePosition(sourcePosition, hit, maxDistance);
}

bool NavMesh::CalculatePath(Vector3 source, Vector3 target, NavMeshPath& path) {
  path = {};
  NavigationModule* module = NavigationModule::Current();
  return module && module->CalculatePath(source, target, path);
}

bool NavMesh::Raycast(Vector3 source, Vector3 target, NavMeshHit& hit) {
  NavigationModule* module = NavigationModule::Current();
  if (!module) {
    // No module counts as blocked at the start, so a caller testing for a free line does not take
    // its absence for one.
    hit = {};
    hit.hit = true;
    hit.position = source;
    hit.distance = 0;
    return true;
  }
  return module->Raycast(source, target, hit);
}

NavMeshDebugLines NavMesh::DebugLines() {
  NavigationModule* module = NavigationModule::Current();
  return module ? module->DebugLines() : NavMeshDebugLines{};
}

}  // namespace sky
