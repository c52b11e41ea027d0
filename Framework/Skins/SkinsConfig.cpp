/*
 * Binds the authored pack list to the configuration's only data field.
 */
#include "Framework/Skins/SkinsConfig.h"

#include "engine/data/Registry.h"

SKY_STRUCT(SkinsConfig) {
  fields.Add("skinPacks", &SkinsConfig::skinPacks);
}
