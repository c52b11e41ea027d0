#pragma once
// An opponent: a character that walks on the navigation mesh. Until its decisions exist it stands at its
// spawn point with its agent, names itself and keeps its colour.
#include "game/Characters/Character.h"

namespace sky {
class NavMeshAgent;
}

class NonPlayerCharacter : public Character {
 public:
  sky::Ref<sky::NavMeshAgent> agent;
  float initialSpeed = 3.5f;

  [[nodiscard]] float GetAnimatorSpeed() const override;
  [[nodiscard]] float GetKnockdownInterval() const override { return 1; }
  void OnCollectiblesFinished() override;
  void OnBridgeDoorPassed(sky::Vector3 position) override;
  void OnAllBridgesBlocked() override;
  void SetMovementComponentActive(bool active) override;
  void MultiplySpeed(float factor) override;

  static void Describe(sky::FieldTable<NonPlayerCharacter>& fields);

 protected:
  void Awake() override;
  void Start() override;
};
