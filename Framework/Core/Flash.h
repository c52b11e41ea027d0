#pragma once
// A full-screen white layer, flashed over the world when a level is won.
#include "Framework/Core/UiElement.h"

namespace sky {

class Flash : public UiElement {
 public:
  static void Describe(FieldTable<Flash>& fields);
};

}  // namespace sky
