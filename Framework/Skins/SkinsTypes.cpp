/*
 * Ties the component name "SkinsManager" to its type for the data layer.
 */
#include "Framework/Skins/SkinsTypes.h"

#include "Framework/Skins/SkinsManager.h"
#include "engine/data/ComponentRequirement.h"

namespace sky {

void RegisterSkinsTypes() {
  sky::RequireComponentType<SkinsManager>("SkinsManager");
}

}  // namespace sky
