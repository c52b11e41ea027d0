/*
 * Finds named UI objects and the pixel at which to tap them. The FindTappable functions walk the
 * candidates and leave the decision to IsTappable, which goes from visibility and group state
 * through the animations of all parents to a raycast at the centre. FindShownUnder skips the
 * animation and raycast checks, for screens on which the strict search finds nothing. A returned
 * object is not owned by the caller, and screenPoint is meaningful only after a successful result.
 */
#include "game/Bot/ScreenTapper.h"

#include <cmath>

#include "Framework/Core/AnimatedUiElement.h"
#include "Framework/Core/Ui.h"
#include "Framework/Core/UiManagerBase.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"

namespace sky {

namespace {

constexpr float OPAQUE = 0.99f;
constexpr float AT_REST = 0.01f;  // scale off 1 by less than this: the pop-in is over

// An animated element whose pop-in (or press) is over; a pulsing one counts as at rest.
bool AtRest(const AnimatedUiElement& animated) {
  const auto type = animated.currentSequenceType();
  const bool pulsing =
      type == AnimatedUiElement::SequenceType::HIGH || type == AnimatedUiElement::SequenceType::SUPER;
  // Decided before the scale test, because a pulse keeps moving the scale away from 1 and the
  // button would never count as at rest.
  if (pulsing && animated.sequence().IsActive()) return true;
  const Vector3 s = animated.transform().localScale();
  // A scale of 0.995 passes and 0.95 does not. IsAnimating is needed as well, since a pop-in that
  // overshoots passes through 1 on its way.
  return std::fabs(s.x - 1) <= AT_REST && std::fabs(s.y - 1) <= AT_REST && !animated.IsAnimating();
}

// The raycast may hit a child such as a label on the button, so the climb from the hit to the root
// accepts any descendant of the object. No hit at all gives false.
bool IsUnder(const GameObject* hit, const GameObject& object) {
  for (const Transform* t = hit ? &hit->transform() : nullptr; t != nullptr; t = t->parent())
    if (&t->gameObject() == &object) return true;
  return false;
}

// Corners 0 and 2 lie diagonally opposite, so their mean is the middle of the rectangle wherever
// its pivot is.
Vector2 CentreOf(ui::RectTransform& rect) {
  Vector2 corners[4];
  rect.GetWorldCorners(corners);
  return (corners[0] + corners[2]) * 0.5f;
}

}  // namespace

bool ScreenTapper::IsTappable(GameObject& object, Vector2& screenPoint) {
  if (!Ui::IsActive(object)) return false;
  const ui::GroupState groups = ui::GroupStateOf(object);
  // One failing group is enough to refuse: a menu still fading in, one that ignores input, or one
  // that lets taps fall through.
  if (groups.alpha < OPAQUE || !groups.interactable || !groups.blocksRaycasts) return false;
  // Every animated element on the way up has finished popping in.
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent())
    if (const auto* animated = t->gameObject().GetComponent<AnimatedUiElement>();
        animated && !AtRest(*animated))
      return false;
  auto* rect = object.GetComponent<ui::RectTransform>();
  ui::UiModule* module = ui::UiModule::Current();
  if (rect == nullptr || module == nullptr) return false;
  screenPoint = CentreOf(*rect);
  // The object must be what the tap really lands on; a panel on top of it makes this false
  // although the object itself is fully shown.
  return IsUnder(module->RaycastTopmost(screenPoint), object);
}

bool ScreenTapper::FindTappable(std::string_view objectName, Vector2& screenPoint) {
  UiManagerBase* main = UiManagerBase::Main();
  ui::Canvas* canvas = main ? main->canvas() : nullptr;
  if (canvas == nullptr) return false;
  return FindTappableUnder(canvas->gameObject(), objectName, screenPoint);
}

bool ScreenTapper::FindTappableUnder(GameObject& root, std::string_view objectName, Vector2& screenPoint) {
  // Names can repeat, so a candidate that matches but cannot be tapped does not end the search.
  for (ui::RectTransform* candidate : root.GetComponentsInChildren<ui::RectTransform>(false))
    if (candidate->gameObject().name() == objectName && IsTappable(candidate->gameObject(), screenPoint))
      return true;
  return false;
}

GameObject* ScreenTapper::FindShownUnder(GameObject& root, std::string_view objectName,
                                         Vector2& screenPoint) {
  for (ui::RectTransform* candidate : root.GetComponentsInChildren<ui::RectTransform>(false)) {
    GameObject& object = candidate->gameObject();
    // Any alpha above zero is enough here, so a half-faded button is found too.
    if (object.name() != objectName || !Ui::IsActive(object) || ui::GroupStateOf(object).alpha <= 0) continue;
    screenPoint = CentreOf(*candidate);
    return &object;
  }
  return nullptr;
}

}  // namespace sky
