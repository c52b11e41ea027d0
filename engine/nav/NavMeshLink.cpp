/*
 * Keeps a link registered with the navigation module while enabled and supplies its ends in world
 * space; changes only flag the links, and the module relinks at its next use.
 */
#include "engine/nav/NavMeshLink.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavigationModule.h"

namespace sky {

NavMeshLinkData NavMeshLink::WorldData() const {
  const Transform& t = transform();
  // The width is passed on unscaled.
  return {t.TransformPoint(startPoint), t.TransformPoint(endPoint), width, bidirectional, costModifier};
}

void NavMeshLink::UpdateLink() {
  if (module_ && isActiveAndEnabled()) module_->MarkLinksChanged();
}

void NavMeshLink::OnEnable() {
  module_ = NavigationModule::Current();
  if (!module_) {
    Log::Warning("navigation link needs a NavigationModule in the engine", this);
    return;
  }
  module_->RegisterLink(*this);
}

void NavMeshLink::OnDisable() {
  if (module_) module_->UnregisterLink(*this);
}

}  // namespace sky
