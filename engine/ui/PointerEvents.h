#pragma once
// What the event system tells UI components about a finger (the mouse is finger 0). A component takes part by
// deriving from the handler interfaces it cares about; the event system finds the nearest object, from the
// element under the pointer up through its parents, that has an active, enabled component with that
// interface, and calls every such component on that object.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace sky::ui {

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;       // screen pixels, origin bottom-left
  Vector2 delta;          // since the last frame
  Vector2 pressPosition;  // where the finger went down
  float pressTime = 0;    // real seconds
  bool dragging = false;
  bool eligibleForClick = false;  // pressed here and not dragged beyond the threshold

  Ref<GameObject> pointerCurrentRaycast;  // the topmost raycast target under the finger
  Ref<GameObject> pointerPressRaycast;    // the target under the finger when it went down
  Ref<GameObject> pointerEnter;           // the object the finger is over
  Ref<GameObject> pointerPress;           // got the press (its pointer-up comes on release)
  Ref<GameObject> pointerDrag;            // handles dragging for this press
};

class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& data) = 0;
};
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
// Released over the object that took the press, without having dragged.
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
// Pressed on something this object drags; comes before the drag threshold is passed.
class InitializePotentialDragHandler {
 public:
  virtual ~InitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
// The interface that makes an object the drag target of a press.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};
class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};

}  // namespace sky::ui
