#include "game/Characters/NonPlayerCharacter.h"

#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/nav/NavMeshAgent.h"

SKY_COMPONENT(NonPlayerCharacter, "NonPlayerCharacter") {
  fields.Inherit<Character>();
}

void NonPlayerCharacter::Awake() {
  Character::Awake();
  if (!agent) agent = gameObject().GetComponent<sky::NavMeshAgent>();
  // The template's speed is the opponent's own; power-ups multiply it and restore it.
  if (sky::NavMeshAgent* navigation = agent.Get()) initialSpeed = navigation->speed;
}

void NonPlayerCharacter::Start() {
  Character::Start();
  EventManager::Listen<Events::Progression::Win>(this, [this] { SetMovementComponentActive(false); });
  EventManager::Listen<Events::Game::PlayerColorChange>(this,
                                                        [this](const Events::Game::PlayerColorChange& e) {
                                                          // The player took this opponent's colour: the
                                                          // opponent takes the player's old one.
                                                          if (color == e.newColor) SetColor(e.oldColor);
                                                        });
  // It waits at its spawn point until it is told to run.
  SetMovementComponentActive(false);
}

float NonPlayerCharacter::GetAnimatorSpeed() const {
  const sky::NavMeshAgent* navigation = agent.Get();
  if (navigation == nullptr || initialSpeed <= 0) return 1;
  return navigation->speed / initialSpeed;
}

void NonPlayerCharacter::OnCollectiblesFinished() {
  // Where to go with an empty stack is the opponent's decision, made where it walks.
}

void NonPlayerCharacter::OnBridgeDoorPassed(sky::Vector3 position) {
  (void)position;
}

void NonPlayerCharacter::OnAllBridgesBlocked() {
  SetState(State::IDLE);
  SetMovementComponentActive(false);
}

void NonPlayerCharacter::SetMovementComponentActive(bool active) {
  if (sky::NavMeshAgent* navigation = agent.Get()) navigation->SetEnabled(active);
}

void NonPlayerCharacter::MultiplySpeed(float factor) {
  sky::NavMeshAgent* navigation = agent.Get();
  if (navigation == nullptr) return;
  navigation->speed = factor < 0 ? initialSpeed : navigation->speed * factor;
}
