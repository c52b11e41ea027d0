/*
 * Hooks the click of the Button on the same object at Awake and passes the operation's name to the
 * main UI manager. The manager is looked up at each click, so it may appear after the button.
 */
#include "Framework/Core/UiActionButton.h"

#include "Framework/Core/UiManagerBase.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/ui/Button.h"

namespace sky {

SKY_COMPONENT(UiActionButton, "UiActionButton") {
  fields.Add("operation", &UiActionButton::operation);
}

void UiActionButton::Awake() {
  UiBehaviour::Awake();
  auto* button = gameObject().GetComponent<ui::Button>();
  if (button == nullptr) {
    Log::Warning("UiActionButton without a Button: \"" + operation + "\" is never invoked", this);
    return;
  }
  // A weak handle, so a click after this component is gone does nothing.
  Ref<UiActionButton> self(this);
  button->onClick.AddListener([self] {
    if (const UiActionButton* action = self.Get()) action->Run();
  });
}

void UiActionButton::Run() const {
  UiManagerBase* main = UiManagerBase::Main();
  if (main == nullptr) {
    Log::Warning("No main UI manager to run \"" + operation + "\"");
    return;
  }
  main->Invoke(operation);
}

}  // namespace sky
