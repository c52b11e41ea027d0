#pragma once
// A platform library plugged into the frame loop (input, physics, tweens, animation, rendering, audio).
// Each hook runs at its place in the frame; see Engine.h for the order.
namespace sky {

class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void OnFrameBegin() {}                       // input is read here
  virtual void OnPhysicsStep(float /*fixedDelta*/) {}  // after physics-step updates: simulate, then triggers
  virtual void OnTweens() {}
  virtual void OnAnimate() {}
  virtual void OnRender() {}
  virtual void OnEndOfFrame() {}  // after end-of-frame routines and destruction
};

}  // namespace sky
