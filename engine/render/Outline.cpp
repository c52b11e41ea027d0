/*
 * Lists an outline for view building while it is enabled; the destructor takes it off as well.
 */
#include "engine/render/Outline.h"

#include "engine/render/RenderRegistry.h"

namespace sky {

Outline::~Outline() {
  RenderRegistry<Outline>::Remove(this);
}

void Outline::OnEnable() {
  RenderRegistry<Outline>::Add(this);
}

void Outline::OnDisable() {
  RenderRegistry<Outline>::Remove(this);
}

}  // namespace sky
