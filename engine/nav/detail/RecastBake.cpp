#include "engine/nav/detail/RecastBake.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/nav/detail/NavAllocator.h"

namespace sky::detail {
namespace {

static_assert(sizeof(Vector3) == 3 * sizeof(float), "vertices are handed to Recast as float triples");

// Keeps the first error Recast reports, so the caller can log one line that says what went wrong.
class CapturingContext final : public rcContext {
 public:
  CapturingContext() : rcContext(true) {}
  std::string firstError;

 protected:
  void doLog(const rcLogCategory category, const char* message, const int length) override {
    if (category == RC_LOG_ERROR && firstError.empty())
      firstError.assign(message, static_cast<size_t>(length));
  }
};

struct HeightfieldDeleter {
  void operator()(rcHeightfield* field) const { rcFreeHeightField(field); }
};
struct CompactHeightfieldDeleter {
  void operator()(rcCompactHeightfield* field) const { rcFreeCompactHeightfield(field); }
};
struct ContourSetDeleter {
  void operator()(rcContourSet* contours) const { rcFreeContourSet(contours); }
};

// Triangles whose indices stay inside the vertex array; the rest would make Recast read out of bounds.
std::vector<int> ValidTriangles(const NavMeshGeometry& geometry) {
  const int vertexCount = static_cast<int>(geometry.vertices.size());
  std::vector<int> valid;
  valid.reserve(geometry.indices.size());
  for (size_t i = 0; i + 2 < geometry.indices.size(); i += 3) {
    const int a = geometry.indices[i], b = geometry.indices[i + 1], c = geometry.indices[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
    valid.insert(valid.end(), {a, b, c});
  }
  return valid;
}

bool Fail(std::string& error, const CapturingContext& context, const char* step) {
  error = step;
  if (!context.firstError.empty()) error += ": " + context.firstError;
  return false;
}

}  // namespace

std::unique_ptr<BakedPolygons> BakePolygons(const NavMeshBuildSettings& settings,
                                            std::span<const BakeBatch> batches, std::string& error) {
  EnsureNavAllocators();
  error.clear();
  if (std::string invalid = settings.Validate(); !invalid.empty()) {
    error = invalid;
    return nullptr;
  }

  // Bounds of everything that will be rasterised.
  float bmin[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                   std::numeric_limits<float>::max()};
  float bmax[3] = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
                   std::numeric_limits<float>::lowest()};
  std::vector<std::vector<int>> triangles(batches.size());
  bool anyTriangle = false;
  for (size_t b = 0; b < batches.size(); ++b) {
    if (!batches[b].geometry) continue;
    triangles[b] = ValidTriangles(*batches[b].geometry);
    for (int index : triangles[b]) {
      const Vector3& v = batches[b].geometry->vertices[static_cast<size_t>(index)];
      for (int axis = 0; axis < 3; ++axis) {
        bmin[axis] = std::min(bmin[axis], v[axis]);
        bmax[axis] = std::max(bmax[axis], v[axis]);
      }
    }
    anyTriangle = anyTriangle || !triangles[b].empty();
  }
  if (!anyTriangle) {
    error = "no geometry to bake";
    return nullptr;
  }

  // Voxel units follow Recast's recommendations: height and climb rounded towards the safe side, the
  // radius rounded up so that agents never brush walls, edges no longer than 12 m, detail sampled every six
  // cells.
  rcConfig config{};
  config.cs = settings.cellSize;
  config.ch = settings.cellHeight;
  config.walkableSlopeAngle = settings.agentSlope;
  config.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / config.ch));
  config.walkableClimb = static_cast<int>(std::floor(settings.agentClimb / config.ch));
  config.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / config.cs));
  config.maxEdgeLen = static_cast<int>(12.0f / config.cs);
  config.maxSimplificationError = 1.3f;
  config.minRegionArea = static_cast<int>(settings.minRegionArea / (config.cs * config.cs));
  config.mergeRegionArea = 20 * 20;
  config.maxVertsPerPoly = 6;
  config.detailSampleDist = config.cs * 6.0f < 0.9f ? 0.0f : config.cs * 6.0f;
  config.detailSampleMaxError = config.ch;
  // Recast rounds the top of every span up to the next cell boundary, so a floor can come out almost a cell
  // above itself. Putting the cell boundaries at whole multiples of the cell height in world space, nudged
  // up by a hair, makes a floor at such a height land on a boundary: levels authored on that grid get a mesh
  // exactly on their floors.
  const float nudge = config.ch * 0.01f;
  bmin[1] = (std::floor((bmin[1] - nudge) / config.ch) - 1.0f) * config.ch + nudge;
  // One cell of margin across keeps flat-sided geometry (a lone wall) from making an empty grid.
  bmin[0] -= config.cs;
  bmin[2] -= config.cs;
  bmax[0] += config.cs;
  bmax[2] += config.cs;
  rcVcopy(config.bmin, bmin);
  rcVcopy(config.bmax, bmax);
  rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);
  if (static_cast<long long>(config.width) * config.height > MAX_BAKE_GRID_CELLS) {
    error = "the walkable world is too large for cell size " + std::to_string(config.cs) + " (" +
            std::to_string(config.width) + " x " + std::to_string(config.height) + " cells)";
    return nullptr;
  }

  CapturingContext context;
  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&context, *solid, config.width, config.height, config.bmin, config.bmax,
                                     config.cs, config.ch)) {
    Fail(error, context, "could not create the voxel field");
    return nullptr;
  }

  // Each batch marks its own walkable triangles (its surface's slope), then all go into one field, so the
  // surfaces join wherever they touch.
  std::vector<unsigned char> areas;
  for (size_t b = 0; b < batches.size(); ++b) {
    if (triangles[b].empty()) continue;
    const NavMeshGeometry& geometry = *batches[b].geometry;
    const auto* vertices = reinterpret_cast<const float*>(geometry.vertices.data());
    const int vertexCount = static_cast<int>(geometry.vertices.size());
    const int triangleCount = static_cast<int>(triangles[b].size() / 3);
    areas.assign(static_cast<size_t>(triangleCount), RC_NULL_AREA);
    rcMarkWalkableTriangles(&context, batches[b].walkableSlope, vertices, vertexCount, triangles[b].data(),
                            triangleCount, areas.data());
    if (!rcRasterizeTriangles(&context, vertices, vertexCount, triangles[b].data(), areas.data(),
                              triangleCount, *solid, config.walkableClimb)) {
      Fail(error, context, "could not rasterise the geometry");
      return nullptr;
    }
  }

  // Drop what an agent cannot stand on: spans under too low a ceiling, ledge tops, and let it step over
  // kerbs lower than its climb.
  rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, *solid);
  rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactHeightfieldDeleter> compact(rcAllocCompactHeightfield());
  if (!compact ||
      !rcBuildCompactHeightfield(&context, config.walkableHeight, config.walkableClimb, *solid, *compact)) {
    Fail(error, context, "could not compact the voxel field");
    return nullptr;
  }
  solid.reset();  // the largest structure; not needed past this point

  // Shrinking the walkable area by the radius lets agents be treated as points from here on.
  if (!rcErodeWalkableArea(&context, config.walkableRadius, *compact)) {
    Fail(error, context, "could not erode the walkable area");
    return nullptr;
  }
  // Watershed regions: the slowest partition, but the best polygons on open islands, and a level bakes once.
  if (!rcBuildDistanceField(&context, *compact) ||
      !rcBuildRegions(&context, *compact, 0, config.minRegionArea, config.mergeRegionArea)) {
    Fail(error, context, "could not build regions");
    return nullptr;
  }

  std::unique_ptr<rcContourSet, ContourSetDeleter> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&context, *compact, config.maxSimplificationError, config.maxEdgeLen,
                                    *contours, RC_CONTOUR_TESS_WALL_EDGES)) {
    Fail(error, context, "could not trace contours");
    return nullptr;
  }

  auto baked = std::make_unique<BakedPolygons>();
  baked->settings = settings;
  baked->mesh.reset(rcAllocPolyMesh());
  if (!baked->mesh || !rcBuildPolyMesh(&context, *contours, config.maxVertsPerPoly, *baked->mesh)) {
    Fail(error, context, "could not build polygons");
    return nullptr;
  }
  baked->detail.reset(rcAllocPolyMeshDetail());
  if (!baked->detail || !rcBuildPolyMeshDetail(&context, *baked->mesh, *compact, config.detailSampleDist,
                                               config.detailSampleMaxError, *baked->detail)) {
    Fail(error, context, "could not build the height detail");
    return nullptr;
  }
  if (baked->mesh->npolys == 0) {
    error = "nothing in the geometry is walkable for these agent settings";
    return nullptr;
  }
  return baked;
}

}  // namespace sky::detail
