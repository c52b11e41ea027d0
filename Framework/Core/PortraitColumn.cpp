/*
 * Pins the column to its parent's centre line and stretches it vertically, so `sizeDelta` is the
 * width itself and no extra height.
 */
#include "Framework/Core/PortraitColumn.h"

#include <algorithm>

#include "engine/data/Registry.h"

namespace sky {

SKY_COMPONENT(PortraitColumn, "PortraitColumn") {
  fields.Add("maxWidth", &PortraitColumn::maxWidth);
}

void PortraitColumn::Fit() {
  ui::RectTransform& rt = rectTransform();
  const ui::RectTransform* parent = rt.parentRectTransform();
  if (parent == nullptr) return;
  const float parentWidth = parent->rect().width;
  // With `maxWidth` 576, a parent 1000 wide gives 576 and one 400 wide gives 400. A zero or
  // negative maximum counts as 1.
  const float width = std::min(parentWidth, std::max(1.0f, maxWidth));
  rt.anchorMin = {0.5f, 0};
  rt.anchorMax = {0.5f, 1};
  rt.pivot = {0.5f, 0.5f};
  rt.anchoredPosition = {0, 0};
  rt.sizeDelta = {width, 0};
}

}  // namespace sky
