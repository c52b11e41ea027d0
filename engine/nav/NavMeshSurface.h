#pragma once
// Bakes the walkable part of an object's hierarchy into the navigation world. BuildNavMesh() collects, at
// that moment, the world-space triangles of every solid (non-trigger), enabled collider on an active object
// under this one whose object's layer is in `layerMask`; the module bakes them (with every other surface's
// share) before the next query or physics step. Calling it again replaces this surface's share, so a
// rebuilt level frees the mesh of the old one. Disabling the surface takes its share out of the world until
// it is enabled again; destroying it or RemoveData() drops it.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshGeometry.h"
#include "engine/physics/PhysicsLayers.h"

namespace sky {

class NavigationModule;
template <class T>
class FieldTable;

class NavMeshSurface final : public Component {
 public:
  static void Describe(FieldTable<NavMeshSurface>& fields);
  NavMeshBuildSettings settings;
  LayerMask layerMask = LayerMask::All();

  // False when there is no navigation module, nothing to collect or the settings are invalid (all logged).
  bool BuildNavMesh();
  void RemoveData();
  [[nodiscard]] bool HasData() const { return collected_; }
  [[nodiscard]] int collectedTriangleCount() const { return collectedTriangles_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void AddToWorld();
  void TakeFromWorld();

  NavigationModule* module_ = nullptr;
  uint64_t sourceId_ = 0;
  bool collected_ = false;
  int collectedTriangles_ = 0;
  // The share as collected, kept while disabled so that enabling puts it back.
  NavMeshGeometry geometry_;
};

}  // namespace sky
