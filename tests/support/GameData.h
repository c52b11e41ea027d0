#pragma once
// What every test world of the game needs before it builds anything from data: every component type the
// scenes and templates name (registered once per process) and the physics layers with their names.
#include <string>

#include "Framework/Core/FrameworkTypes.h"
#include "Framework/Progression/ProgressionTypes.h"
#include "engine/data/LayerNames.h"
#include "engine/nav/NavigationTypes.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/GameTypes.h"

namespace sky::test {

// False when the layer file of the source tree cannot be read.
inline bool PrepareGameData() {
  static const bool registered = [] {
    RegisterFrameworkCoreTypes();
    RegisterProgressionTypes();
    RegisterPhysicsTypes();
    RegisterNavigationTypes();
    RegisterRenderTypes();
    ui::RegisterUiTypes();
    RegisterGameTypes();
    return true;
  }();
  (void)registered;
  const bool layers =
      PhysicsLayers::LoadFile(std::string(SKYSTAIRS_SOURCE_DIR) + "/assets/Physics/Layers.json");
  LayerNames::SetLookup(&PhysicsLayers::NameToLayer, &PhysicsLayers::LayerToName);
  return layers;
}

}  // namespace sky::test
