/*
 * Turns baked polygons and a list of links into a single-tile Detour mesh, then answers position,
 * path and line queries on it. Create copies the polygons into Detour's own buffer, so the same
 * bake can be passed in again with other links. Link costs become area numbers, and the filter
 * filled at the end of Create holds their prices for the later searches. Queries first snap their
 * start to a polygon and then walk from there. They are const but share one query object whose
 * search nodes are overwritten, so two threads must not search the same world at once.
 */
#include "engine/nav/detail/DetourWorld.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/nav/detail/NavAllocator.h"

namespace sky::detail {
namespace {

// Detour stores an area in six bits, so numbers run from 0 to 63. Ground holds 0, which leaves 63
// for links.
constexpr int MAX_AREAS = 64;

// Links share areas by cost, since the filter prices areas, not connections. Beyond 63 distinct costs the
// nearest existing one is reused.
class LinkAreaTable {
 public:
  // Returns the area for a cost, adding it on first use. Areas are list positions plus one: costs
  // 1, 2.5, 1 give areas 1, 2, 1. Numbers already handed out stay valid because the list only
  // grows.
  unsigned char AreaFor(float costModifier) {
    // Zero, negative and NaN costs fail the comparison and are priced like plain ground.
    const float cost = costModifier > 0 ? costModifier : 1.0f;
    for (size_t i = 0; i < costs_.size(); ++i)
      if (costs_[i] == cost) return static_cast<unsigned char>(i + 1);
    // The last cost is added when 62 are stored, which makes it area 63. One more would no longer
    // fit in the area bits.
    if (costs_.size() + 1 < MAX_AREAS) {
      costs_.push_back(cost);
      return static_cast<unsigned char>(costs_.size());
    }
    if (!warned_) Log::Warning("more than 63 distinct navigation link costs; nearby costs are merged");
    warned_ = true;
    // Linear search for the closest stored price; on a tie the one stored first wins.
    size_t best = 0;
    for (size_t i = 1; i < costs_.size(); ++i)
      if (std::fabs(costs_[i] - cost) < std::fabs(costs_[best] - cost)) best = i;
    return static_cast<unsigned char>(best + 1);
  }
  // Call this after the last AreaFor, since a cost added later would not reach the filter. Detour
  // multiplies the distance travelled through an area by its cost.
  void Apply(dtQueryFilter& filter) const {
    filter.setAreaCost(AREA_GROUND, 1.0f);
    for (size_t i = 0; i < costs_.size(); ++i)
      filter.setAreaCost(static_cast<int>(i + 1), costs_[i]);
  }

 private:
  std::vector<float> costs_;
  bool warned_ = false;
};

}  // namespace

std::unique_ptr<DetourWorld> DetourWorld::Create(const BakedPolygons& polygons,
                                                 std::span<const NavMeshLinkData> links,
                                                 std::vector<bool>& linkConnected, std::string& error) {
  EnsureNavAllocators();
  error.clear();
  // Sized and cleared before any early return, so after a failure the caller still finds one false
  // entry per link.
  linkConnected.assign(links.size(), false);
  const rcPolyMesh& polyMesh = *polygons.mesh;
  const rcPolyMeshDetail& detail = *polygons.detail;
  const NavMeshBuildSettings& settings = polygons.settings;
  if (polyMesh.npolys < 1 || polyMesh.nverts < 3) {
    error = "the baked mesh has no polygons";
    return nullptr;
  }
  // Detour indexes vertices with 16 bits; checking here gives a clearer message than the general
  // failure further down.
  if (polyMesh.nverts >= 0xffff) {
    error = "the baked mesh has too many vertices for one tile";
    return nullptr;
  }

  std::vector<unsigned char> areas(static_cast<size_t>(polyMesh.npolys));
  std::vector<unsigned short> flags(static_cast<size_t>(polyMesh.npolys));
  for (int i = 0; i < polyMesh.npolys; ++i) {
    // Recast's walkable area is number 63, which is also the last link area. Mapping it to ground
    // keeps the floor from taking the price of the 63rd link cost. Other polygons keep their area
    // but get no flags, so the filter never lets a path through them.
    const bool walkable = polyMesh.areas[i] == RC_WALKABLE_AREA;
    areas[static_cast<size_t>(i)] = walkable ? AREA_GROUND : polyMesh.areas[i];
    flags[static_cast<size_t>(i)] = walkable ? FLAG_WALK : 0;
  }

  // An end snaps to the mesh within half the link's width plus the agent radius (the mesh stops a radius
  // short of walls, where ladders stand), and two cells for rounding.
  LinkAreaTable linkAreas;
  const size_t linkCount = links.size();
  std::vector<float> linkVertices(linkCount * 6);
  std::vector<float> linkRadii(linkCount);
  std::vector<unsigned short> linkFlags(linkCount, FLAG_WALK);
  std::vector<unsigned char> linkAreaIds(linkCount);
  std::vector<unsigned char> linkDirections(linkCount);
  std::vector<unsigned int> linkIds(linkCount);
  for (size_t i = 0; i < linkCount; ++i) {
    const NavMeshLinkData& link = links[i];
    std::copy_n(Floats(link.start), 3, &linkVertices[i * 6]);
    std::copy_n(Floats(link.end), 3, &linkVertices[i * 6 + 3]);
    // A negative width counts as zero. With width 1, agent radius 0.3 and cell size 0.1 the reach
    // is 0.5 + 0.3 + 0.2 = 1.0. This applies sideways; up and down Detour searches only as far as
    // the agent's climb.
    linkRadii[i] = std::max(0.0f, link.width) * 0.5f + settings.agentRadius + 2 * settings.cellSize;
    linkAreaIds[i] = linkAreas.AreaFor(link.costModifier);
    linkDirections[i] = link.bidirectional ? DT_OFFMESH_CON_BIDIR : 0;
    // Detour leaves out links that start outside the tile, so its own numbering can differ from
    // the caller's. This id leads back to the entry in `links`.
    linkIds[i] = static_cast<unsigned int>(i);
  }

  // Zeroed, so without links the off-mesh pointers stay null with a count of 0, and the tile sits
  // at grid position 0, 0.
  dtNavMeshCreateParams params{};
  params.verts = polyMesh.verts;
  params.vertCount = polyMesh.nverts;
  params.polys = polyMesh.polys;
  params.polyAreas = areas.data();
  params.polyFlags = flags.data();
  params.polyCount = polyMesh.npolys;
  params.nvp = polyMesh.nvp;
  params.detailMeshes = detail.meshes;
  params.detailVerts = detail.verts;
  params.detailVertsCount = detail.nverts;
  params.detailTris = detail.tris;
  params.detailTriCount = detail.ntris;
  if (linkCount > 0) {
    params.offMeshConVerts = linkVertices.data();
    params.offMeshConRad = linkRadii.data();
    params.offMeshConFlags = linkFlags.data();
    params.offMeshConAreas = linkAreaIds.data();
    params.offMeshConDir = linkDirections.data();
    params.offMeshConUserID = linkIds.data();
    params.offMeshConCount = static_cast<int>(linkCount);
  }
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.agentClimb;
  std::copy_n(polyMesh.bmin, 3, params.bmin);
  std::copy_n(polyMesh.bmax, 3, params.bmax);
  // The polygon vertices are whole cell counts from bmin; these two sizes turn them back into
  // world units.
  params.cs = polyMesh.cs;
  params.ch = polyMesh.ch;
  // The tree lets box searches such as FindNearest skip most polygons instead of testing each one.
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int dataSize = 0;
  // Also fails when polygons may have more than six vertices, Detour's built-in limit. On success
  // `data` is a new block that no longer refers to the baked arrays or the link vectors.
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    error = "could not create the navigation mesh data";
    return nullptr;
  }

  // The constructor is private, so make_unique cannot be used. From here on an early return also
  // frees whatever the world already holds.
  std::unique_ptr<DetourWorld> world(new DetourWorld());
  world->settings_ = settings;
  world->mesh_.reset(dtAllocNavMesh());
  if (!world->mesh_) {
    dtFree(data);
    error = "out of memory for the navigation mesh";
    return nullptr;
  }
  // With DT_TILE_FREE_DATA the mesh owns `data` once init succeeds; before that it is ours to free.
  if (dtStatusFailed(world->mesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    error = "could not initialise the navigation mesh";
    return nullptr;
  }
  // The query keeps a plain pointer to the mesh. The query is declared after the mesh in the
  // class, so it is destroyed first; keep that order.
  world->query_.reset(dtAllocNavMeshQuery());
  if (!world->query_ || dtStatusFailed(world->query_->init(world->mesh_.get(), MAX_QUERY_NODES))) {
    error = "could not initialise navigation queries";
    return nullptr;
  }
  // A polygon must share a flag with this mask to be entered, which shuts out those given flags 0
  // above.
  world->filter_.setIncludeFlags(FLAG_WALK);
  world->filter_.setExcludeFlags(0);
  linkAreas.Apply(world->filter_);

  const dtNavMesh& mesh = *world->mesh_;
  const dtMeshTile* tile = mesh.getTile(0);
  // Detour stores every link as an extra two-point polygon, so these are subtracted to count
  // walkable polygons alone. The vertex count below still includes the two ends of each stored
  // link.
  world->polygonCount_ = tile->header->polyCount - tile->header->offMeshConCount;
  world->vertexCount_ = tile->header->vertCount;
  for (int i = 0; i < tile->header->offMeshConCount; ++i) {
    const dtOffMeshConnection& connection = tile->offMeshCons[i];
    const dtPoly& poly = tile->polys[connection.poly];
    bool startLinked = false, endLinked = false;
    // In a link's own polygon, edge 0 marks a join at the start and edge 1 a join at the end. Both
    // must be there for the link to count as connected, whether it is one-way or two-way.
    for (unsigned int k = poly.firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
      startLinked = startLinked || tile->links[k].edge == 0;
      endLinked = endLinked || tile->links[k].edge == 1;
    }
    if (startLinked && endLinked && connection.userId < linkConnected.size()) {
      linkConnected[connection.userId] = true;
      ++world->linkCount_;
    }
  }
  return world;
}

// The floors of 1 and 2 keep the search useful for small agents. Radius 0.3 and height 1.8 give 1
// sideways and 2 up and down; radius 0.8 and height 2.5 give 1.6 and 2.5.
Vector3 DetourWorld::PointHalfExtents() const {
  const float across = std::max(1.0f, 2 * settings_.agentRadius);
  return {across, std::max(2.0f, settings_.agentHeight), across};
}

// Detour reports success even when the box holds no polygon and then leaves the reference at 0, so
// both are checked. On false, `nearest` is not written.
bool DetourWorld::FindNearest(Vector3 point, Vector3 halfExtents, dtPolyRef& ref, Vector3& nearest) const {
  ref = 0;
  float found[3];
  if (dtStatusFailed(query_->findNearestPoly(Floats(point), Floats(halfExtents), &filter_, &ref, found)) ||
      ref == 0)
    return false;
  nearest = ToVector(found);
  return true;
}

bool DetourWorld::SamplePosition(Vector3 point, float maxDistance, NavMeshHit& hit) const {
  hit = {};
  // Written as a negation so that NaN is refused along with negative ranges.
  if (!(maxDistance >= 0)) return false;
  dtPolyRef ref = 0;
  Vector3 nearest;
  // The search box is a little larger than the range, as polygon bounds are rounded to whole cells; the
  // distance check below is exact.
  const Vector3 margin{settings_.cellSize, 2 * settings_.cellHeight, settings_.cellSize};
  if (!FindNearest(point, Vector3{maxDistance, maxDistance, maxDistance} + margin, ref, nearest))
    return false;
  const float distance = Vector3::Distance(point, nearest);
  // The box reaches further than the range at its corners: with a range of 1, a point 0.9 away on
  // both x and z lies in the box but is about 1.27 away and is refused here.
  if (distance > maxDistance) return false;
  hit.hit = true;
  hit.position = nearest;
  hit.distance = distance;
  // Always straight up, even where the ground slopes.
  hit.normal = Vector3::Up();
  return true;
}

// Both ends are snapped to the mesh, so the corners start and end there rather than at the given
// points. An unreachable target still returns true with a partial path; false means that an end is
// off the mesh or the search failed, and the path is then left reset.
bool DetourWorld::CalculatePath(Vector3 from, Vector3 to, NavMeshPath& path) const {
  path = {};
  const Vector3 extents = PointHalfExtents();
  dtPolyRef startRef = 0, endRef = 0;
  Vector3 start, end;
  if (!FindNearest(from, extents, startRef, start) || !FindNearest(to, extents, endRef, end)) return false;

  std::vector<dtPolyRef> polys(MAX_PATH_POLYS);
  int polyCount = 0;
  const dtStatus status = query_->findPath(startRef, endRef, Floats(start), Floats(end), &filter_,
                                           polys.data(), &polyCount, MAX_PATH_POLYS);
  if (dtStatusFailed(status) || polyCount == 0) return false;
  // Detour flags a search that could not reach the target. A route cut off at MAX_PATH_POLYS is
  // not flagged that way, but its last polygon then differs from the target's, which the second
  // test catches.
  const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[polyCount - 1] != endRef;
  if (partial) {
    // Aim at the point of the last reached polygon that is closest to the target.
    float closest[3];
    if (dtStatusSucceed(query_->closestPointOnPoly(polys[polyCount - 1], Floats(end), closest, nullptr)))
      end = ToVector(closest);
  }

  std::vector<float> corners(MAX_PATH_CORNERS * 3);
  int cornerCount = 0;
  if (dtStatusFailed(query_->findStraightPath(Floats(start), Floats(end), polys.data(), polyCount,
                                              corners.data(), nullptr, nullptr, &cornerCount,
                                              MAX_PATH_CORNERS)) ||
      cornerCount == 0)
    return false;
  path.corners.reserve(static_cast<size_t>(cornerCount));
  for (int i = 0; i < cornerCount; ++i)
    path.corners.push_back(ToVector(&corners[static_cast<size_t>(i) * 3]));
  path.status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
  return true;
}

// Walks in a straight line from polygon to polygon and does not cross links. Only the start is
// snapped; `to` is used as given.
bool DetourWorld::Raycast(Vector3 from, Vector3 to, NavMeshHit& hit) const {
  hit = {};
  dtPolyRef startRef = 0;
  Vector3 start;
  if (!FindNearest(from, PointHalfExtents(), startRef, start)) {
    // Off the mesh nothing is reachable: the line is blocked where it starts.
    hit.hit = true;
    hit.position = from;
    hit.distance = 0;
    return true;
  }
  float t = 0;
  float normal[3] = {0, 0, 0};
  dtPolyRef polys[MAX_PATH_POLYS];
  int polyCount = 0;
  if (dtStatusFailed(query_->raycast(startRef, Floats(start), Floats(to), &filter_, &t, normal, polys,
                                     &polyCount, MAX_PATH_POLYS))) {
    // A failed cast is reported as blocked at the start, so callers never take it for a clear
    // line.
    hit.hit = true;
    hit.position = start;
    hit.distance = 0;
    return true;
  }
  // Detour sets t to the fraction of the line where it met a wall, or to a huge value when it
  // reached the end. From x = 0 to x = 10, t = 0.4 puts the hit at x = 4.
  const bool blocked = t <= 1.0f;
  Vector3 position = blocked ? Vector3::LerpUnclamped(start, to, t) : to;
  // The ray runs in the ground plane; lift the point onto the last polygon it crossed.
  if (polyCount > 0) {
    // If the point falls outside that polygon the height lookup fails, and the height interpolated
    // along the line is kept.
    float height = position.y;
    if (dtStatusSucceed(query_->getPolyHeight(polys[polyCount - 1], Floats(position), &height)))
      position.y = height;
  }
  hit.hit = blocked;
  hit.position = position;
  hit.normal = ToVector(normal);
  hit.distance = Vector3::Distance(start, position);
  return blocked;
}

// Adds up the straight pieces between corners: (0,0,0), (3,0,0), (3,0,4) give 3 + 4 = 7. Without
// polygons or corners it falls back to the direct distance, which is never longer than the real
// path.
float DetourWorld::StraightPathLength(Vector3 from, Vector3 to, const dtPolyRef* polys, int polyCount) const {
  if (polyCount <= 0) return Vector3::Distance(from, to);
  float corners[MAX_PATH_CORNERS * 3];
  int cornerCount = 0;
  if (dtStatusFailed(query_->findStraightPath(Floats(from), Floats(to), polys, polyCount, corners, nullptr,
                                              nullptr, &cornerCount, MAX_PATH_CORNERS)) ||
      cornerCount == 0)
    return Vector3::Distance(from, to);
  // The first corner is `from` moved onto the first polygon, so this adds nothing unless `from`
  // lies off it.
  float length = Vector3::Distance(from, ToVector(corners));
  for (int i = 1; i < cornerCount; ++i)
    length += Vector3::Distance(ToVector(&corners[(i - 1) * 3]), ToVector(&corners[i * 3]));
  // A path with more turns than the buffer holds: the rest counts as a straight line, a lower bound.
  if (cornerCount == MAX_PATH_CORNERS)
    length += Vector3::Distance(ToVector(&corners[(cornerCount - 1) * 3]), to);
  return length;
}

// `landing` must be an end position as the mesh stores it, since the match allows only a tiny
// distance. `start` is written only when a link is found.
bool DetourWorld::FindLinkLandingAt(Vector3 landing, Vector3 cameFrom, Vector3& start) const {
  const dtNavMesh& mesh = *mesh_;
  const dtMeshTile* tile = mesh.getTile(0);
  constexpr float SAME = 1e-4f;
  bool found = false;
  float best = 0;
  // Squared distances are enough for comparing. If two links land here from starts 3 and 5 units
  // away from `cameFrom`, the first is chosen; on a tie the link seen earlier stays.
  const auto consider = [&](Vector3 from, Vector3 to) {
    if ((to - landing).SqrMagnitude() > SAME * SAME) return;
    const float distance = (from - cameFrom).SqrMagnitude();
    if (!found || distance < best) start = from;
    best = found ? std::min(best, distance) : distance;
    found = true;
  };
  // The ends as the mesh holds them: moved onto the polygons they joined, as crossings use them.
  for (int i = 0; i < tile->header->offMeshConCount; ++i) {
    const dtOffMeshConnection& connection = tile->offMeshCons[i];
    const dtPoly& poly = tile->polys[connection.poly];
    const Vector3 a = ToVector(&tile->verts[poly.verts[0] * 3]),
                  b = ToVector(&tile->verts[poly.verts[1] * 3]);
    consider(a, b);
    // A two-way link can also have been crossed backwards, landing on its start, so it is tried in
    // that direction too.
    if (connection.flags & DT_OFFMESH_CON_BIDIR) consider(b, a);
  }
  return found;
}

// Adds to the lists without clearing them, so lines already collected by the caller stay.
void DetourWorld::AppendDebugLines(NavMeshDebugLines& lines) const {
  const dtNavMesh& mesh = *mesh_;
  const dtMeshTile* tile = mesh.getTile(0);
  if (!tile || !tile->header) return;
  for (int i = 0; i < tile->header->polyCount; ++i) {
    const dtPoly& poly = tile->polys[i];
    if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
    for (int j = 0; j < poly.vertCount; ++j) {
      const Vector3 a = ToVector(&tile->verts[poly.verts[j] * 3]);
      const Vector3 b = ToVector(&tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3]);
      // Neighbours are stored as polygon index plus one, with 0 for none. If polygons 2 and 5
      // share an edge, polygon 2 holds 6 and draws it because 5 > 2, while polygon 5 holds 3 and
      // skips it.
      const unsigned short neighbour = poly.neis[j];
      if (neighbour == 0) {
        lines.boundaryEdges.emplace_back(a, b);
      } else if ((neighbour & DT_EXT_LINK) == 0 && neighbour - 1 > i) {
        lines.interiorEdges.emplace_back(a, b);  // each shared edge once, from its lower-numbered polygon
      }
    }
  }
  // Lists every link stored in the tile, including those with an end that did not join the mesh,
  // so there can be more lines than linkCount reports.
  for (int i = 0; i < tile->header->offMeshConCount; ++i) {
    const dtPoly& poly = tile->polys[tile->offMeshCons[i].poly];
    lines.links.emplace_back(ToVector(&tile->verts[poly.verts[0] * 3]),
                             ToVector(&tile->verts[poly.verts[1] * 3]));
  }
}

}  // namespace sky::detail
