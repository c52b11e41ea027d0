#pragma once
// Where the game lays out a stage's loose blocks: on a grid of step 2 over the SpawnArea, at each position
// with ground under both of its sides (half a metre either way in x), away from the dummy and the
// decorations, and not on a patch marked not collectible. The game probes for that ground with a thin
// capsule reaching 0.3 below the grid. The tool sizes its stages with this count and the check measures
// written templates with it, so both agree with the game.
#include <vector>

#include "engine/core/Matrix4.h"
#include "engine/core/Vector.h"

namespace sky::leveltool {

// A solid box collider on the ground layer, as it stands in the world. Level ground is upright (turned
// about y only), so "under a point" is a test in the box's own x and z.
struct GroundBox {
  sky::Matrix4 toWorld;  // the collider's object
  sky::Vector3 center;   // the collider's, in its object's frame
  sky::Vector3 size;
  bool notCollectible = false;

  // True when the vertical line through `point` passes within `margin` of the box's top face.
  [[nodiscard]] bool ContainsXZ(sky::Vector3 point, float margin = 0) const;
  // World heights of the top and bottom faces.
  [[nodiscard]] float TopY() const;
  [[nodiscard]] float BottomY() const;
};

// The grid's corners and height (the SpawnArea's three points).
struct BlockGrid {
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0, y = 0;
};

// The game's ground probe: a capsule of this radius from a grid point down this far.
constexpr float GROUND_PROBE_DEPTH = 0.3f;
constexpr float GROUND_PROBE_RADIUS = 0.05f;
// Caps the grid loops, as the game does: a malformed grid can never run away.
constexpr int MAX_GRID_CELLS_PER_AXIS = 512;

// The number of grid positions that get a block. `keepClear` are the dummy and decoration points.
[[nodiscard]] int CountBlockCells(const BlockGrid& grid, const std::vector<GroundBox>& ground,
                                  const std::vector<sky::Vector3>& keepClear);

// The boxes of `ground` the probe from `point` touches.
[[nodiscard]] std::vector<const GroundBox*> ProbeGround(sky::Vector3 point,
                                                        const std::vector<GroundBox>& ground);

}  // namespace sky::leveltool
