/*
 * Registers the component and binds its two fields to the names templates use.
 */
#include "game/Bridges/Craftable.h"

#include "engine/core/Transform.h"
#include "engine/data/Registry.h"

namespace sky {

SKY_COMPONENT(Craftable, "Craftable") {
  fields.Add("piecesParent", &Craftable::piecesParent).Add("pieceTemplate", &Craftable::pieceTemplate);
}

}  // namespace sky
