#pragma once
// The UI's place in the frame. Add it after the InputModule:
//   - at the start of each frame with fingers down, it lays out every canvas and routes the touches through
//     the event system;
//   - when the frame is drawn, it lays out again (after updates, tweens and late updates moved things) and
//     builds the draw list the render module puts over the 3D image (it registers itself as an overlay
//     source): root canvases by sorting order, each in hierarchy order.
// Without a renderer (headless) the layout still runs every frame, so positions, sizes and events behave the
// same.
#include <memory>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Object.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/DrawListBuilder.h"
#include "engine/ui/EventSystem.h"

namespace sky::ui {

class Canvas;
class LayoutPass;

class UiModule final : public EngineModule {
 public:
  UiModule();
  ~UiModule() override;
  UiModule(const UiModule&) = delete;
  UiModule& operator=(const UiModule&) = delete;

  // The UI module of the current engine (null without one).
  [[nodiscard]] static UiModule* Current();

  [[nodiscard]] EventSystem& eventSystem() { return events_; }

  void OnFrameBegin() override;
  void OnRender() override;

  // Lays out every canvas and rebuilds the draw list; what a renderer calls once per frame.
  const DrawList2D& BuildDrawList();
  // Lays out every canvas now, so rectangles and positions read right before the next frame.
  void UpdateLayout();
  [[nodiscard]] const DrawList2D& drawList() const { return drawList_; }
  // Set when a renderer pulls BuildDrawList every frame; the module then does not lay out on its own.
  void SetDrawListPulled(bool pulled) { drawListPulled_ = pulled; }

  // The topmost raycast target at a screen point, after a fresh layout; null when none.
  [[nodiscard]] GameObject* RaycastTopmost(Vector2 screenPoint);

  // Canvases enable themselves here; the module also finds the ones that existed before it.
  void RegisterCanvas(Canvas& canvas);

 private:
  friend class LayoutPass;
  void RunPass(bool draw);
  void CollectDrawRoots();
  // Hands the draw list to the render module once there is one.
  void ConnectRenderer();

  EventSystem events_;
  DrawList2D drawList_;
  DrawListBuilder builder_{drawList_};
  std::vector<RaycastTarget> raycastTargets_;
  std::vector<Ref<Canvas>> canvases_;
  struct DrawRoot {
    Canvas* canvas = nullptr;
    int sortingOrder = 0;
    std::vector<int> hierarchyPath;
  };
  std::vector<DrawRoot> roots_;
  size_t rootCount_ = 0;
  bool scannedForCanvases_ = false;
  bool drawListPulled_ = false;
  bool connectedToRenderer_ = false;
  std::shared_ptr<UiModule*> self_ = std::make_shared<UiModule*>(this);  // cleared on destruction
  int64_t lastLayoutFrame_ = -1;
};

}  // namespace sky::ui
