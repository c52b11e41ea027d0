/*
 * Derives the world-space cylinder from the transform and has the obstacle join the module on
 * enable and leave it on disable.
 */
#include "engine/nav/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavigationModule.h"

namespace sky {

Vector3 NavMeshObstacle::WorldBottom() const {
  const Transform& t = transform();
  // Steps down along world up, so the cylinder stays upright when the object is tilted.
  return t.TransformPoint(center) - Vector3::Up() * (WorldHeight() * 0.5f);
}

float NavMeshObstacle::WorldRadius() const {
  const Vector3 scale = transform().lossyScale();
  // Radius 0.5 at scale (2, 1, -3) gives 1.5.
  return std::max(0.01f, radius * std::max(std::fabs(scale.x), std::fabs(scale.z)));
}

float NavMeshObstacle::WorldHeight() const {
  return std::max(0.01f, height * std::fabs(transform().lossyScale().y));
}

void NavMeshObstacle::OnEnable() {
  module_ = NavigationModule::Current();
  if (!module_) {
    Log::Warning("navigation obstacle needs a NavigationModule in the engine", this);
    return;
  }
  module_->RegisterObstacle(*this);
}

void NavMeshObstacle::OnDisable() {
  if (module_) module_->UnregisterObstacle(*this);
}

}  // namespace sky
