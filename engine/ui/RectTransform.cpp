/*
 * Works out where a UI element lies on the screen from its anchor fields and its chain of parents,
 * and edits those fields to reach a wanted edge, size or inset. The geometric queries all go
 * through Resolve, which climbs to the root canvas and combines the matrices on the way back, so a
 * changed field shows in the next query. The setters only write fields and leave the Transform
 * alone. What is cached is the lookup of sibling components, in attached().
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/SafeArea.h"

namespace sky::ui {
namespace {

// Rectangle and local-to-screen transform, worked out from the fields up the parent chain.
void Resolve(const RectTransform& rt, Rect& rect, Affine2D& matrix) {
  const GameObject& object = rt.gameObject();
  // A root canvas ends the recursion. Its rectangle comes from the screen alone, so its own
  // anchors, offsets and Transform take no part.
  if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && IsRootCanvasObject(object)) {
    float scale = canvas->scaleFactor();
    Vector2 screen{float(Screen::width()), float(Screen::height())};
    Vector2 size = screen / scale;
    rect = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    // Scaling applies first, then the move to the screen's centre. A 1920x1080 screen at scale 2
    // gives a 960x540 rectangle starting at (-480, -270); that corner scales to (-960, -540) and
    // lands on pixel (0, 0).
    matrix = Affine2D::Translation(screen * 0.5f) * Affine2D::Scaling({scale, scale});
    return;
  }
  const Transform& t = rt.transform();
  Rect parentRect;
  Affine2D parentMatrix;
  if (const RectTransform* parent = rt.parentRectTransform()) {
    Resolve(*parent, parentRect, parentMatrix);
  } else if (const Transform* p = t.parent()) {
    // Under a plain object: its own pose places a zero-sized parent rectangle.
    Vector3 position = p->position();
    Vector3 scale = p->lossyScale();
    parentMatrix = Affine2D::FromPose({position.x, position.y}, p->rotation(), scale);
  }
  // With a zero-sized parent rectangle the anchors have no effect and sizeDelta is the whole size.
  RectPlacement place =
      PlaceInParent(parentRect, rt.anchorMin, rt.anchorMax, rt.pivot, rt.anchoredPosition, rt.sizeDelta);
  rect = place.rect;
  // Only rotation and scale are read from the Transform. The position comes from the fields, so a
  // Transform position not yet folded into anchoredPosition does not show here.
  matrix = parentMatrix * Affine2D::FromPose(place.pivotPosition, t.localRotation(), t.localScale());
}

}  // namespace

// Climbs the whole parent chain, since a canvas may sit above several plain objects. A nested
// canvas gives false and is therefore placed by its anchors like any other element.
bool IsRootCanvasObject(const GameObject& object) {
  if (!object.GetComponent<Canvas>()) return false;
  for (const Transform* t = object.transform().parent(); t != nullptr; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

RectTransform& RectTransform::Of(GameObject& object) {
  if (RectTransform* rt = object.GetComponent<RectTransform>()) return *rt;
  return *object.AddComponent<RectTransform>();
}

GameObject* RectTransform::CreateUiObject(std::string_view name, GameObject* parent) {
  GameObject* object = GameObject::Create(name, parent ? &parent->transform() : nullptr);
  object->AddComponent<RectTransform>();
  return object;
}

// Moves the lower-left edges and keeps the upper-right ones. Pivot 0.5, position 0, size 100:
// offsetMin is -50; setting -30 gives offset 20, size 80 and position 10, so offsetMax stays 50.
void RectTransform::SetOffsetMin(Vector2 value) {
  Vector2 offset = value - offsetMin();
  sizeDelta -= offset;
  anchoredPosition += Vector2{offset.x * (1 - pivot.x), offset.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMax(Vector2 value) {
  Vector2 offset = value - offsetMax();
  sizeDelta += offset;
  // The share of the growth that lies below the pivot is added to the position, which keeps
  // offsetMin where it was.
  anchoredPosition += Vector2{offset.x * pivot.x, offset.y * pivot.y};
}

void RectTransform::StretchToParent() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

// Solves PlaceInParent's size formula for sizeDelta. In a parent 400 wide with anchors 0 to 0.5, a
// size of 250 needs sizeDelta 50. Without a parent rectangle sizeDelta becomes the size itself.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Rect parent = parentRectTransform() ? parentRectTransform()->rect() : Rect{};
  float parentSize = axis == 0 ? parent.width : parent.height;
  float anchorSpan = axis == 0 ? anchorMax.x - anchorMin.x : anchorMax.y - anchorMin.y;
  (axis == 0 ? sizeDelta.x : sizeDelta.y) = size - parentSize * anchorSpan;
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
  int axis = (edge == RectEdge::Top || edge == RectEdge::Bottom) ? 1 : 0;
  bool fromEnd = edge == RectEdge::Top || edge == RectEdge::Right;
  float anchor = fromEnd ? 1.0f : 0.0f;
  if (axis == 0) {
    // Both anchors on one point make the anchor box empty on this axis, so sizeDelta equals the
    // size. The other axis is left as it was.
    anchorMin.x = anchorMax.x = anchor;
    sizeDelta.x = size;
    // Right edge, inset 10, size 100, pivot 0.5: the position is -10 - 50 = -60, which puts the
    // element's right side at -10 from the parent's.
    anchoredPosition.x = fromEnd ? -inset - size * (1 - pivot.x) : inset + size * pivot.x;
  } else {
    anchorMin.y = anchorMax.y = anchor;
    sizeDelta.y = size;
    anchoredPosition.y = fromEnd ? -inset - size * (1 - pivot.y) : inset + size * pivot.y;
  }
}

Rect RectTransform::rect() const {
  Rect r;
  Affine2D m;
  Resolve(*this, r, m);
  return r;
}

Affine2D RectTransform::LocalToScreen() const {
  Rect r;
  Affine2D m;
  Resolve(*this, r, m);
  return m;
}

void RectTransform::GetWorldCorners(Vector2 (&corners)[4]) const {
  Rect r;
  Affine2D m;
  Resolve(*this, r, m);
  corners[0] = m.Apply({r.x, r.y});
  corners[1] = m.Apply({r.x, r.yMax()});
  corners[2] = m.Apply({r.xMax(), r.yMax()});
  corners[3] = m.Apply({r.xMax(), r.y});
}

bool RectTransform::ScreenPointToLocal(Vector2 screenPoint, Vector2& localPoint) const {
  Affine2D inverse;
  // On failure localPoint keeps whatever the caller had in it.
  if (!LocalToScreen().Inverse(inverse)) return false;
  localPoint = inverse.Apply(screenPoint);
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
  Rect r;
  Affine2D m, inverse;
  Resolve(*this, r, m);
  // The point is tested in the element's own space, so rotated elements are hit by their true
  // shape; one with no inverse contains nothing.
  return m.Inverse(inverse) && r.Contains(inverse.Apply(screenPoint));
}

RectTransform* RectTransform::parentRectTransform() const {
  const Transform* parent = transform().parent();
  return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

const RectTransform::Attached& RectTransform::attached() const {
  // The instance ids of the object's components identify the cache: ids are never reused, so any component
  // that came or went changes the signature.
  const auto& components = gameObject().components();
  // The ids are mixed in order, so a reordering of the components also changes the signature.
  size_t signature = components.size();
  for (const auto& c : components)
    signature = signature * 1099511628211ull + size_t(c->InstanceId());
  // The flag covers the first call, when the stored signature does not yet describe a lookup.
  bool stale = !attachedValid_ || signature != attachedSignature_;
  if (stale) {
    const GameObject& object = gameObject();
    attached_.canvas = object.GetComponent<Canvas>();
    attached_.group = object.GetComponent<CanvasGroup>();
    attached_.graphic = object.GetComponent<Graphic>();
    attached_.mask = object.GetComponent<RectMask2D>();
    attached_.layoutGroup = object.GetComponent<LayoutGroup>();
    attached_.layoutElement = object.GetComponent<LayoutElement>();
    attached_.fitter = object.GetComponent<ContentSizeFitter>();
    attached_.safeArea = object.GetComponent<SafeArea>();
    // Without this, a refresh would append the modifiers to those of the previous lookup.
    attached_.modifiers.clear();
    for (VertexModifier* m : object.GetComponents<VertexModifier>())
      attached_.modifiers.emplace_back(m);
    attachedSignature_ = signature;
    attachedValid_ = true;
  }
  // The caller gets a reference to the cache itself, so a later call that finds changed components
  // rewrites what it sees.
  return attached_;
}

}  // namespace sky::ui
