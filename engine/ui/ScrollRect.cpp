/*
 * Moves a content rectangle inside a viewport by dragging, then by inertia, edge springs or page
 * snaps. The drag handlers place the content relative to where the drag began, while LateUpdate
 * drives the motion between drags from velocity_ and snapping_ and measures the drag's speed. Edge
 * handling goes through ComputeBounds, which measures the content in the viewport's space, and
 * CalculateOffset, which turns an overshoot into a correction. OnDrag and OnEndDrag do nothing
 * unless OnBeginDrag has set dragging_.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/ui/ScrollMath.h"

namespace sky::ui {
namespace {
constexpr float STOP_SPEED = 1;       // canvas units per second: slower counts as still
// Serves both as the distance at which a snap lands and as the shift of a page's target that
// LateUpdate still accepts as settled.
constexpr float SNAP_ARRIVED = 0.5f;  // canvas units
// Smaller overshoots count as rounding error, so content resting at an edge is not corrected again
// every frame.
constexpr float EDGE_TOLERANCE = 0.001f;
}  // namespace

RectTransform& ScrollRect::ViewRect() {
  if (RectTransform* v = viewport.Get()) return *v;
  return rectTransform();
}

bool ScrollRect::ScreenToView(Vector2 screen, Vector2& local) {
  return ViewRect().ScreenPointToLocal(screen, local);
}

// With no content, or a view transform that cannot be inverted, the content is reported as equal
// to the view, so an offset for zero delta comes out as zero.
ScrollRect::Bounds ScrollRect::ComputeBounds() {
  Bounds b;
  RectTransform& view = ViewRect();
  b.view = view.rect();
  RectTransform* c = content.Get();
  if (!c) {
    b.content = b.view;
    return b;
  }
  Affine2D viewToScreen = view.LocalToScreen(), screenToView;
  if (!viewToScreen.Inverse(screenToView)) {
    b.content = b.view;
    return b;
  }
  Rect contentRect = c->rect();
  b.content = TransformedBounds(screenToView * c->LocalToScreen(), contentRect);
  // Content smaller than the view behaves as if it filled it, anchored by its pivot.
  Vector2 size{b.content.width, b.content.height};
  Vector2 centre = b.content.center();
  Vector2 excess{b.view.width - size.x, b.view.height - size.y};
  // The box grows away from the pivot. With a view of 0..100 and content at 0..60 with pivot 0,
  // excess is 40 and the centre moves from 30 to 50, giving 0..100: the left edges still match, so
  // resting there needs no correction.
  if (excess.x > 0) {
    centre.x -= excess.x * (c->pivot.x - 0.5f);
    size.x = b.view.width;
  }
  if (excess.y > 0) {
    centre.y -= excess.y * (c->pivot.y - 0.5f);
    size.y = b.view.height;
  }
  b.content = {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
  return b;
}

// Returns the move that brings the content back to the edge after a planned shift of delta. With a
// view of 0..100, content at 10..210 gives -10 and content at -120..80 gives +20. ComputeBounds
// makes the content at least as large as the view, so both edges of an axis cannot be inside at
// once.
Vector2 ScrollRect::CalculateOffset(const Bounds& b, Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  if (horizontal) {
    float minOffset = b.view.x - (b.content.x + delta.x);
    float maxOffset = b.view.xMax() - (b.content.xMax() + delta.x);
    // Left edge inside the view: left; right edge inside the view: right.
    if (minOffset < -EDGE_TOLERANCE) {
      offset.x = minOffset;
    } else if (maxOffset > EDGE_TOLERANCE) {
      offset.x = maxOffset;
    }
  }
  if (vertical) {
    float maxOffset = b.view.yMax() - (b.content.yMax() + delta.y);
    float minOffset = b.view.y - (b.content.y + delta.y);
    // Top edge below the view's top: up; bottom edge above the view's bottom: down.
    if (maxOffset > EDGE_TOLERANCE) {
      offset.y = maxOffset;
    } else if (minOffset < -EDGE_TOLERANCE) {
      offset.y = minOffset;
    }
  }
  return offset;
}

// An axis that is switched off keeps its present coordinate, whatever the caller passes.
void ScrollRect::SetContentPosition(Vector2 position) {
  RectTransform* c = content.Get();
  if (!c) return;
  if (!horizontal) position.x = c->anchoredPosition.x;
  if (!vertical) position.y = c->anchoredPosition.y;
  c->anchoredPosition = position;
}

void ScrollRect::StopMovement() {
  velocity_ = {};
  snapping_ = false;
  snapVelocity_ = 0;
}

// A drag left open here would keep LateUpdate from springing or snapping after the view is enabled
// again.
void ScrollRect::OnDisable() {
  dragging_ = false;
  StopMovement();
}

int ScrollRect::pageCount() {
  RectTransform* c = content.Get();
  if (!c) return 0;
  int count = 0;
  for (Transform* t : c->transform().children())
    if (t->gameObject().activeSelf() && t->gameObject().GetComponent<RectTransform>()) ++count;
  return count;
}

// Inactive children and those without a RectTransform are skipped, as in pageCount, so a page
// index counts usable children only. The result does not depend on the current scroll: with the
// content at -100 and a page's left edge at 200 in a view starting at 0, the entry is -300.
void ScrollRect::PagePositions(std::vector<float>& out) {
  out.clear();
  RectTransform* c = content.Get();
  if (!c) return;
  RectTransform& view = ViewRect();
  Affine2D screenToView;
  if (!view.LocalToScreen().Inverse(screenToView)) return;
  Rect viewRect = view.rect();
  for (Transform* t : c->transform().children()) {
    if (!t->gameObject().activeSelf()) continue;
    RectTransform* page = t->gameObject().GetComponent<RectTransform>();
    if (!page) continue;
    // The content position that puts the page's left edge on the viewport's left edge.
    Rect bounds = TransformedBounds(screenToView * page->LocalToScreen(), page->rect());
    out.push_back(c->anchoredPosition.x + (viewRect.x - bounds.x));
  }
}

// An animated move only stores the target, and LateUpdate carries it out. The event comes last, so
// a handler that reads currentPage() sees the new page. With no pages nothing changes and no event
// is raised.
void ScrollRect::SetPage(int page, bool animate) {
  PagePositions(pagePositions_);
  if (pagePositions_.empty()) return;
  page = std::clamp(page, 0, int(pagePositions_.size()) - 1);
  float target = pagePositions_[size_t(page)];
  velocity_ = {};
  animatePageMoves_ = animate;
  if (animate) {
    snapping_ = true;
    snapTarget_ = target;
    snapVelocity_ = 0;
  } else {
    snapping_ = false;
    if (RectTransform* c = content.Get()) SetContentPosition({target, c->anchoredPosition.y});
  }
  if (page != currentPage_) {
    currentPage_ = page;
    onPageChanged.Invoke(page);
  }
}

float ScrollRect::horizontalNormalizedPosition() {
  Bounds b = ComputeBounds();
  // ComputeBounds has widened small content to the view, so this also guards the division below
  // against zero.
  if (b.content.width <= b.view.width) return b.view.x > b.content.x ? 1.0f : 0.0f;
  return (b.view.x - b.content.x) / (b.content.width - b.view.width);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
  RectTransform* c = content.Get();
  if (!c) return;
  Bounds b = ComputeBounds();
  float hidden = b.content.width - b.view.width;
  // With a view starting at 0, 200 units hidden and a value of 0.25, the content's left edge
  // belongs at -50. The position is written directly, so this works even when horizontal dragging
  // is off.
  float wantedMin = b.view.x - value * hidden;
  float delta = wantedMin - b.content.x;
  c->anchoredPosition.x += delta;
  velocity_.x = 0;
}

float ScrollRect::verticalNormalizedPosition() {
  Bounds b = ComputeBounds();
  if (b.content.height <= b.view.height) return b.view.y > b.content.y ? 1.0f : 0.0f;
  return (b.view.y - b.content.y) / (b.content.height - b.view.height);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
  RectTransform* c = content.Get();
  if (!c) return;
  Bounds b = ComputeBounds();
  float hidden = b.content.height - b.view.height;
  float wantedMin = b.view.y - value * hidden;
  c->anchoredPosition.y += wantedMin - b.content.y;
  velocity_.y = 0;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& /*data*/) {
  // Stops a glide before a drag has begun. A page snap runs on until snapping_ is cleared, as
  // OnBeginDrag does.
  velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  RectTransform* c = content.Get();
  if (!c || !isActiveAndEnabled()) return;
  if (!ScreenToView(data.position, pointerStart_)) return;
  contentStart_ = c->anchoredPosition;
  dragging_ = true;
  snapping_ = false;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  RectTransform* c = content.Get();
  if (!dragging_ || !c) return;
  Vector2 local;
  if (!ScreenToView(data.position, local)) return;
  // Measured from the start of the drag rather than added up per event, so movement lost at an
  // edge does not shift the grip.
  Vector2 position = contentStart_ + (local - pointerStart_);
  Bounds b = ComputeBounds();
  // The bounds belong to the content's present position, so the planned one is passed as a
  // difference from it.
  Vector2 offset = CalculateOffset(b, position - c->anchoredPosition);
  position += offset;
  if (movementType == MovementType::Elastic) {
    if (offset.x != 0) position.x -= RubberDelta(offset.x, b.view.width);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, b.view.height);
  }
  SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& /*data*/) {
  if (!dragging_) return;
  dragging_ = false;
  if (!pageSnapping) return;
  RectTransform* c = content.Get();
  if (!c) return;
  PagePositions(pagePositions_);
  if (pagePositions_.empty()) return;
  // The release velocity must be read here, because SetPage clears it.
  SetPage(ChooseSnapPage(pagePositions_, c->anchoredPosition.x, velocity_.x, flickVelocityThreshold), true);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  const float dt = Time::unscaledDeltaTime();
  // Also protects the division by dt in the velocity measurement below.
  if (dt <= 0) return;
  Vector2 position = c->anchoredPosition;

  if (pageSnapping && !dragging_) {
    // Keep to the current page when the pages move (a resize, a rebuilt list). A target is trusted once two
    // frames agree on it, so pages that have not been laid out yet do not send the content away.
    PagePositions(pagePositions_);
    if (!pagePositions_.empty()) {
      int last = int(pagePositions_.size()) - 1;
      if (currentPage_ > last) {
        currentPage_ = last;
        onPageChanged.Invoke(currentPage_);
      }
      float target = pagePositions_[size_t(std::max(currentPage_, 0))];
      bool settled = std::fabs(target - lastPageTarget_) < SNAP_ARRIVED;
      lastPageTarget_ = target;
      // A snap under way follows its page if the layout moves; otherwise a new move waits until
      // any glide has ended.
      if (snapping_) {
        snapTarget_ = target;
      } else if (settled && std::fabs(target - position.x) > SNAP_ARRIVED && velocity_ == Vector2{}) {
        if (animatePageMoves_) {
          snapping_ = true;
          snapTarget_ = target;
          snapVelocity_ = 0;
        } else {
          position.x = target;
          SetContentPosition(position);
        }
      }
    }
  }

  if (snapping_ && !dragging_) {
    position.x = SmoothDamp(position.x, snapTarget_, snapVelocity_, snapSmoothTime,
                            std::numeric_limits<float>::infinity(), dt);
    if (std::fabs(position.x - snapTarget_) < SNAP_ARRIVED) {
      position.x = snapTarget_;
      snapping_ = false;
      snapVelocity_ = 0;
    }
    // Clears leftover drag speed, so no glide starts once the snap has landed.
    velocity_ = {};
    SetContentPosition(position);
  } else if (!dragging_) {
    Bounds b = ComputeBounds();
    Vector2 offset = CalculateOffset(b, {});
    if (offset != Vector2{} || velocity_ != Vector2{}) {
      for (int axis = 0; axis < 2; ++axis) {
        float& p = axis == 0 ? position.x : position.y;
        float& v = axis == 0 ? velocity_.x : velocity_.y;
        float off = axis == 0 ? offset.x : offset.y;
        if (movementType == MovementType::Elastic && off != 0) {
          p = SmoothDamp(p, p + off, v, elasticity, std::numeric_limits<float>::infinity(), dt);
          if (std::fabs(v) < STOP_SPEED) v = 0;
        } else if (inertia) {
          // Raising the rate to the power dt makes the slowdown independent of frame rate: at
          // 0.135, a speed of 1000 falls to 135 after one second, however many frames that took.
          v *= std::pow(decelerationRate, dt);
          if (std::fabs(v) < STOP_SPEED) v = 0;
          p += v * dt;
        } else {
          v = 0;
        }
      }
      if (movementType == MovementType::Clamped)
        position += CalculateOffset(b, position - c->anchoredPosition);
      SetContentPosition(position);
    }
  }

  if (dragging_ && inertia && hasPrevious_) {
    Vector2 measured = (c->anchoredPosition - previousPosition_) / dt;
    // Blending smooths out uneven pointer events. At dt 0.02 the new measurement weighs 0.2, and
    // holding the pointer still before release lets the speed die away.
    velocity_ = Vector2::Lerp(velocity_, measured, dt * 10);
  }
  // Recorded outside drags too, so the first measurement of a drag starts from where the content
  // really was.
  previousPosition_ = c->anchoredPosition;
  hasPrevious_ = true;
}

}  // namespace sky::ui
