#pragma once
// Advances every enabled animator once per frame, at the engine's animation step (after tweens, before late
// updates), by the frame's game time (real time for animators in UNSCALED_TIME mode). Animators join the
// module of the current engine when they are enabled, so add the module before creating them.
#include <cstddef>
#include <vector>

#include "engine/core/EngineModule.h"

namespace sky {

class Animator;

class AnimationModule final : public EngineModule {
 public:
  AnimationModule() = default;
  ~AnimationModule() override;
  AnimationModule(const AnimationModule&) = delete;
  AnimationModule& operator=(const AnimationModule&) = delete;

  // The module of the current engine, or null.
  [[nodiscard]] static AnimationModule* Current();

  void OnAnimate() override;
  // Advances the animators by these deltas, as OnAnimate does with the frame's.
  void Advance(float gameDelta, float realDelta);

  [[nodiscard]] size_t animatorCount() const { return animators_.size(); }

 private:
  friend class Animator;
  void Register(Animator& animator);
  void Unregister(Animator& animator);

  std::vector<Animator*> animators_;  // enabling order
};

}  // namespace sky
