#pragma once
// The walkable world as a Detour mesh (one tile) with its query object and path filter. Built from baked
// polygons plus the off-mesh links of the moment; rebuilding links only re-runs this step, not the bake.
// Internal to the navigation library.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/nav/NavMeshTypes.h"
#include "engine/nav/detail/RecastBake.h"

namespace sky::detail {

inline constexpr unsigned char AREA_GROUND = 0;  // links take areas 1..63, one per distinct cost
inline constexpr unsigned short FLAG_WALK = 1;
inline constexpr int MAX_QUERY_NODES = 4096;
inline constexpr int MAX_PATH_POLYS = 1024;
inline constexpr int MAX_PATH_CORNERS = 256;

inline const float* Floats(const Vector3& v) {
  return &v.x;
}
inline Vector3 ToVector(const float* v) {
  return {v[0], v[1], v[2]};
}

struct NavMeshDeleter {
  void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
struct NavMeshQueryDeleter {
  void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};

class DetourWorld {
 public:
  // Null on failure, with the reason in `error`. `linkConnected` gets, per link, whether both its ends (or
  // its start, for a one-way link) reached the mesh.
  [[nodiscard]] static std::unique_ptr<DetourWorld> Create(const BakedPolygons& polygons,
                                                           std::span<const NavMeshLinkData> links,
                                                           std::vector<bool>& linkConnected,
                                                           std::string& error);

  [[nodiscard]] dtNavMesh& mesh() const { return *mesh_; }
  [[nodiscard]] dtNavMeshQuery& query() const { return *query_; }
  [[nodiscard]] const dtQueryFilter& filter() const { return filter_; }
  [[nodiscard]] const NavMeshBuildSettings& settings() const { return settings_; }

  // Box searched around a point to put it on the mesh: two radii across, one agent height up and down.
  [[nodiscard]] Vector3 PointHalfExtents() const;
  [[nodiscard]] bool FindNearest(Vector3 point, Vector3 halfExtents, dtPolyRef& ref, Vector3& nearest) const;

  [[nodiscard]] bool SamplePosition(Vector3 point, float maxDistance, NavMeshHit& hit) const;
  [[nodiscard]] bool CalculatePath(Vector3 from, Vector3 to, NavMeshPath& path) const;
  // True when the mesh boundary stops the line before `to`.
  bool Raycast(Vector3 from, Vector3 to, NavMeshHit& hit) const;
  // Length of the taut path from `from` along `polys` to `to`.
  [[nodiscard]] float StraightPathLength(Vector3 from, Vector3 to, const dtPolyRef* polys,
                                         int polyCount) const;

  // The link an agent that has just landed at `landing` came over: its start (the end nearest `cameFrom`
  // among the links that end there, either way for two-way links). False when no link ends there.
  bool FindLinkLandingAt(Vector3 landing, Vector3 cameFrom, Vector3& start) const;

  void AppendDebugLines(NavMeshDebugLines& lines) const;
  [[nodiscard]] int polygonCount() const { return polygonCount_; }
  [[nodiscard]] int vertexCount() const { return vertexCount_; }
  [[nodiscard]] int linkCount() const { return linkCount_; }

 private:
  DetourWorld() = default;

  std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh_;
  std::unique_ptr<dtNavMeshQuery, NavMeshQueryDeleter> query_;
  dtQueryFilter filter_;
  NavMeshBuildSettings settings_;
  int polygonCount_ = 0;
  int vertexCount_ = 0;
  int linkCount_ = 0;
};

}  // namespace sky::detail
