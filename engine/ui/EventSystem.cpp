/*
 * Turns touches into handler calls, keeping one Pointer record per finger. ProcessTouches drops
 * the records released in the call before, hit-tests each touch, runs Press for a new one, then
 * either Release or MoveOver and Drag, and finally cancels fingers that no touch mentioned. The
 * press, drag and hover objects stay in the event data between frames and are read again through
 * Get() before use, since a handler may destroy them.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiModule.h"

namespace sky::ui {
namespace {

bool IsLive(const Component& c) {
  return !c.IsDestroyRequested() && c.isActiveAndEnabled();
}

// Calls `call` on every live component of `object` that implements Handler; true when there was one. The
// component list is copied first, since a handler may add components.
template <class Handler, class Call>
bool Execute(GameObject* object, Call&& call) {
  // Callers may pass null or an inactive object; both count as not handled.
  if (!object || !object->activeInHierarchy()) return false;
  std::vector<Component*> components;
  components.reserve(object->components().size());
  for (const auto& c : object->components())
    components.push_back(c.get());
  Ref<GameObject> alive(object);
  bool handled = false;
  for (Component* c : components) {
    if (!alive) break;  // a handler tore the object down
    auto* handler = dynamic_cast<Handler*>(c);
    // Checked right before the call, so a component that an earlier handler disabled is skipped.
    if (!handler || !IsLive(*c)) continue;
    call(*handler);
    handled = true;
  }
  return handled;
}

// Looks without calling anything, so FindHandler can settle on an object before any handler runs.
template <class Handler>
bool HasHandler(const GameObject& object) {
  for (const auto& c : object.components())
    if (dynamic_cast<Handler*>(c.get()) && IsLive(*c)) return true;
  return false;
}

// The nearest object from `start` up through its parents with a live Handler.
template <class Handler>
GameObject* FindHandler(GameObject* start) {
  for (Transform* t = start ? &start->transform() : nullptr; t != nullptr; t = t->parent())
    if (HasHandler<Handler>(t->gameObject())) return &t->gameObject();
  return nullptr;
}

// Executes on the nearest object that handles it; returns that object.
template <class Handler, class Call>
GameObject* ExecuteHierarchy(GameObject* start, Call&& call) {
  GameObject* target = FindHandler<Handler>(start);
  if (target) Execute<Handler>(target, call);
  return target;
}

bool IsAncestorOrSelf(const GameObject& ancestor, const GameObject& object) {
  return object.transform().IsChildOf(ancestor.transform());
}

}  // namespace

GameObject* HitTopmost(std::span<const RaycastTarget> targets, Vector2 screenPoint) {
  // Goes from the last drawn target to the first, and the first hit wins. The clip is tested in
  // screen pixels, the shape in element space, hence the mapping in between.
  for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
    if (it->clipped && !it->clip.Contains(screenPoint)) continue;
    Vector2 local = it->screenToLocal.Apply(screenPoint);
    if (it->graphic && it->graphic->HitTest(local, it->rect)) return &it->graphic->gameObject();
  }
  return nullptr;
}

EventSystem* EventSystem::Current() {
  UiModule* module = UiModule::Current();
  return module ? &module->eventSystem() : nullptr;
}

int EventSystem::DpiScaledThreshold(int basePixels, float dpi) {
  // With a base of 10, 320 dpi gives 20, while 120 dpi gives 7 and is raised back to 10. A dpi of
  // 0 also yields the base.
  return std::max(basePixels, int(dpi * float(basePixels) / 160.0f));
}

// A finger lifted this frame still counts, because its record stays until the next ProcessTouches.
bool EventSystem::IsPointerOverGameObject(int fingerId) const {
  for (const auto& p : pointers_)
    if ((fingerId < 0 || p->data.pointerId == fingerId) && p->data.pointerCurrentRaycast) return true;
  return false;
}

const PointerEventData* EventSystem::PointerData(int fingerId) const {
  for (const auto& p : pointers_)
    if (p->data.pointerId == fingerId) return &p->data;
  return nullptr;
}

EventSystem::Pointer& EventSystem::PointerFor(int fingerId) {
  for (auto& p : pointers_)
    if (p->data.pointerId == fingerId) return *p;
  auto pointer = std::make_unique<Pointer>();
  pointer->data.pointerId = fingerId;
  pointers_.push_back(std::move(pointer));
  return *pointers_.back();
}

void EventSystem::ProcessTouches(std::span<const Touch> touches, std::span<const RaycastTarget> targets) {
  // Fingers lifted last frame are gone now.
  std::erase_if(pointers_, [](const std::unique_ptr<Pointer>& p) { return p->released; });
  for (auto& p : pointers_)
    p->seen = false;

  for (const Touch& touch : touches) {
    Pointer& pointer = PointerFor(touch.fingerId);
    PointerEventData& data = pointer.data;
    pointer.seen = true;
    GameObject* hit = HitTopmost(targets, touch.position);
    // Released records were erased above, so a released one here means the same finger id already
    // ended within this call; its next touch is a new press.
    bool began = touch.phase == TouchPhase::Began || pointer.released;
    // Needs the old position, so it comes before the assignment below.
    data.delta = began ? Vector2{} : touch.position - data.position;
    data.position = touch.position;
    data.pointerCurrentRaycast = hit;
    if (began) {
      pointer.released = false;
      Press(data, hit);
    }
    // A lifting finger skips Drag, so movement reported together with the lift does not start a
    // drag.
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
      Release(data, hit, touch.phase == TouchPhase::Canceled);
      pointer.released = true;
    } else {
      MoveOver(data, hit);
      Drag(data);
    }
  }
  // A finger that vanished without an up (the input was reset) ends as cancelled.
  for (auto& p : pointers_) {
    // A finger that ended normally in this call must not get a second pointer-up.
    if (p->seen || p->released) continue;
    Release(p->data, nullptr, true);
    p->released = true;
    p->data.pointerCurrentRaycast = nullptr;
  }
}

void EventSystem::CancelAll() {
  for (auto& p : pointers_) {
    if (p->released) continue;
    Release(p->data, nullptr, true);
    p->released = true;
  }
  // Forgets the fingers at once, where ProcessTouches keeps released ones until its next call.
  pointers_.clear();
}

void EventSystem::MoveOver(PointerEventData& data, GameObject* hit) {
  GameObject* previous = data.pointerEnter.Get();
  if (previous == hit) return;
  // Exit from the old target up to the first common ancestor, enter from the new one up to it.
  GameObject* common = nullptr;
  // Moving from a label in one button to a second button under the same panel exits the label and
  // the first button and enters the second; the panel hears nothing. With no old or no new target
  // there is no common ancestor, and the whole chain is told.
  if (previous && hit)
    for (Transform* t = &hit->transform(); t != nullptr && !common; t = t->parent())
      if (IsAncestorOrSelf(t->gameObject(), *previous)) common = &t->gameObject();
  for (Transform* t = previous ? &previous->transform() : nullptr; t && &t->gameObject() != common;
       t = t->parent())
    Execute<PointerExitHandler>(&t->gameObject(), [&](PointerExitHandler& h) { h.OnPointerExit(data); });
  // Set between the two walks: exit handlers still see the old object in the data, enter handlers
  // the new one.
  data.pointerEnter = hit;
  for (Transform* t = hit ? &hit->transform() : nullptr; t && &t->gameObject() != common; t = t->parent())
    Execute<PointerEnterHandler>(&t->gameObject(), [&](PointerEnterHandler& h) { h.OnPointerEnter(data); });
}

void EventSystem::Press(PointerEventData& data, GameObject* hit) {
  data.eligibleForClick = true;
  data.dragging = false;
  data.delta = {};
  data.pressPosition = data.position;
  data.pressTime = Time::unscaledTime();
  data.pointerPressRaycast = hit;
  // Enter comes before pointer-down, as handlers would expect of a finger arriving on them.
  MoveOver(data, hit);

  // Pressing anything but the selected control (or its children) clears the selection; a control selects
  // itself when pressed.
  GameObject* selectable = nullptr;
  for (Transform* t = hit ? &hit->transform() : nullptr; t && !selectable; t = t->parent())
    if (Selectable* s = t->gameObject().GetComponent<Selectable>(); s && IsLive(*s))
      selectable = &t->gameObject();
  // Done before the down handlers run, so a selection made by one of them is kept.
  if (selectable != selected_.Get()) selected_ = nullptr;

  GameObject* pressed =
      ExecuteHierarchy<PointerDownHandler>(hit, [&](PointerDownHandler& h) { h.OnPointerDown(data); });
  // This object is not called now; it is remembered so that Release can match the click against
  // it.
  if (!pressed) pressed = FindHandler<PointerClickHandler>(hit);
  data.pointerPress = pressed;
  // Searched separately from the press: a button inside a dragging list takes the press while the
  // list waits for a drag.
  data.pointerDrag = FindHandler<DragHandler>(hit);
  if (GameObject* drag = data.pointerDrag.Get())
    Execute<InitializePotentialDragHandler>(
        drag, [&](InitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

void EventSystem::Drag(PointerEventData& data) {
  bool startsNow = false;
  if (!data.dragging && data.eligibleForClick) {
    // Distances are compared squared: with a threshold of 10, a move of (6, 8) gives 100 against
    // 100 and starts the drag.
    float threshold = float(std::max(pixelDragThreshold, 0));
    // A finger that has not moved never drags, even with a threshold of 0.
    if ((data.position - data.pressPosition).SqrMagnitude() >= threshold * threshold &&
        data.position != data.pressPosition) {
      // The click is lost even when nothing handles drags. It also keeps this block from running
      // twice for one press.
      data.eligibleForClick = false;
      if (GameObject* drag = data.pointerDrag.Get()) {
        Execute<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.OnBeginDrag(data); });
        data.dragging = true;
        startsNow = true;
        // The press ends for whatever took it, unless it is the thing being dragged.
        if (GameObject* press = data.pointerPress.Get(); press && press != drag) {
          Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(data); });
          // Cleared so that Release does not send another pointer-up.
          data.pointerPress = nullptr;
        }
      }
    }
  }
  // The first drag call follows begin-drag in the same frame; later ones come only when the finger
  // moved.
  if (data.dragging && (startsNow || data.delta != Vector2{}))
    if (GameObject* drag = data.pointerDrag.Get())
      Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Release(PointerEventData& data, GameObject* hit, bool canceled) {
  GameObject* press = data.pointerPress.Get();
  if (press) Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(data); });
  // The click handler is searched again from the release point, so lifting over another child of
  // the same button still clicks.
  if (!canceled && press && data.eligibleForClick && FindHandler<PointerClickHandler>(hit) == press)
    Execute<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.OnPointerClick(data); });
  if (GameObject* drag = data.pointerDrag.Get(); drag && data.dragging)
    Execute<EndDragHandler>(drag, [&](EndDragHandler& h) { h.OnEndDrag(data); });
  data.pointerPress = nullptr;
  data.pointerDrag = nullptr;
  data.dragging = false;
  data.eligibleForClick = false;
  // Comes last, so the handlers above still see what the finger was over; then everything entered
  // gets its exit.
  MoveOver(data, nullptr);
}

}  // namespace sky::ui
