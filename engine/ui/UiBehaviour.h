#pragma once
// Base of the UI components: each one sits on an object with a RectTransform (added on Awake when missing).
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace sky::ui {

class UiBehaviour : public Component {
 public:
  // Derived classes that override Awake call UiBehaviour::Awake first.
  void Awake() override { (void)rectTransform(); }
  [[nodiscard]] RectTransform& rectTransform() {
    if (RectTransform* rt = rectTransform_.Get()) return *rt;
    RectTransform& rt = RectTransform::Of(gameObject());
    rectTransform_ = &rt;
    return rt;
  }

 private:
  Ref<RectTransform> rectTransform_;
};

}  // namespace sky::ui
