/*
 * Ties a component to its object and passes enabling, destruction and routines on to the current
 * engine. gameObject_ is null until the component is attached; transform and name need it set,
 * while the other methods that use it check it first.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace sky {

Component::~Component() = default;

Transform& Component::transform() const {
  return gameObject_->transform();
}

const std::string& Component::name() const {
  return gameObject_->name();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is stored before this call because the engine reads it to choose between OnEnable and
  // OnDisable. Without an object only the flag changes.
  if (gameObject_) Engine::Current().OnComponentEnabledChanged(*this);
}

void Component::Destroy(Component* component) {
  if (component) Engine::Current().Destroy(component);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!gameObject_ || !gameObject_->activeInHierarchy()) {
    Log::Warning("A routine cannot start on an inactive object", this);
    return {};
  }
  return RoutineHandle(Engine::Current().routines().Start(std::move(routine), this));
}

void Component::StopRoutine(const RoutineHandle& handle) {
  auto state = handle.State().lock();
  // The lock fails once the routine's state is gone, and a handle to another owner's routine is
  // ignored.
  if (state && state->hasOwner && state->owner.Get() == this) Engine::Current().routines().Stop(state);
}

void Component::StopAllRoutines() {
  Engine::Current().routines().StopAllOf(this);
}

std::string Component::DescribeForLog() const {
  return gameObject_ ? gameObject_->DescribeForLog() : "?";
}

}  // namespace sky
