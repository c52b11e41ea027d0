#pragma once
// Voxel bake (Recast): world-space triangles in, a polygon mesh with height detail out. Internal to the
// navigation library; nothing outside engine/nav includes it.
#include <Recast.h>

#include <memory>
#include <span>
#include <string>

#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshGeometry.h"

namespace sky::detail {

struct PolyMeshDeleter {
  void operator()(rcPolyMesh* mesh) const { rcFreePolyMesh(mesh); }
};
struct PolyMeshDetailDeleter {
  void operator()(rcPolyMeshDetail* mesh) const { rcFreePolyMeshDetail(mesh); }
};

// Triangles of one surface with that surface's own slope limit.
struct BakeBatch {
  const NavMeshGeometry* geometry = nullptr;
  float walkableSlope = 45.0f;
};

struct BakedPolygons {
  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> mesh;
  std::unique_ptr<rcPolyMeshDetail, PolyMeshDetailDeleter> detail;
  NavMeshBuildSettings settings;  // what the mesh was baked with
};

// Larger grids are refused: the voxel columns alone would take hundreds of megabytes.
inline constexpr long long MAX_BAKE_GRID_CELLS = 4096LL * 1024LL;

// Null on failure, with the reason in `error`.
[[nodiscard]] std::unique_ptr<BakedPolygons> BakePolygons(const NavMeshBuildSettings& settings,
                                                          std::span<const BakeBatch> batches,
                                                          std::string& error);

}  // namespace sky::detail
