/*
 * Registers the bonus level label with the fields inherited from UiElement.
 */
#include "game/UI/BonusLevelGroup.h"

#include "engine/data/Registry.h"

namespace sky {

SKY_COMPONENT(BonusLevelGroup, "BonusLevelGroup") {
  fields.Inherit<UiElement>();
}

}  // namespace sky
