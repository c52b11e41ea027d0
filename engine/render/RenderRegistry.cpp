/*
 * Tells whether a component's scene is among the scenes loaded by the current engine; without an
 * engine or a scene it answers false.
 */
#include "engine/render/RenderRegistry.h"

#include "engine/core/Engine.h"

namespace sky {

bool IsInCurrentEngine(const Component& component) {
  Engine* engine = Engine::CurrentOrNull();
  if (engine == nullptr) return false;
  Scene* scene = component.gameObject().scene();
  if (scene == nullptr) return false;
  for (Scene* loaded : engine->LoadedScenes())
    if (loaded == scene) return true;
  return false;
}

}  // namespace sky
