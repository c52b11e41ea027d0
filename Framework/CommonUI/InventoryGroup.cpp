/*
 * Brings up the gem and key counters beneath it when it is shown, leaving alone a counter that is
 * missing or already up.
 */
#include "Framework/CommonUI/InventoryGroup.h"

#include "Framework/CommonUI/GemGroup.h"
#include "Framework/CommonUI/KeyGroup.h"
#include "engine/data/Registry.h"

namespace sky {

SKY_COMPONENT(InventoryGroup, "InventoryGroup") {
  fields.Inherit<UiElement>();
}

void InventoryGroup::OnShow() {
  if (auto* gems = gameObject().GetComponentInChildren<GemGroup>(true); gems && !gems->IsShowing())
    gems->Show();
  if (auto* keys = gameObject().GetComponentInChildren<KeyGroup>(true); keys && !keys->IsShowing())
    keys->Show();
}

}  // namespace sky
