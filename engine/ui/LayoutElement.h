#pragma once
// Overrides what an element asks of the layout group it is in; a negative value leaves that one alone.
#include "engine/ui/UiBehaviour.h"

namespace sky::ui {

class LayoutElement : public UiBehaviour {
 public:
  static void Describe(FieldTable<LayoutElement>& fields);
  bool ignoreLayout = false;  // the group places the others as if this one were not there
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
};

}  // namespace sky::ui
