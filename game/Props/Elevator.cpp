/*
 * Runs a lift as a cycle of four states. A player's touch at the bottom starts the ride up, the
 * end of that tween calls Completed, the same player's touch at the top exit sends the platform
 * down, and Completed then makes it ready again. currentState decides what a touch or a finished
 * tween means, and player ties the touch that starts a ride to the one at the exit. During the
 * rise Update holds the rider to the platform's floor.
 */
#include "game/Props/Elevator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Race/RaceState.h"

namespace sky {

SKY_ENUM(Elevator::State, {"DOWN", Elevator::State::DOWN}, {"MOVING_UP", Elevator::State::MOVING_UP},
         {"UP", Elevator::State::UP}, {"MOVING_DOWN", Elevator::State::MOVING_DOWN})

SKY_COMPONENT(Elevator, "Elevator") {
  fields.Add("startDoor", &Elevator::startDoor).Add("endDoor", &Elevator::endDoor);
  fields.Add("end", &Elevator::end).Add("basePart", &Elevator::basePart);
  fields.Add("stageChangeCount", &Elevator::stageChangeCount).Add("blocker", &Elevator::blocker);
  fields.Add("currentState", &Elevator::currentState);
}

namespace {

// The player a collider is: its own body, not the trigger spheres it carries (each of which would count as
// one more touch).
PlayerCharacter* PlayerBody(sky::Collider& other) {
  return other.gameObject().GetComponent<PlayerCharacter>();
}

sky::Transform* LevelRoot() {
  const sky::RaceState* race = sky::RaceState::Current();
  sky::GameObject* level = race != nullptr ? race->level.Get() : nullptr;
  return level != nullptr ? &level->transform() : nullptr;
}

}  // namespace

void Elevator::Start() {
  // RideDuration measures the travel from this height, so it is taken before the platform has
  // moved. Without a platform the elevator's own height stands in.
  bottomY_ = basePart ? basePart->transform().position().y : transform().position().y;
  if (!basePart) sky::Log::Warning("Elevator: no platform (basePart); it cannot move", this);
  if (!end) sky::Log::Warning("Elevator: no end marker; it cannot rise", this);
  SetBlocker(currentState != State::UP);
}

void Elevator::OnDestroy() {
  ride_.Kill();
}

float Elevator::RideDuration() const {
  // The platform's travel, not the top's world height: an elevator standing on a higher stage rises at
  // the same speed as one on the first stage.
  const float top = end ? end->transform().position().y : bottomY_;
  // From 4 to 12 metres the ride takes 8 / 5 = 1.6 seconds. A top below the bottom gives 0, not a
  // negative duration.
  return std::max(0.0f, top - bottomY_) / SPEED;
}

void Elevator::OnTriggerEnter(sky::Collider& other) {
  PlayerCharacter* rider = PlayerBody(other);
  if (rider == nullptr || !basePart || !end) return;
  const float feet = rider->transform().position().y;

  // With the elevator at height 4, feet from 3 to 5 count. The state changes at once, so a further
  // touch during the ride matches neither branch.
  if (currentState == State::DOWN && std::abs(feet - transform().position().y) <= HEIGHT_TOLERANCE) {
    currentState = State::MOVING_UP;
    MoveDoor(startDoor.Get(), 1);
    player = rider;
    rider->OnElevatorEnter();
    ride_.Kill();
    // The callback holds a handle instead of this, so it does nothing once the elevator is gone.
    sky::Ref<Elevator> self = this;
    ride_ = sky::Tweens::MoveY(basePart->transform(), end->transform().position().y, RideDuration())
                .SetEase(sky::Ease::Linear)
                .OnComplete([self] {
                  if (Elevator* elevator = self.Get()) elevator->Completed();
                });
    rider->transform().SetParent(&basePart->transform(), true);
    return;
  }

  if (currentState == State::UP && rider == player.Get() &&
      std::abs(feet - end->transform().position().y) <= HEIGHT_TOLERANCE) {
    // Cleared before the descent, so Completed finds no rider to detach and Update moves nobody on
    // the way down.
    player = nullptr;
    SetBlocker(true);
    MoveDoor(endDoor.Get(), 1);
    currentState = State::MOVING_DOWN;
    ride_.Kill();
    sky::Ref<Elevator> self = this;
    // The descent ends at local height 0, while the rise ends at a world height: the platform has
    // to rest at 0 under its parent.
    ride_ = sky::Tweens::LocalMoveY(basePart->transform(), 0, RideDuration())
                .SetEase(sky::Ease::Linear)
                .OnComplete([self] {
                  if (Elevator* elevator = self.Get()) elevator->Completed();
                });
  }
}

// player stays set after the rise, because the touch at the top exit is compared with it.
void Elevator::Completed() {
  PlayerCharacter* rider = player.Get();
  if (rider != nullptr) {
    rider->transform().SetParent(LevelRoot(), true);
    rider->OnElevatorExit();
  }
  if (currentState == State::MOVING_DOWN) {
    currentState = State::DOWN;
    MoveDoor(startDoor.Get(), 0);
  } else if (currentState == State::MOVING_UP) {
    currentState = State::UP;
    if (rider != nullptr) rider->ChangeStage(stageChangeCount, true);
    MoveDoor(endDoor.Get(), 0);
    SetBlocker(false);
  }
}

void Elevator::Update() {
  if (currentState != State::MOVING_UP && currentState != State::MOVING_DOWN) return;
  PlayerCharacter* rider = player.Get();
  if (rider == nullptr || !basePart || rider->transform().parent() != &basePart->transform()) return;
  // The rider stands on the floor, whatever its controller did this step.
  sky::Vector3 local = rider->transform().localPosition();
  local.y = 0;
  rider->transform().SetLocalPosition(local);
}

void Elevator::MoveDoor(sky::GameObject* door, float scaleX) {
  if (door == nullptr) return;
  // A door still moving the other way would otherwise have two tweens writing its scale.
  sky::Tweens::KillTweensOf(door->transform());
  sky::Tweens::ScaleX(door->transform(), scaleX, DOOR_DURATION).SetEase(sky::Ease::Linear);
}

void Elevator::SetBlocker(bool on) {
  if (sky::Collider* wall = blocker.Get()) wall->SetEnabled(on);
}

}  // namespace sky
