/*
 * Exposes just the authored fields; locked and selectedOnce belong to the save.
 */
#include "Framework/Skins/UnlockableSkin.h"

#include "engine/data/Registry.h"

namespace sky {

SKY_STRUCT(UnlockableSkin) {
  fields.Add("id", &UnlockableSkin::id).Add("template", &UnlockableSkin::skinTemplate);
}

}  // namespace sky
