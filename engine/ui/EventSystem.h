#pragma once
// Routes each finger to the UI: every frame, right after input, each touch is hit-tested against the
// raycast targets (graphics with raycastTarget on, under groups that block raycasts; the last drawn is the
// topmost) and the handlers of PointerEvents.h are called:
//   down   → pointer-down on the nearest handler up the hierarchy (else the nearest click handler takes the
//            press), and potential-drag on the nearest drag handler;
//   moving → once the finger is pixelDragThreshold pixels from where it went down, the press is a drag: no
//            click will come, begin-drag and drag go to the drag handler (and the press gets its pointer-up
//            when it is not the drag handler itself);
//   up     → pointer-up to the press, a click when released over the same click handler without a drag,
//            end-drag.
// Enter and exit follow the finger while it is down.
#include <memory>
#include <span>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Affine2D.h"
#include "engine/ui/PointerEvents.h"

namespace sky::ui {

class Graphic;

// One graphic the pointer can hit, as the layout pass found it this frame.
struct RaycastTarget {
  Graphic* graphic = nullptr;  // valid only during the pass's frame
  Affine2D screenToLocal;
  Rect rect;  // element space
  bool clipped = false;
  Rect clip;  // screen pixels
};

// The topmost target under a screen point, null when none.
[[nodiscard]] GameObject* HitTopmost(std::span<const RaycastTarget> targets, Vector2 screenPoint);

class EventSystem {
 public:
  static constexpr int DEFAULT_DRAG_THRESHOLD = 10;

  int pixelDragThreshold = DEFAULT_DRAG_THRESHOLD;  // screen pixels

  // The event system of the current engine's UI module (null without one).
  [[nodiscard]] static EventSystem* Current();
  // The threshold a finger should have on a screen of `dpi`: `basePixels` at 160 dpi, never less.
  [[nodiscard]] static int DpiScaledThreshold(int basePixels, float dpi);

  // Whether a finger is over a UI raycast target this frame; -1: any finger.
  [[nodiscard]] bool IsPointerOverGameObject(int fingerId = -1) const;
  [[nodiscard]] GameObject* currentSelectedGameObject() const { return selected_.Get(); }
  void SetSelectedGameObject(GameObject* object) { selected_ = object; }
  // The state of a finger seen this frame, null when it is not down.
  [[nodiscard]] const PointerEventData* PointerData(int fingerId) const;

  // This frame's touches against this frame's raycast targets (the UI module calls it).
  void ProcessTouches(std::span<const Touch> touches, std::span<const RaycastTarget> targets);
  // Ends every press as cancelled (scene change, module shutdown).
  void CancelAll();

 private:
  struct Pointer {
    PointerEventData data;
    bool seen = false;
    bool released = false;
  };
  Pointer& PointerFor(int fingerId);
  void Press(PointerEventData& data, GameObject* hit);
  void Drag(PointerEventData& data);
  void Release(PointerEventData& data, GameObject* hit, bool canceled);
  void MoveOver(PointerEventData& data, GameObject* hit);

  std::vector<std::unique_ptr<Pointer>> pointers_;  // stable addresses: handlers hold the data by reference
  Ref<GameObject> selected_;
};

}  // namespace sky::ui
