/*
 * Checks the bake settings field by field and returns the first problem as text; an empty string
 * means all checks passed.
 */
#include "engine/nav/NavMeshBuildSettings.h"

#include <cmath>

namespace sky {
namespace {

// NaN compares false with everything, so the range checks alone would let it through.
bool Finite(float value) {
  return std::isfinite(value);
}

}  // namespace

std::string NavMeshBuildSettings::Validate() const {
  if (!Finite(agentRadius) || agentRadius < 0) return "agent radius must be zero or more";
  if (!Finite(cellSize) || cellSize < 0.01f) return "cell size must be at least 0.01";
  // Checked before the agent height, whose minimum derives from it: 0.05 asks for 0.15.
  if (!Finite(cellHeight) || cellHeight < 0.01f) return "cell height must be at least 0.01";
  // Recast needs at least three voxels of clearance to tell floor from ceiling.
  if (!Finite(agentHeight) || agentHeight < 3 * cellHeight)
    return "agent height must be at least three cells";
  if (!Finite(agentClimb) || agentClimb < 0) return "step height must be zero or more";
  if (!Finite(agentSlope) || agentSlope < 0 || agentSlope >= 90)
    return "max slope must be in [0, 90) degrees";
  if (!Finite(minRegionArea) || minRegionArea < 0) return "min region area must be zero or more";
  return {};
}

}  // namespace sky
