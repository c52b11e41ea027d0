#pragma once
// Small lookups the HUD pieces share: the text of a named child.
#include <string>
#include <string_view>

#include "Framework/Core/UiFind.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace sky {

// The Text at `path` below the component's object; null when there is none.
[[nodiscard]] inline ui::Text* ChildText(const Component& owner, std::string_view path) {
  Transform* found = FindDescendant(owner.gameObject().transform(), path);
  return found ? found->gameObject().GetComponent<ui::Text>() : nullptr;
}

// Writes `text` into that child; false when there is no such text.
inline bool SetChildText(const Component& owner, std::string_view path, const std::string& text) {
  ui::Text* label = ChildText(owner, path);
  if (label == nullptr) return false;
  label->text = text;
  return true;
}

}  // namespace sky
