#pragma once
// Internal to the tweening library: builds a tween core of a given kind in the current module.
#include <cmath>
#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/tween/TweenModule.h"

namespace sky::detail {

template <class Core, class... Args>
Tween CreateTween(Object* target, float duration, Args&&... args) {
  TweenModule* module = TweenModule::Current();
  if (module == nullptr) {
    Log::Error("No TweenModule exists: add one to the engine before starting tweens", target);
    return {};
  }
  auto core = std::make_shared<Core>(std::forward<Args>(args)...);
  core->duration = std::isfinite(duration) && duration > 0 ? duration : 0.0f;
  if (target != nullptr) {
    core->target = Ref<Object>(target);
    core->hasTarget = true;
  }
  return module->Add(std::move(core));
}

}  // namespace sky::detail
