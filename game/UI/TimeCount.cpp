/*
 * Holds the elapsed-time text as a get and set on one child, reading back an empty string when
 * that child is missing.
 */
#include "game/UI/TimeCount.h"

#include "Framework/CommonUI/HudText.h"
#include "engine/data/Registry.h"

namespace sky {

SKY_COMPONENT(TimeCount, "TimeCount") {
  fields.Inherit<UiElement>();
}

void TimeCount::SetText(const std::string& text) {
  SetChildText(*this, TEXT, text);
}

std::string TimeCount::GetText() const {
  const ui::Text* text = ChildText(*this, TEXT);
  return text != nullptr ? text->text : std::string();
}

}  // namespace sky
