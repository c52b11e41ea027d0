#include "game/Islands/NotCollectiblePlace.h"

#include "engine/data/Registry.h"

namespace sky {

// A marker only: the stage's block layout looks for it on the ground colliders it touches.
SKY_COMPONENT(NotCollectiblePlace, "NotCollectiblePlace") {}

}  // namespace sky
