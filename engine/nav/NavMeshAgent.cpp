/*
 * Connects an agent to the NavigationModule that plans for it and moves it. OnEnable stores the
 * current module and registers the agent; SetDestination, ResetPath and Warp go through that
 * pointer, and without it they do nothing or return false. The getters read state held in the
 * agent itself.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavigationModule.h"

namespace sky {

void NavMeshAgent::OnEnable() {
  module_ = NavigationModule::Current();
  if (!module_) {
    Log::Warning("navigation agent needs a NavigationModule in the engine", this);
    return;
  }
  module_->RegisterAgent(*this);
}

void NavMeshAgent::OnDisable() {
  if (module_) module_->UnregisterAgent(*this);
}

bool NavMeshAgent::SetDestination(Vector3 target) {
  if (!module_) {
    Log::Warning("SetDestination needs an enabled agent on an active object", this);
    return false;
  }
  return module_->SetAgentDestination(*this, target);
}

Vector3 NavMeshAgent::destination() const {
  return hasDestination_ ? target_ : transform().position();
}

void NavMeshAgent::ResetPath() {
  if (module_) module_->ResetAgentPath(*this);
}

bool NavMeshAgent::Warp(Vector3 position) {
  return module_ && module_->WarpAgent(*this, position);
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
  // A path still waiting to be planned reads as Invalid, the same as having none; pathPending
  // tells the two apart.
  if (!hasDestination_ || pathPending_ || !pathValid_) return NavMeshPathStatus::Invalid;
  return pathPartial_ ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
}

float NavMeshAgent::remainingDistance() const {
  return remaining_;
}

}  // namespace sky
