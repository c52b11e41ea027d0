/*
 * Declares no serialised fields for the base element and fetches its canvas group, creating one
 * when the object has none.
 */
#include "Framework/Core/UiElement.h"

#include "engine/data/Registry.h"

namespace sky {

SKY_COMPONENT(UiElement, "UiElement") {}

ui::CanvasGroup& UiElement::group() {
  GameObject& object = gameObject();
  if (auto* existing = object.GetComponent<ui::CanvasGroup>()) return *existing;
  return *object.AddComponent<ui::CanvasGroup>();
}

}  // namespace sky
