/*
 * Places every shown canvas tree on the screen and turns it into raycast targets and, on a draw
 * pass, vertices. RunPass does the work: it picks and sorts the draw roots, then sends one
 * LayoutPass down each tree, parents before children, because a child's place depends on its
 * parent's rect and matrix. The root list and the raycast targets belong to the module and are
 * refilled by each pass, so they hold the result of the latest one. The draw list changes only
 * when a pass draws.
 */
#include "engine/ui/UiModule.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/SafeArea.h"

namespace sky::ui {

// One walk over the canvases: places every element, applies layout groups, fitters and safe areas, collects
// raycast targets and, when drawing, the geometry.
class LayoutPass {
 public:
  LayoutPass(UiModule& module, bool draw)
      : module_(module), draw_(draw), screen_{0, 0, float(Screen::width()), float(Screen::height())} {}

  // What a node inherits from the nodes above it. It is handed down by value, so a group or mask
  // affects its own subtree and not its siblings. The clip is in screen pixels and counts only
  // while clipped is true.
  struct State {
    float alpha = 1;
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect clip;
  };

  void VisitRootCanvas(Canvas& canvas) {
    RectTransform& rt = canvas.rectTransform();
    const float scale = canvas.scaleFactor();
    const Vector2 screen{float(Screen::width()), float(Screen::height())};
    const Vector2 size = screen / scale;
    // The root fills the screen; its fields say so, for code that reads them.
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.pivot = {0.5f, 0.5f};
    rt.sizeDelta = size;
    rt.anchoredPosition = size * 0.5f;
    PlaceRootTransform(rt, screen * 0.5f, scale);
    // The pivot is the centre, so the rect starts at minus half the size. On a 1080 x 1920 screen
    // at scale 2 the size is 540 x 960 and the rect starts at (-270, -480); the matrix takes that
    // corner to (540 - 2 * 270, 960 - 2 * 480) = (0, 0), the corner of the screen.
    Rect rect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    Affine2D matrix = Affine2D::Translation(screen * 0.5f) * Affine2D::Scaling({scale, scale});
    VisitContents(rt, rect, matrix, State{});
  }

  // A nested canvas drawn on its own: placed inside its parent as usual, with the groups above it.
  void VisitNestedCanvas(Canvas& canvas) {
    RectTransform& rt = canvas.rectTransform();
    RectTransform* parent = rt.parentRectTransform();
    if (!parent) return;
    // Starts at the parent, not at the canvas itself: VisitContents applies the canvas's own
    // group, which would otherwise count twice. No clip is carried over, so masks above the canvas
    // do not cut it.
    GroupState groups = GroupStateOf(parent->gameObject());
    State state;
    state.alpha = groups.alpha;
    state.blocksRaycasts = groups.blocksRaycasts;
    VisitNode(rt, parent->rect(), parent->LocalToScreen(), state, false, true);
  }

 private:
  // Sets the Transform only when it differs from the wanted pose. A root canvas may still sit
  // under a plain object; its world position is then set, and the parent's scale is divided out:
  // scale 2 under a parent scaled by 4 gives a local scale of 0.5. A parent scale of zero cannot
  // be divided out, so the local scale stays as it is.
  void PlaceRootTransform(RectTransform& rt, Vector2 centre, float scale) {
    Transform& t = rt.transform();
    Vector3 position{centre.x, centre.y, 0};
    if (t.parent() == nullptr) {
      if (!(t.localPosition() == position)) t.SetLocalPosition(position);
      if (!(t.localScale() == Vector3{scale, scale, 1})) t.SetLocalScale({scale, scale, 1});
      return;
    }
    if ((t.position() - position).SqrMagnitude() > 1e-6f) t.SetPosition(position);
    Vector3 parentScale = t.parent()->lossyScale();
    if (parentScale.x != 0 && parentScale.y != 0) {
      Vector3 local{scale / parentScale.x, scale / parentScale.y, 1};
      if ((t.localScale() - local).SqrMagnitude() > 1e-10f) t.SetLocalScale(local);
    }
  }

  // Places one element in its parent and goes on to its contents. isDrawRoot is true only for the
  // call from VisitNestedCanvas; it lets a canvas with overrideSorting through there, while the
  // walk coming from the canvas above stops at it, so it is not drawn twice.
  void VisitNode(RectTransform& rt, const Rect& parentRect, const Affine2D& parentMatrix, State state,
                 bool drivenByLayout, bool isDrawRoot) {
    const RectTransform::Attached& parts = rt.attached();
    if (Canvas* canvas = parts.canvas.Get()) {
      if (!canvas->enabled()) return;                      // a disabled canvas hides its tree
      if (canvas->overrideSorting && !isDrawRoot) return;  // drawn on its own
    }
    // The safe area and the fitter run before the placement, so that what they change in this
    // element's fields already counts in this pass.
    if (SafeArea* safe = parts.safeArea.Get(); safe && safe->enabled()) safe->Fit(parentRect, parentMatrix);
    if (ContentSizeFitter* fitter = parts.fitter.Get(); fitter && fitter->enabled())
      fitter->Fit({parentRect.width, parentRect.height});

    Transform& t = rt.transform();
    // Decides which side wins, the Transform or the fields. If the last pass wrote x = 100 and a
    // tween has since set 130, then with the anchor reference at 80 anchoredPosition becomes 50
    // and the tween's move is kept. On the first pass there is no written position, so the fields
    // win; under a layout group they win too, because the group places the child through them.
    Vector3 local = t.localPosition();
    // Something moved the Transform since the last pass (a tween, SetParent): follow it.
    if (rt.hasWrittenPosition_ && !drivenByLayout &&
        (local.x != rt.writtenLocalPosition_.x || local.y != rt.writtenLocalPosition_.y))
      rt.anchoredPosition =
          Vector2{local.x, local.y} - AnchorReferencePoint(parentRect, rt.anchorMin, rt.anchorMax, rt.pivot);
    RectPlacement place =
        PlaceInParent(parentRect, rt.anchorMin, rt.anchorMax, rt.pivot, rt.anchoredPosition, rt.sizeDelta);
    if (local.x != place.pivotPosition.x || local.y != place.pivotPosition.y)
      t.SetLocalPosition({place.pivotPosition.x, place.pivotPosition.y, local.z});
    // Remembered for the comparison in the next pass. Without it the module would take its own
    // write for a move made by someone else.
    rt.writtenLocalPosition_ = place.pivotPosition;
    rt.hasWrittenPosition_ = true;

    Affine2D matrix =
        parentMatrix * Affine2D::FromPose(place.pivotPosition, t.localRotation(), t.localScale());
    VisitContents(rt, place.rect, matrix, state);
  }

  // The order matters: the group and the mask come first because they also apply to this object's
  // own graphic, the layout group sets its children before they are visited, and the graphic goes
  // out before the children so that they are drawn over it.
  void VisitContents(RectTransform& rt, const Rect& rect, const Affine2D& matrix, State state) {
    const RectTransform::Attached& parts = rt.attached();
    if (CanvasGroup* group = parts.group.Get(); group && group->enabled()) {
      if (group->ignoreParentGroups) {
        state.alpha = group->alpha;
        state.blocksRaycasts = group->blocksRaycasts;
      } else {
        // Alphas multiply down the tree: a group of 0.5 inside a group of 0.5 gives 0.25. With
        // ignoreParentGroups the inner group starts afresh and gives 0.5.
        state.alpha *= group->alpha;
        state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
      }
    }
    if (RectMask2D* mask = parts.mask.Get(); mask && mask->enabled()) {
      // The clip is an upright screen rectangle, so a rotated mask clips to the box around it.
      // Nested masks keep only the area they share.
      Rect bounds = TransformedBounds(matrix, rect);
      state.clip = state.clipped ? Intersect(state.clip, bounds) : bounds;
      state.clipped = true;
    }
    LayoutGroup* layout = parts.layoutGroup.Get();
    if (layout && !layout->enabled()) layout = nullptr;
    if (layout) layout->SetLayout(rect);

    if (Graphic* graphic = parts.graphic.Get(); graphic && graphic->enabled()) {
      if (graphic->raycastTarget && state.blocksRaycasts) {
        RaycastTarget target;
        // A matrix without an inverse, such as one with a scale of zero, has no way back from
        // screen to element space, so the element cannot be hit. Alpha plays no part here: a fully
        // transparent graphic still takes touches.
        if (matrix.Inverse(target.screenToLocal)) {
          target.graphic = graphic;
          target.rect = rect;
          target.clipped = state.clipped;
          target.clip = state.clip;
          module_.raycastTargets_.push_back(target);
        }
      }
      if (draw_) Draw(*graphic, rt, rect, matrix, state);
    }

    for (Transform* childTransform : rt.transform().children()) {
      GameObject& child = childTransform->gameObject();
      // Skipping a child skips its whole subtree, and so does a missing RectTransform below. That
      // is why activeSelf is enough: everything above on this walk is active already.
      if (!child.activeSelf()) continue;
      RectTransform* childRect = child.GetComponent<RectTransform>();
      if (!childRect) continue;  // not a UI element: neither laid out nor drawn
      bool driven = false;
      if (layout) {
        // A child with an enabled LayoutElement that sets ignoreLayout keeps its own fields and
        // may be moved through its Transform, even inside a layout group.
        LayoutElement* element = childRect->attached().layoutElement.Get();
        driven = !(element && element->enabled() && element->ignoreLayout);
      }
      VisitNode(*childRect, rect, matrix, state, driven, false);
    }
  }

  void Draw(Graphic& graphic, RectTransform& rt, const Rect& rect, const Affine2D& matrix,
            const State& state) {
    Color c = graphic.color, tint = graphic.tint();
    Color final{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * state.alpha};
    // Written as a negation so that an alpha that is not a number is skipped as well.
    if (!(final.a > 0)) return;
    // Off the screen or outside the mask: nothing to draw. Soft edges reach a few pixels out; text that
    // overflows may reach as far again as its own size.
    Rect bounds = TransformedBounds(matrix, rect);
    // For text that may overflow, a rect 200 pixels wide is tested as 600 wide, 200 more on each
    // side. Other graphics get just the fixed margin.
    float marginX = graphic.MayOverflowRect() ? bounds.width : CULL_MARGIN;
    float marginY = graphic.MayOverflowRect() ? bounds.height : CULL_MARGIN;
    Rect reach{bounds.x - marginX, bounds.y - marginY, bounds.width + 2 * marginX,
               bounds.height + 2 * marginY};
    if (!Overlaps(reach, state.clipped ? state.clip : screen_)) return;
    DrawListBuilder& builder = module_.builder_;
    builder.SetClip(state.clipped, state.clip);
    uint32_t first = builder.vertexCount();
    GraphicDrawContext context;
    context.color = final;
    context.tint = tint;
    context.alpha = state.alpha;
    context.pixelsPerUnit = matrix.PixelsPerUnit();
    context.axisAligned = matrix.IsAxisAligned();
    graphic.Populate(builder, rect, context);
    if (builder.vertexCount() == first) return;
    // Modifiers work in element space, where the vertices still match rect, so the transform to
    // the screen has to come last. Both touch only the vertices added since first, not those of
    // graphics drawn earlier.
    for (const Ref<VertexModifier>& modifier : rt.attached().modifiers)
      if (VertexModifier* m = modifier.Get(); m && m->enabled())
        m->ModifyVertices(builder.VerticesFrom(first), rect);
    builder.TransformVertices(first, matrix);
  }

  static constexpr float CULL_MARGIN = 4;  // pixels: the widest soft edge (a sharp corner's miter)

  UiModule& module_;
  bool draw_;
  Rect screen_;
};

UiModule::UiModule() = default;

UiModule::~UiModule() {
  *self_ = nullptr;  // the render module may outlive this module and call the source once more
}

// Called at the start of each frame until a render module exists, then does nothing. The source
// holds the shared self_ cell and not this, so it can tell when the module is gone. Once
// connected, drawListPulled_ stops OnRender from laying out a second time.
void UiModule::ConnectRenderer() {
  if (connectedToRenderer_) return;
  RenderModule* render = RenderModule::Current();
  if (!render) return;
  std::shared_ptr<UiModule*> self = self_;
  render->AddOverlaySource([self]() -> const DrawList2D* {
    UiModule* module = *self;
    return module ? &module->BuildDrawList() : nullptr;
  });
  connectedToRenderer_ = true;
  drawListPulled_ = true;
}

UiModule* UiModule::Current() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->GetModule<UiModule>() : nullptr;
}

// A canvas already in the list is ignored, so registering it again, or finding it once more in the
// scan, does not draw it twice.
void UiModule::RegisterCanvas(Canvas& canvas) {
  for (const Ref<Canvas>& c : canvases_)
    if (c.Get() == &canvas) return;
  canvases_.emplace_back(&canvas);
}

void UiModule::CollectDrawRoots() {
  if (!scannedForCanvases_) {
    scannedForCanvases_ = true;
    if (Engine* engine = Engine::CurrentOrNull())
      for (Canvas* c : engine->FindObjectsOfType<Canvas>(true))
        RegisterCanvas(*c);
  }
  // Must come before the loop below, which uses each canvas without a null check.
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return c.IsEmpty(); });
  rootCount_ = 0;
  for (const Ref<Canvas>& ref : canvases_) {
    Canvas* canvas = ref.Get();
    if (!canvas->isActiveAndEnabled() || canvas->IsDestroyRequested()) continue;
    bool root = canvas->isRootCanvas();
    if (!root) {
      // A nested canvas without its own sorting is drawn in the walk of the canvas above it.
      if (!canvas->overrideSorting) continue;
      // Drawn on its own only while every canvas above it is shown.
      bool shown = true;
      for (Transform* t = canvas->transform().parent(); t && shown; t = t->parent())
        if (Canvas* above = t->gameObject().GetComponent<Canvas>(); above && !above->enabled()) shown = false;
      if (!shown) continue;
    }
    // Entries are reused from pass to pass, which keeps the memory of their paths. Only the first
    // rootCount_ are current; those behind them are left over from earlier passes.
    if (rootCount_ == roots_.size()) roots_.emplace_back();
    DrawRoot& entry = roots_[rootCount_++];
    entry.canvas = canvas;
    entry.sortingOrder = canvas->sortingOrder;
    entry.hierarchyPath.clear();
  }
  // Ties in sorting order go by hierarchy order; only then is the path worth working out.
  bool ties = false;
  for (size_t i = 0; i < rootCount_ && !ties; ++i)
    for (size_t j = i + 1; j < rootCount_ && !ties; ++j)
      ties = roots_[i].sortingOrder == roots_[j].sortingOrder;
  if (ties) {
    // Scene order matters only when the canvases live in different scenes (asking for it allocates).
    bool severalScenes = false;
    for (size_t i = 1; i < rootCount_ && !severalScenes; ++i)
      severalScenes = roots_[i].canvas->gameObject().transform().root().gameObject().scene() !=
                      roots_[0].canvas->gameObject().transform().root().gameObject().scene();
    Engine* engine = Engine::CurrentOrNull();
    std::vector<Scene*> scenes;
    if (severalScenes && engine) scenes = engine->LoadedScenes();
    // Builds the path from the canvas upwards and then turns it round. A canvas that is child 2 of
    // root object 1 in scene 0 collects 2, 1, 0 and ends as 0, 1, 2. Compared item by item, a
    // parent's 0, 1 comes before it, so at equal order a nested canvas is drawn over the one it
    // sits in.
    for (size_t i = 0; i < rootCount_; ++i) {
      std::vector<int>& path = roots_[i].hierarchyPath;
      Transform* t = &roots_[i].canvas->transform();
      for (; t->parent() != nullptr; t = t->parent())
        path.push_back(t->GetSiblingIndex());
      path.push_back(t->GetSiblingIndex());
      Scene* scene = t->gameObject().scene();
      // With an empty scene list the search gives 0 for every canvas, so the scene has no effect.
      // A scene that is not in the list gets the list's size and sorts last.
      path.push_back(int(std::find(scenes.begin(), scenes.end(), scene) - scenes.begin()));
      std::reverse(path.begin(), path.end());
    }
  }
  std::stable_sort(roots_.begin(), roots_.begin() + long(rootCount_),
                   [](const DrawRoot& a, const DrawRoot& b) {
                     if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
                     return a.hierarchyPath < b.hierarchyPath;
                   });
}

// The simulated insets are applied before anything is placed, and the roots are collected anew
// because canvases may have been enabled, moved or destroyed since the last pass. Without draw the
// builder is not started, so drawList_ keeps what the last draw pass built.
void UiModule::RunPass(bool draw) {
  SafeArea::ApplySimulatedInsets();
  CollectDrawRoots();
  raycastTargets_.clear();
  if (draw) builder_.Begin(drawList_);
  LayoutPass pass(*this, draw);
  for (size_t i = 0; i < rootCount_; ++i) {
    Canvas& canvas = *roots_[i].canvas;
    if (canvas.isRootCanvas()) {
      pass.VisitRootCanvas(canvas);
    } else {
      pass.VisitNestedCanvas(canvas);
    }
  }
  lastLayoutFrame_ = Time::frameCount();
}

void UiModule::OnFrameBegin() {
  ConnectRenderer();
  InputModule* input = InputModule::Current();
  const std::vector<Touch> none;
  const std::vector<Touch>& touches = input ? input->touches() : none;
  // Without a finger down there is nothing to route, and the draw pass lays out later this frame.
  if (touches.empty()) {
    events_.ProcessTouches(touches, {});
    return;
  }
  // The touches are tested against this fresh layout, so they hit elements where they are now and
  // not where an earlier pass left them.
  RunPass(false);
  events_.ProcessTouches(touches, raycastTargets_);
}

void UiModule::OnRender() {
  if (!drawListPulled_) RunPass(false);
}

const DrawList2D& UiModule::BuildDrawList() {
  RunPass(true);
  return drawList_;
}

void UiModule::UpdateLayout() {
  RunPass(false);
}

GameObject* UiModule::RaycastTopmost(Vector2 screenPoint) {
  RunPass(false);
  return HitTopmost(raycastTargets_, screenPoint);
}

}  // namespace sky::ui
