/*
 * Writes the common level number into its "Text" child, once on Awake and again at each Core::Init
 * event. Refresh does all the work and keeps no state, so it can be called at any time.
 */
#include "Framework/CommonUI/LevelNumberIndicator.h"

#include <string>

#include "Framework/CommonUI/HudText.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Progression/LevelManager.h"
#include "engine/data/Registry.h"

namespace sky {

SKY_COMPONENT(LevelNumberIndicator, "LevelNumberIndicator") {
  fields.Inherit<UiElement>();
}

void LevelNumberIndicator::Awake() {
  UiElement::Awake();
  EventManager::Listen<Events::Core::Init>(this, [this] { Refresh(); });
  Refresh();
}

void LevelNumberIndicator::Refresh() {
  const LevelManager* levels = LevelManager::instance.Get();
  // Without a LevelManager the label falls back to "Level 1".
  const int level = levels ? levels->commonLevelNumber : 1;
  SetChildText(*this, "Text", "Level " + std::to_string(level));
}

}  // namespace sky
