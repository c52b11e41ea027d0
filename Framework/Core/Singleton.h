#pragma once
// The single-instance rule every manager follows: when a manager is created it stores itself in its class's
// static `instance` handle. The newest one wins; an older instance is neither destroyed nor refused, and
// nothing clears the handle when the instance goes (the handle then reads empty on its own, being weak).
//
//   class LevelManager : public sky::Component {
//    public:
//     static sky::Ref<LevelManager> instance;
//     void Awake() override { Singleton::SetInstance(this, instance); }
//   };
#include <string>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace sky {

class Singleton {
 public:
  // Stores `object` in `field`. The run-time check can only fail when a manager passes another class's
  // handle, a programming error that is logged instead of storing a wrong object.
  template <class T, class U>
  static void SetInstance(U* object, sky::Ref<T>& field) {
    static_assert(std::is_base_of_v<sky::Object, T>, "instance handles point at scene objects or components");
    static_assert(std::is_polymorphic_v<U>, "the new instance must be a scene object or a component");
    T* typed = dynamic_cast<T*>(object);
    if (object != nullptr && typed == nullptr) {
      sky::Log::Error("Singleton.SetInstance: the new instance is not of the instance field's type", object);
      return;
    }
    field = typed;
  }
};

}  // namespace sky
