/*
 * Declares the UI component types the game needs by pairing C++ types with their template names,
 * in one function that runs the common UI module's own registration first.
 */
#include "game/UI/GameUiTypes.h"

#include "Framework/CommonUI/CommonUiTypes.h"
#include "engine/data/ComponentRequirement.h"
#include "game/UI/BonusLevelGroup.h"
#include "game/UI/ExtraBlocksButton.h"
#include "game/UI/InGameMenu.h"
#include "game/UI/LevelTimeController.h"
#include "game/UI/LevelTimer.h"
#include "game/UI/TimeCount.h"
#include "game/UI/TutorialTouch.h"
#include "game/UI/UiManager.h"

namespace sky {

void RegisterGameUiTypes() {
  using namespace sky;
  RegisterCommonUiTypes();
  // The string equals the name that SKY_COMPONENT gives UiManager in its own file, so a rename
  // must change both.
  RequireComponentType<UiManager>("UiManager");
  RequireComponentType<InGameMenu>("InGameMenu");
  RequireComponentType<SkipLevelButton>("SkipLevelButton");
  RequireComponentType<ExtraBlocksButton>("ExtraBlocksButton");
  RequireComponentType<BonusLevelGroup>("BonusLevelGroup");
  RequireComponentType<TutorialTouch>("TutorialTouch");
  RequireComponentType<LevelTimeController>("LevelTimeController");
  RequireComponentType<LevelTimer>("LevelTimer");
  RequireComponentType<TimeCount>("TimeCount");
}

}  // namespace sky
