/*
 * Pairs the component classes of the shared screens with their type names, in one function that
 * makes one RequireComponentType call per class.
 */
#include "Framework/CommonUI/CommonUiTypes.h"

#include "Framework/CommonUI/BonusWinMenu.h"
#include "Framework/CommonUI/CommonUi.h"
#include "Framework/CommonUI/FailMenu.h"
#include "Framework/CommonUI/GemGroup.h"
#include "Framework/CommonUI/GemParticleLayer.h"
#include "Framework/CommonUI/InventoryEffectsManager.h"
#include "Framework/CommonUI/InventoryGroup.h"
#include "Framework/CommonUI/KeyGroup.h"
#include "Framework/CommonUI/LevelNumberIndicator.h"
#include "Framework/CommonUI/ProgressBar.h"
#include "Framework/CommonUI/StartMenu.h"
#include "Framework/CommonUI/VerbalReward.h"
#include "Framework/CommonUI/WinMenu.h"
#include "engine/data/ComponentRequirement.h"

namespace sky {

// The strings repeat the names given to SKY_COMPONENT, as "FailMenu" and "GemGroup" do. They are
// independent of the C++ class names, so renaming a component in data means changing both places,
// and a new shared component needs a line here too.
void RegisterCommonUiTypes() {
  using namespace sky;
  RequireComponentType<ProgressBar>("ProgressBar");
  RequireComponentType<LevelNumberIndicator>("LevelNumberIndicator");
  RequireComponentType<VerbalReward>("VerbalReward");
  RequireComponentType<StartMenu>("StartMenu");
  // StartOverlay has no include of its own here; its declaration arrives through one of the
  // headers above.
  RequireComponentType<StartOverlay>("StartOverlay");
  RequireComponentType<CommonUi>("CommonUi");
  RequireComponentType<WinMenu>("WinMenu");
  RequireComponentType<BonusWinMenu>("BonusWinMenu");
  RequireComponentType<FailMenu>("FailMenu");
  RequireComponentType<GemGroup>("GemGroup");
  RequireComponentType<KeyGroup>("KeyGroup");
  RequireComponentType<InventoryGroup>("InventoryGroup");
  RequireComponentType<InventoryEffectsManager>("InventoryEffectsManager");
  RequireComponentType<GemParticleLayer>("GemParticleLayer");
}

}  // namespace sky
