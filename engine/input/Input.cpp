/*
 * Collects raw pointer, key and mouse events and turns them into one frame's state. The Push
 * methods only queue events or store pending values; OnFrameBegin drains the queues, so what the
 * getters return stays the same until its next call. An up that would undo a press seen in the
 * same frame goes back into its queue for the next one. The static Input methods forward to the
 * module in currentInput and return empty values when there is none.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace sky {
namespace {
// The module constructed last; not owned here.
InputModule* currentInput = nullptr;
}

InputModule::InputModule() {
  currentInput = this;
}
InputModule::~InputModule() {
  // A newer module may have taken over, and destroying the older one must then leave it in place.
  if (currentInput == this) currentInput = nullptr;
}
InputModule* InputModule::Current() {
  return currentInput;
}

void InputModule::PushMouseButton(int button, bool down, Vector2 position) {
  // The position is taken even when the button is out of range, but only buttons 0 to 2 are
  // queued, which lets OnFrameBegin index its arrays unchecked.
  pendingMousePosition_ = position;
  if (button >= 0 && button < MOUSE_BUTTONS) mouseButtonQueue_.emplace_back(button, down);
  if (button == 0) PushPointer({0, down ? PointerEventKind::Down : PointerEventKind::Up, position});
}

// Applies one event to the touch with the same fingerId, or adds a touch on Down. An event that
// has to wait is appended to `deferred`, which the caller must keep for the next frame.
void InputModule::ApplyPointer(const PointerEvent& event, std::deque<PointerEvent>& deferred) {
  auto it = std::find_if(touches_.begin(), touches_.end(),
                         [&](const Touch& t) { return t.fingerId == event.fingerId; });
  switch (event.kind) {
    case PointerEventKind::Down:
      if (it != touches_.end()) {
        // A second down without an up: the old touch is replaced by a new one.
        *it = Touch{event.fingerId, TouchPhase::Began, event.position, {}, event.position};
      } else {
        touches_.push_back(Touch{event.fingerId, TouchPhase::Began, event.position, {}, event.position});
      }
      break;
    case PointerEventKind::Move:
      // A move without a touch, such as the finger never having gone down, is ignored.
      if (it == touches_.end()) break;
      // Summed, as several moves can arrive in one frame: from x 10 to 12 and then to 15 gives a
      // delta of 5.
      it->deltaPosition += event.position - it->position;
      it->position = event.position;
      // A touch that began this frame stays Began even if it also moved, so its start is not
      // missed.
      if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
      break;
    case PointerEventKind::Up:
    case PointerEventKind::Cancel:
      if (it == touches_.end()) break;
      if (it->phase == TouchPhase::Began) {
        // Down and up in one frame: show the began frame first so no tap is lost.
        deferred.push_back(event);
        break;
      }
      it->deltaPosition += event.position - it->position;
      it->position = event.position;
      it->phase = event.kind == PointerEventKind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
      break;
  }
}

void InputModule::OnFrameBegin() {
  // Touches that ended last frame are gone; the rest are stationary until an event says otherwise.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  std::deque<PointerEvent> deferred;
  std::deque<PointerEvent> events;
  events.swap(pointerQueue_);
  for (const PointerEvent& e : events) {
    // Once one event of a finger waits, its later events wait behind it to keep their order.
    bool fingerDeferred = std::any_of(deferred.begin(), deferred.end(),
                                      [&](const PointerEvent& d) { return d.fingerId == e.fingerId; });
    if (fingerDeferred) {
      deferred.push_back(e);
    } else {
      ApplyPointer(e, deferred);
    }
  }
  // The waiting events go first next frame, ahead of whatever is pushed from now on.
  pointerQueue_ = std::move(deferred);

  // Pressed and released last one frame, while held_ carries over from frame to frame.
  std::fill(std::begin(pressed_), std::end(pressed_), false);
  std::fill(std::begin(released_), std::end(released_), false);
  std::deque<KeyEvent> keys;
  // Taken out first because the loop pushes waiting events back into keyQueue_ and must not meet
  // them again in this frame.
  keys.swap(keyQueue_);
  for (const KeyEvent& k : keys) {
    size_t i = Index(k.key);
    if (k.down) {
      // A down and up in one frame: keep the up for the next frame so GetKeyDown is seen.
      if (released_[i]) {
        // The key was already released in this frame, so the new press waits; GetKeyDown and
        // GetKeyUp are then not both true.
        keyQueue_.push_back(k);
        continue;
      }
      // A repeated down of a key that is already held is no new press.
      if (!held_[i]) pressed_[i] = true;
      held_[i] = true;
    } else if (pressed_[i]) {
      keyQueue_.push_back(k);
    } else {
      if (held_[i]) released_[i] = true;
      held_[i] = false;
    }
  }

  std::fill(std::begin(mousePressed_), std::end(mousePressed_), false);
  std::fill(std::begin(mouseReleased_), std::end(mouseReleased_), false);
  std::deque<std::pair<int, bool>> buttons;
  buttons.swap(mouseButtonQueue_);
  // Same rules as for the keys: a click with down and up in one frame is pressed now and released
  // in the next.
  for (auto [button, down] : buttons) {
    size_t b = static_cast<size_t>(button);
    if (down) {
      if (mouseReleased_[b]) {
        mouseButtonQueue_.emplace_back(button, down);
        continue;
      }
      if (!mouseHeld_[b]) mousePressed_[b] = true;
      mouseHeld_[b] = true;
    } else if (mousePressed_[b]) {
      mouseButtonQueue_.emplace_back(button, down);
    } else {
      if (mouseHeld_[b]) mouseReleased_[b] = true;
      mouseHeld_[b] = false;
    }
  }
  // Only the last position before the frame counts, whereas wheel steps add up: 1 and 2 give 3.
  // The sum is then cleared so that it shows for one frame only.
  mousePosition_ = pendingMousePosition_;
  wheel_ = pendingWheel_;
  pendingWheel_ = 0;
}

bool InputModule::GetMouseButton(int button) const {
  return button >= 0 && button < MOUSE_BUTTONS && mouseHeld_[button];
}
bool InputModule::GetMouseButtonDown(int button) const {
  return button >= 0 && button < MOUSE_BUTTONS && mousePressed_[button];
}
bool InputModule::GetMouseButtonUp(int button) const {
  return button >= 0 && button < MOUSE_BUTTONS && mouseReleased_[button];
}
bool InputModule::anyKeyDown() const {
  // Looks at keyboard keys only; mouse buttons do not count.
  return std::any_of(std::begin(pressed_), std::end(pressed_), [](bool b) { return b; });
}

int Input::touchCount() {
  return currentInput ? currentInput->touchCount() : 0;
}
Touch Input::GetTouch(int index) {
  // Checked here because the module's GetTouch uses at(), which throws on a bad index. The default
  // Touch returned instead reads as finger 0 in phase Began, so callers need touchCount to tell it
  // from a real one.
  if (!currentInput || index < 0 || index >= currentInput->touchCount()) return {};
  return currentInput->GetTouch(index);
}
bool Input::GetKey(Key key) {
  return currentInput && currentInput->GetKey(key);
}
bool Input::GetKeyDown(Key key) {
  return currentInput && currentInput->GetKeyDown(key);
}
bool Input::GetKeyUp(Key key) {
  return currentInput && currentInput->GetKeyUp(key);
}
Vector2 Input::mousePosition() {
  return currentInput ? currentInput->mousePosition() : Vector2{};
}
bool Input::GetMouseButton(int button) {
  return currentInput && currentInput->GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
  return currentInput && currentInput->GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
  return currentInput && currentInput->GetMouseButtonUp(button);
}

}  // namespace sky
