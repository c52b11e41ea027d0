/*
 * Connects the box's two closing buttons when the component awakes, and writes the message into a
 * text child looked up afresh on each call. A click and the back key both end in Hide, which asks
 * the main UI manager to do the hiding and does nothing when there is none.
 */
#include "Framework/Core/MessageBox.h"

#include "Framework/Core/UiFind.h"
#include "Framework/Core/UiManagerBase.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace sky {

SKY_COMPONENT(MessageBox, "MessageBox") {
  fields.Inherit<UiElement>();
}

void MessageBox::Awake() {
  UiElement::Awake();
  // The listeners capture a Ref instead of `this`, so a click that comes after the box is gone
  // finds null and is ignored.
  Ref<MessageBox> self(this);
  // The box's own button and the dimmed background both close it.
  for (const char* path : {"Box/OkButton", "Background"}) {
    Transform* found = FindDescendant(transform(), path);
    auto* button = found ? found->gameObject().GetComponent<ui::Button>() : nullptr;
    // A layout without this child, or without a Button on it, simply lacks that way of closing.
    if (button == nullptr) continue;
    button->onClick.AddListener([self] {
      if (MessageBox* box = self.Get()) box->Hide();
    });
  }
}

void MessageBox::ShowMessage(const std::string& message) {
  Transform* found = FindDescendant(transform(), "Box/Text");
  auto* text = found ? found->gameObject().GetComponent<ui::Text>() : nullptr;
  if (text == nullptr) {
    Log::Warning("MessageBox has no text at \"Box/Text\"; the message is not shown: " + message, this);
    return;
  }
  text->text = message;
}

void MessageBox::Hide() {
  if (UiManagerBase* main = UiManagerBase::Main()) main->Hide(this, false, true);
}

bool MessageBox::HandleBackButton() {
  Hide();
  return true;
}

}  // namespace sky
