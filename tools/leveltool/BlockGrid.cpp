/*
 * Counts the grid positions that can take a block by probing ground boxes around each one.
 * CountBlockCells walks the grid and asks ProbeGround about both sides of a position and then its
 * middle; ProbeGround combines a sideways test in the box's own frame with a height test in the
 * world.
 */
#include "tools/leveltool/BlockGrid.h"

#include <cmath>

#include "tools/leveltool/LevelConstants.h"

namespace sky::leveltool {

bool GroundBox::ContainsXZ(sky::Vector3 point, float margin) const {
  constexpr float EDGE_TOLERANCE = 1e-3f;  // a point exactly on an edge counts as over the box
  // Moving the point into the box's frame lets a box turned about y be tested against plain half
  // sizes.
  sky::Vector3 local = toWorld.Inverse().MultiplyPoint3x4(point) - center;
  return std::fabs(local.x) <= size.x * 0.5f + margin + EDGE_TOLERANCE &&
         std::fabs(local.z) <= size.z * 0.5f + margin + EDGE_TOLERANCE;
}

float GroundBox::TopY() const {
  return toWorld.MultiplyPoint3x4(center + sky::Vector3{0, size.y * 0.5f, 0}).y;
}

float GroundBox::BottomY() const {
  return toWorld.MultiplyPoint3x4(center - sky::Vector3{0, size.y * 0.5f, 0}).y;
}

std::vector<const GroundBox*> ProbeGround(sky::Vector3 point, const std::vector<GroundBox>& ground) {
  std::vector<const GroundBox*> touched;
  // For a point at height 0 the probe spans -0.35 to 0.05, so a top face at -0.3 is touched and
  // one at -0.4 is not.
  float lowest = point.y - GROUND_PROBE_DEPTH - GROUND_PROBE_RADIUS;
  float highest = point.y + GROUND_PROBE_RADIUS;
  for (const GroundBox& box : ground)
    if (box.ContainsXZ(point, GROUND_PROBE_RADIUS) && box.TopY() >= lowest && box.BottomY() <= highest)
      touched.push_back(&box);
  return touched;
}

int CountBlockCells(const BlockGrid& grid, const std::vector<GroundBox>& ground,
                    const std::vector<sky::Vector3>& keepClear) {
  const sky::Vector3 side{GRID_HALF_WIDTH, 0, 0};
  int count = 0;
  int columns = 0;
  // Each x is computed from the column number rather than by repeated adding, so rounding errors
  // do not pile up towards maxX. The end is inclusive: 0 to 4 in steps of 2 gives three columns.
  for (float x = grid.minX; x <= grid.maxX && columns < MAX_GRID_CELLS_PER_AXIS;
       x = grid.minX + GRID_STEP * float(++columns)) {
    int rows = 0;
    for (float z = grid.minZ; z <= grid.maxZ && rows < MAX_GRID_CELLS_PER_AXIS;
         z = grid.minZ + GRID_STEP * float(++rows)) {
      sky::Vector3 p{x, grid.y, z};
      if (ProbeGround(p - side, ground).empty() || ProbeGround(p + side, ground).empty()) continue;
      bool clear = true;
      for (const sky::Vector3& marker : keepClear)
        if (sky::Vector3::Distance(marker, p) < MARKER_CLEARANCE) clear = false;
      for (const GroundBox* box : ProbeGround(p, ground))
        if (box->notCollectible) clear = false;
      if (clear) ++count;
    }
  }
  return count;
}

}  // namespace sky::leveltool
