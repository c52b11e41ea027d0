/*
 * Shows a gem, pays it out once and resets it for reuse. Awake finds the child objects, OnCollect
 * raises the gem event and swaps the model for a particle burst, and OnStart restores the
 * uncollected look. The destroyed flag ties them together: set by OnCollect, cleared by OnStart.
 */
#include "game/Pickups/GemController.h"

#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/render/ParticleSystem.h"

namespace sky {

SKY_COMPONENT(GemController, "GemController") {
  fields.Inherit<ReusableObject>();
}

namespace {

sky::GameObject* ChildObject(const sky::Transform& root, std::string_view path) {
  sky::Transform* child = root.Find(path);
  return child != nullptr ? &child->gameObject() : nullptr;
}

}  // namespace

void GemController::Awake() {
  FindParts();
  ShowUncollected();
}

void GemController::FindParts() {
  model = ChildObject(transform(), "Model");
  collectEffect = ChildObject(transform(), "CollectEffect");
  auraEffect = ChildObject(transform(), "Model/Aura");
}

void GemController::ShowUncollected() {
  if (model) model->SetActive(true);
  if (auraEffect) auraEffect->SetActive(true);
  if (collectEffect) collectEffect->SetActive(false);
}

void GemController::OnStart() {
  destroyed = false;
  ShowUncollected();
}

void GemController::OnCollect() {
  if (destroyed) return;
  // Set before the event goes out, so that a listener calling back into OnCollect cannot be paid a
  // second time.
  destroyed = true;
  EventManager::Raise(Events::Progression::AddGems(GEMS_PER_PICK_UP));
  if (auraEffect) auraEffect->SetActive(false);
  // The gem leaves the block as a burst of sparkles; the block rides on without it.
  if (model) model->SetActive(false);
  // The effect hangs beside the model, not under it, so hiding the model leaves it visible.
  if (sky::GameObject* effect = collectEffect.Get()) {
    effect->SetActive(true);
    if (auto* particles = effect->GetComponent<sky::ParticleSystem>()) particles->Emit(COLLECT_PARTICLES);
  }
}

}  // namespace sky
