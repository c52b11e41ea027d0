/*
 * Connects the authored "skinPacks" list to the field the skins manager copies.
 */
#include "Framework/Skins/SkinsConfig.h"

#include "engine/data/Registry.h"

namespace sky {

SKY_STRUCT(SkinsConfig) {
  fields.Add("skinPacks", &SkinsConfig::skinPacks);
}

}  // namespace sky
