/*
 * Describes the block model's fields to the engine's field tables, nesting the renderer and
 * material index that Collectible paints in the team colour beside the two colliders.
 */
#include "game/Blocks/Block.h"

#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"

namespace sky {

SKY_STRUCT(Block::ColorableMeshRenderer) {
  fields.Add("meshRenderer", &ColorableMeshRenderer::meshRenderer)
      .Add("materialIndex", &ColorableMeshRenderer::materialIndex);
}

SKY_COMPONENT(Block, "Block") {
  fields.Add("trigger", &Block::trigger)
      .Add("physicsCollider", &Block::physicsCollider)
      .Add("colorable", &Block::colorable);
}

}  // namespace sky
