/*
 * Reads a flat rectangle from marker transforms afresh on each call and caches nothing, so a moved
 * marker shows in the next result.
 */
#include "game/Islands/SpawnArea.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"

namespace sky {

SKY_COMPONENT(SpawnArea, "SpawnArea") {}

bool SpawnArea::GetGridBounds(SpawnGridBounds& out) const {
  // Clears the caller's old values first, so a failed call leaves all five fields at zero.
  out = {};
  const sky::Transform* points = transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
  if (points == nullptr || points->childCount() < 3) {
    sky::Log::Error("SpawnArea: its first child needs three point markers (min, max x, max z)", this);
    return false;
  }
  const sky::Vector3 min = points->GetChild(0)->position();
  out.minX = min.x;
  out.minZ = min.z;
  out.y = min.y;
  out.maxX = points->GetChild(1)->position().x;
  out.maxZ = points->GetChild(2)->position().z;
  return true;
}

}  // namespace sky
