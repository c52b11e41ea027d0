#pragma once
// Clips everything below it to its rectangle (the screen-aligned bounds of it): drawing is cut by the
// renderer's scissor, and the pointer does not hit clipped-away parts.
#include "engine/ui/UiBehaviour.h"

namespace sky::ui {

class RectMask2D : public UiBehaviour {
 public:
  static void Describe(FieldTable<RectMask2D>& fields);
};

}  // namespace sky::ui
