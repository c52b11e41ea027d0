/*
 * Gathers collider triangles into a stored share and hands copies of it to the navigation module,
 * which bakes later. BuildNavMesh() refreshes the share; enabling and disabling only add it to or
 * remove it from the module, without collecting again. `sourceId_` names the copy the module
 * holds, 0 meaning none.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavigationModule.h"
#include "engine/physics/Collider.h"

namespace sky {

bool NavMeshSurface::BuildNavMesh() {
  if (!module_) module_ = NavigationModule::Current();
  if (!module_) {
    Log::Error("BuildNavMesh needs a NavigationModule in the engine", this);
    return false;
  }
  // Comes before collecting, so invalid settings leave the earlier share untouched.
  if (std::string invalid = settings.Validate(); !invalid.empty()) {
    Log::Error("BuildNavMesh: " + invalid, this);
    return false;
  }
  NavMeshGeometry geometry;
  for (const Collider* collider : gameObject().GetComponentsInChildren<Collider>(/*includeInactive=*/false)) {
    if (!collider->isActiveAndEnabled() || collider->isTrigger()) continue;
    if (!layerMask.Contains(collider->gameObject().layer())) continue;
    collider->AppendWorldTriangles(geometry.vertices, geometry.indices);
  }
  if (geometry.empty()) {
    Log::Warning("BuildNavMesh found no solid colliders on the surface's layers", this);
    RemoveData();
    return false;
  }
  geometry_ = std::move(geometry);
  collected_ = true;
  collectedTriangles_ = geometry_.triangleCount();
  // A disabled surface just stores the share; OnEnable() adds it.
  if (isActiveAndEnabled()) AddToWorld();
  return true;
}

void NavMeshSurface::RemoveData() {
  TakeFromWorld();
  geometry_ = {};
  collected_ = false;
  collectedTriangles_ = 0;
}

void NavMeshSurface::AddToWorld() {
  if (!module_ || !collected_) return;
  NavMeshSource source{geometry_, settings};
  if (sourceId_ != 0 && module_->ReplaceSource(sourceId_, std::move(source))) return;
  // Reached on the first add or when the replacement was refused; `source` may be moved from by
  // now, hence the second copy.
  sourceId_ = module_->AddSource(NavMeshSource{geometry_, settings});
}

void NavMeshSurface::TakeFromWorld() {
  if (module_ && sourceId_ != 0) module_->RemoveSource(sourceId_);
  sourceId_ = 0;
}

void NavMeshSurface::OnEnable() {
  module_ = NavigationModule::Current();
  AddToWorld();
}

void NavMeshSurface::OnDisable() {
  TakeFromWorld();
}

}  // namespace sky
