/*
 * Holds plain pointers to the enabled animators, which add and remove themselves, and gives each
 * one the frame's game or real delta.
 */
#include "engine/anim/AnimationModule.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace sky {

// Animators that outlive the module must forget it, or their own destructor would unregister from
// a destroyed list.
AnimationModule::~AnimationModule() {
  for (Animator* animator : animators_)
    animator->module_ = nullptr;
}

AnimationModule* AnimationModule::Current() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->GetModule<AnimationModule>() : nullptr;
}

void AnimationModule::OnAnimate() {
  Advance(Time::deltaTime(), Time::unscaledDeltaTime());
}

void AnimationModule::Advance(float gameDelta, float realDelta) {
  // Animators run no outside code while they update, so the list cannot change under this loop.
  for (Animator* animator : animators_)
    animator->Update(animator->updateMode == AnimatorUpdateMode::UNSCALED_TIME ? realDelta : gameDelta);
}

// A duplicate is ignored, since an animator listed twice would advance twice a frame.
void AnimationModule::Register(Animator& animator) {
  if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
    animators_.push_back(&animator);
}

void AnimationModule::Unregister(Animator& animator) {
  std::erase(animators_, &animator);
}

}  // namespace sky
