/*
 * Requires the skins manager component under the name scenes use for it.
 */
#include "Framework/Skins/SkinsTypes.h"

#include "Framework/Skins/SkinsManager.h"
#include "engine/data/ComponentRequirement.h"

void RegisterSkinsTypes() {
  sky::RequireComponentType<SkinsManager>("SkinsManager");
}
