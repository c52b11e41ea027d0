/*
 * Answers a touch of the water's trigger with a splash made from a template and removes it after a
 * delay. OnTriggerEnter creates it under the water's own parent, and a separate routine clears
 * each splash, so several can overlap.
 */
#include "game/Props/Water.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"

namespace sky {

SKY_COMPONENT(Water, "Water") {
  fields.Add("splashEffect", &Water::splashEffect).Add("splashLifetime", &Water::splashLifetime);
}

void Water::Awake() {
  if (auto* renderer = gameObject().GetComponent<sky::MeshRenderer>()) seaMaterial = renderer->material();
}

void Water::OnTriggerEnter(sky::Collider& other) {
  if (splashEffect.IsEmpty()) return;
  sky::Transform* parent = transform().parent();
  sky::GameObject* splash = sky::Resources::Instantiate(splashEffect, other.transform().position(),
                                                        sky::Quaternion::Identity(), parent);
  if (splash != nullptr) StartRoutine(ClearSplash(splash));
}

// The splash may be destroyed by something else during the wait; the handle then reads empty and
// there is nothing left to destroy.
sky::Routine Water::ClearSplash(sky::Ref<sky::GameObject> splash) {
  co_await sky::WaitSeconds(splashLifetime);
  if (sky::GameObject* done = splash.Get()) sky::Engine::Current().Destroy(done);
}

}  // namespace sky
