/*
 * Carries a player along a path by making it a child of the follower. A touch starts the ride,
 * Update keeps the follower's children at its origin, and OnComplete, reached through the
 * follower's onEnd or directly when the start fails, lets the rider go. used stays set after the
 * ride, while follow lasts only as long as the ride.
 */
#include "game/Props/Slide.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/tween/SplineFollower.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Race/RaceState.h"

namespace sky {

SKY_COMPONENT(Slide, "Slide") {
  fields.Add("follower", &Slide::follower).Add("playerFollower", &Slide::playerFollower);
}

void Slide::Start() {
  if (sky::SplineFollower* path = follower.Get()) {
    sky::Ref<Slide> self = this;
    path->onEnd = [self] {
      if (Slide* slide = self.Get()) slide->OnComplete();
    };
  } else {
    sky::Log::Warning("Slide: no follower; nobody can ride it", this);
  }
}

void Slide::OnTriggerEnter(sky::Collider& other) {
  if (used) return;
  auto* rider = other.gameObject().GetComponent<PlayerCharacter>();
  sky::SplineFollower* path = follower.Get();
  if (rider == nullptr || path == nullptr) return;
  // These are set before StartFollowing, since a failed start calls OnComplete at once, and that
  // reads player and clears follow.
  used = true;
  follow = true;
  player = rider;
  rider->SlideStarted();
  rider->transform().SetParent(&path->transform(), true);
  if (!path->StartFollowing()) OnComplete();  // no path: the ride ends where it began
}

void Slide::Update() {
  if (!follow) return;
  sky::SplineFollower* path = follower.Get();
  if (path == nullptr) return;
  // The rider sits exactly on the path, whatever its controller tried this step.
  for (sky::Transform* child : path->transform().children())
    child->SetLocalPosition(sky::Vector3::Zero());
}

void Slide::OnComplete() {
  sky::SplineFollower* path = follower.Get();
  if (path != nullptr) path->StopFollowing();
  // Cleared before the rider is looked up, so Update stops even when the rider is gone.
  follow = false;
  PlayerCharacter* rider = player.Get();
  if (rider == nullptr) return;
  rider->SlideCompleted();
  const sky::RaceState* race = sky::RaceState::Current();
  sky::GameObject* level = race != nullptr ? race->level.Get() : nullptr;
  rider->transform().SetParent(level != nullptr ? &level->transform() : nullptr, true);
  // Done after the parent change, so the rider is left where the follower stopped.
  if (path != nullptr) rider->transform().SetPosition(path->transform().position());
}

}  // namespace sky
