#pragma once
// A scroll view: dragging moves `content` inside `viewport`; on release it glides on (inertia, slowing by
// decelerationRate per second) and springs back inside the edges (elasticity seconds), rubber-banding while
// dragged past them. As a page view (pageSnapping), the content's children are horizontal pages: a release
// settles on the nearest page, or on the next one in the direction of a flick. All motion runs in real time.
//
// The content is expected directly under the viewport (or at least in a space of the same scale).
#include <vector>

#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiEvent.h"

namespace sky::ui {

class ScrollRect : public UiBehaviour,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler {
 public:
  static void Describe(FieldTable<ScrollRect>& fields);
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // empty: this object
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the speed left after one second

  bool pageSnapping = false;
  float flickVelocityThreshold = 300;  // canvas units per second
  float snapSmoothTime = 0.12f;        // seconds

  UiEvent<int> onPageChanged;

  [[nodiscard]] Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement();
  [[nodiscard]] bool isDragging() const { return dragging_; }
  [[nodiscard]] bool isSnapping() const { return snapping_; }

  [[nodiscard]] int currentPage() const { return currentPage_; }
  [[nodiscard]] int pageCount();
  // Goes to a page (clamped), gliding there or jumping at once; raises onPageChanged when it changes.
  void SetPage(int page, bool animate = true);
  // Content positions that show each page, first page first.
  void PagePositions(std::vector<float>& out);

  // 0 shows the left (bottom) end, 1 the right (top) end.
  [[nodiscard]] float horizontalNormalizedPosition();
  void SetHorizontalNormalizedPosition(float value);
  [[nodiscard]] float verticalNormalizedPosition();
  void SetVerticalNormalizedPosition(float value);

  void LateUpdate() override;
  void OnDisable() override;
  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;

 private:
  struct Bounds {
    Rect view;     // the viewport, in its own space
    Rect content;  // the content's bounds in the viewport's space, at least as large as the view
  };
  [[nodiscard]] RectTransform& ViewRect();
  [[nodiscard]] Bounds ComputeBounds();
  [[nodiscard]] Vector2 CalculateOffset(const Bounds& bounds, Vector2 delta) const;
  [[nodiscard]] bool ScreenToView(Vector2 screen, Vector2& local);
  void SetContentPosition(Vector2 position);

  Vector2 velocity_;
  Vector2 previousPosition_;
  bool hasPrevious_ = false;
  bool dragging_ = false;
  Vector2 pointerStart_;
  Vector2 contentStart_;
  bool snapping_ = false;
  float snapTarget_ = 0;
  float snapVelocity_ = 0;
  int currentPage_ = 0;
  float lastPageTarget_ = 0;
  bool animatePageMoves_ = true;  // how the last page request wanted to get there
  std::vector<float> pagePositions_;
};

}  // namespace sky::ui
