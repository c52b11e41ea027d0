/*
 * Answers what a UI element inherits from the objects above it, by walking parent links afresh on
 * each call with nothing cached. The canvas queries find the outermost canvas and take the pixel
 * scale from its scaler. The group query folds opacity and input flags from the object upward.
 */
#include "engine/ui/Canvas.h"

#include "engine/platform/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiModule.h"

namespace sky::ui {

void Canvas::OnEnable() {
  if (UiModule* module = UiModule::Current()) module->RegisterCanvas(*this);
}

Canvas* Canvas::rootCanvas() const {
  // Each canvas found replaces the last, so the outermost wins, disabled ones included.
  Canvas* root = nullptr;
  for (const Transform* t = &transform(); t != nullptr; t = t->parent())
    if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
  return root;
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  if (!root) root = this;
  const CanvasScaler* scaler = root->gameObject().GetComponent<CanvasScaler>();
  float scale = scaler && scaler->enabled()
                    ? scaler->ComputeScaleFactor({float(Screen::width()), float(Screen::height())})
                    : 1.0f;
  // Keeps the result positive, because canvasSize divides by it: a 1152-pixel width at scale 2
  // gives 576 units.
  return scale > 0 ? scale : 1.0f;
}

Vector2 Canvas::canvasSize() const {
  float scale = scaleFactor();
  return {float(Screen::width()) / scale, float(Screen::height()) / scale};
}

float CanvasScaler::ComputeScaleFactor(Vector2 screenSize) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  return ScreenMatchScale(screenSize, referenceResolution, matchWidthOrHeight);
}

GroupState GroupStateOf(const GameObject& object) {
  GroupState state;
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    bool stop = false;
    for (const auto& component : t->gameObject().components()) {
      auto* group = dynamic_cast<const CanvasGroup*>(component.get());
      if (!group || !group->enabled() || group->IsDestroyRequested()) continue;
      state.alpha *= group->alpha;
      state.interactable = state.interactable && group->interactable;
      state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
      stop = stop || group->ignoreParentGroups;
    }
    // Stops only after the object's whole component list, so the ignoring group's own values still
    // count: alpha 0.5 under a 0.5 parent gives 0.5, not 0.25.
    if (stop) break;
  }
  return state;
}

}  // namespace sky::ui
