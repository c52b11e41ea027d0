/*
 * Registers its object with the engine in Start, so earlier scene loads aren't covered.
 */
#include "Framework/Core/DoNotDestroyOnLoad.h"

#include "engine/core/Engine.h"
#include "engine/data/Registry.h"

namespace sky {

SKY_COMPONENT(DoNotDestroyOnLoad, "DoNotDestroyOnLoad") {}

void DoNotDestroyOnLoad::Start() {
  sky::Engine::Current().DontDestroyOnLoad(&gameObject());
}

}  // namespace sky
