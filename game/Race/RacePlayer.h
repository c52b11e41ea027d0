#pragma once
// What the pieces of a level that sit below the characters (stages, bridges, ladders, the camera) ask of the
// player's figure. The player's figure answers; they never need to know its class.
#include "engine/core/Color.h"
#include "engine/core/Object.h"

namespace sky {
class Component;

class Ladder;

class RacePlayer {
 public:
  // The player's figure as a component: its object, its transform, the handle props keep.
  [[nodiscard]] virtual Component& Figure() = 0;
  [[nodiscard]] virtual Color FigureColor() const = 0;
  [[nodiscard]] virtual int CarriedBlocks() const = 0;
  [[nodiscard]] virtual bool StandsOnBridge() const = 0;
  [[nodiscard]] virtual bool HasFailed() const = 0;
  // The snap onto a ladder's foot is still running.
  [[nodiscard]] virtual bool IsSnappingToLadder() const = 0;
  virtual void StartClimbLadder(Ladder& ladder) = 0;
  virtual void EndClimbLadder() = 0;

 protected:
  RacePlayer() = default;
  RacePlayer(const RacePlayer&) = default;
  RacePlayer& operator=(const RacePlayer&) = default;
  ~RacePlayer() = default;
};

// The player's answers behind a handle to its figure; null when the handle is empty or the figure is no
// player.
template <class T>
[[nodiscard]] RacePlayer* RacePlayerOf(const Ref<T>& figure) {
  const auto& token = figure.Token();
  return token && token->target ? dynamic_cast<RacePlayer*>(token->target) : nullptr;
}

}  // namespace sky
