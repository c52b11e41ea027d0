#pragma once
// The base of every screen: a named child of the UI canvas, shown and hidden through its group (opacity,
// pointer blocking, interactability) and the activity of its object. The hooks are empty in the base; a
// screen overrides the ones it needs. `data` is whatever the screen chooses to receive (a boxed number, an
// event record); an empty std::any means no data was given.
#include <any>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiBehaviour.h"

namespace sky {

class UiElement : public ui::UiBehaviour {
 public:
  static void Describe(FieldTable<UiElement>& fields);

  virtual void OnShow() {}
  virtual void OnShow(const std::any& /*data*/) {}
  virtual void OnHide() {}
  virtual void OnHide(const std::any& /*data*/) {}
  // False: the back key was not handled and goes on to the next screen down the stack.
  virtual bool HandleBackButton() { return false; }
  [[nodiscard]] virtual bool OnShowRequiresData() const { return false; }
  [[nodiscard]] virtual bool OnHideRequiresData() const { return false; }

  // The element's group, added when the template gave it none.
  [[nodiscard]] ui::CanvasGroup& group();
};

}  // namespace sky
