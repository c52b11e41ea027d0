/*
 * Enabled lights sit in a shared registry, which main() searches for the first usable one in the
 * current engine.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderRegistry.h"

namespace sky {

Light::~Light() {
  // Leaves no dangling pointer for main() to find.
  RenderRegistry<Light>::Remove(this);
}

void Light::OnEnable() {
  RenderRegistry<Light>::Add(this);
}

void Light::OnDisable() {
  RenderRegistry<Light>::Remove(this);
}

Light* Light::main() {
  for (Light* light : RenderRegistry<Light>::All())
    if (light->isActiveAndEnabled() && !light->IsDestroyRequested() && IsInCurrentEngine(*light))
      return light;
  return nullptr;
}

}  // namespace sky
