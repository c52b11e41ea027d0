#pragma once
// The layout rectangle of a UI element. It lives beside the object's Transform: the layout pass writes the
// pivot's place into the Transform's local x and y, so Transform positions of UI elements read in screen
// pixels, and a tween that moves the Transform between passes moves the element (the change is folded into
// anchoredPosition). Local scale and rotation of the Transform apply around the pivot.
//
// Canvas units: a canvas scaler makes one unit (reference pixels) equal scaleFactor screen pixels.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Affine2D.h"

namespace sky {
template <class T>
class FieldTable;
}  // namespace sky

namespace sky::ui {

class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class Graphic;
class LayoutElement;
class LayoutGroup;
class RectMask2D;
class SafeArea;
class VertexModifier;

enum class RectEdge { Left, Right, Bottom, Top };

class RectTransform final : public Component {
 public:
  static void Describe(FieldTable<RectTransform>& fields);
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{};
  Vector2 sizeDelta{100, 100};

  // The object's RectTransform, added when it has none.
  static RectTransform& Of(GameObject& object);
  // A new active object with a RectTransform under `parent` (null: scene root).
  static GameObject* CreateUiObject(std::string_view name, GameObject* parent);

  // Edges of the rectangle relative to the anchor corners.
  [[nodiscard]] Vector2 offsetMin() const {
    return anchoredPosition - Vector2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y};
  }
  [[nodiscard]] Vector2 offsetMax() const {
    return anchoredPosition + Vector2{sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y)};
  }
  void SetOffsetMin(Vector2 value);
  void SetOffsetMax(Vector2 value);
  void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min, anchorMax = max; }
  // Anchors at the parent's corners, no offsets: the element covers its parent.
  void StretchToParent();
  // Sets the size along one axis (0 = x, 1 = y), keeping the anchors and the pivot's place.
  void SetSizeWithCurrentAnchors(int axis, float size);
  // Anchors the element to one parent edge, `inset` from it, `size` long along that axis.
  void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

  // Computed from the fields and the parents, so it is right even before the first layout pass.
  [[nodiscard]] Rect rect() const;
  [[nodiscard]] Vector2 size() const {
    Rect r = rect();
    return {r.width, r.height};
  }
  // Element space (relative to the pivot) to screen pixels.
  [[nodiscard]] Affine2D LocalToScreen() const;
  // Screen pixels of the corners: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector2 (&corners)[4]) const;
  // False when the element is collapsed (scale 0) and no point maps into it.
  [[nodiscard]] bool ScreenPointToLocal(Vector2 screenPoint, Vector2& localPoint) const;
  [[nodiscard]] bool ContainsScreenPoint(Vector2 screenPoint) const;
  [[nodiscard]] RectTransform* parentRectTransform() const;

  // The UI components on the same object, looked up again whenever the object's components change.
  struct Attached {
    Ref<Canvas> canvas;
    Ref<CanvasGroup> group;
    Ref<Graphic> graphic;
    Ref<RectMask2D> mask;
    Ref<LayoutGroup> layoutGroup;
    Ref<LayoutElement> layoutElement;
    Ref<ContentSizeFitter> fitter;
    Ref<SafeArea> safeArea;
    std::vector<Ref<VertexModifier>> modifiers;
  };
  [[nodiscard]] const Attached& attached() const;

 private:
  friend class LayoutPass;
  Vector2 writtenLocalPosition_;  // what the last layout pass wrote into the Transform
  bool hasWrittenPosition_ = false;

  mutable Attached attached_;
  mutable size_t attachedSignature_ = 0;
  mutable bool attachedValid_ = false;
};

// Whether the object is the top of a canvas tree (a Canvas with no Canvas above it).
[[nodiscard]] bool IsRootCanvasObject(const GameObject& object);

}  // namespace sky::ui
