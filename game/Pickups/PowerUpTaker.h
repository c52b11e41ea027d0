#pragma once
// What a power-up asks of the figure that touched it. Characters answer; the power-up never needs to know
// their class (they sit above it).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {

class PowerUpTaker {
 public:
  // The figure as a component: the handle a power-up keeps while its effect runs.
  [[nodiscard]] virtual Component& TakerFigure() = 0;
  // The pick-up reach: the collector's local scale in every axis (1 is normal).
  virtual void SetCollectorScale(float scale) = 0;
  // Running speed times `factor`; a negative factor goes back to normal speed.
  virtual void MultiplySpeed(float factor) = 0;
  virtual void AddExtraBlocks(int count, bool animate) = 0;

 protected:
  PowerUpTaker() = default;
  PowerUpTaker(const PowerUpTaker&) = default;
  PowerUpTaker& operator=(const PowerUpTaker&) = default;
  ~PowerUpTaker() = default;
};

// The taker behind a handle to its figure; null once the figure is gone.
[[nodiscard]] inline PowerUpTaker* PowerUpTakerOf(const Ref<Component>& figure) {
  const auto& token = figure.Token();
  return token && token->target ? dynamic_cast<PowerUpTaker*>(token->target) : nullptr;
}

}  // namespace sky
