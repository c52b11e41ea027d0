/*
 * Maps two authored keys to fields; locked and selectedOnce stay unmapped.
 */
#include "Framework/Skins/UnlockableSkin.h"

#include "engine/data/Registry.h"

SKY_STRUCT(UnlockableSkin) {
  fields.Add("id", &UnlockableSkin::id).Add("template", &UnlockableSkin::skinTemplate);
}
