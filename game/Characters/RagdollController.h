#pragma once
// Hands a knocked-down character's skeleton to physics and back. The state is what the character code
// reads; the ragdoll cycle itself (fly, settle, blend back, get up) runs here.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace sky {
class Animator;
template <class T>
class FieldTable;
}  // namespace sky

class Character;

class RagdollController : public sky::Component {
 public:
  enum class RagdollState : int32_t { ANIMATED = 0, RAGDOLLED = 1, BLEND_TO_ANIM = 2 };

  RagdollState ragdollState = RagdollState::ANIMATED;
  sky::Ref<sky::Animator> animator;
  sky::Ref<Character> character;

  [[nodiscard]] bool Ragdolled() const { return ragdollState != RagdollState::ANIMATED; }
  void SetRagdolled(bool ragdolled);
  // The ragdoll routine started by a knock-down.
  void SetRagdolledInternal(bool force);
  void StartMovementComponent();

  static void Describe(sky::FieldTable<RagdollController>& fields);

 protected:
  void Awake() override;

 private:
  static constexpr float MIN_KNOCKOUT_TIME = 0.1f;
  static constexpr float MAX_KNOCKOUT_TIME = 5.0f;
  static constexpr float STAND_UP_MAX_VELOCITY = 0.25f;

  sky::Routine RagdollRoutine();
  sky::Routine GetUpRoutine();
  // Every rigid body of the skeleton (under the hips bone) kinematic or free.
  void SetKinematic(bool kinematic);
  [[nodiscard]] float HipsSpeed() const;
  float ragdollingEndTime_ = -100;
};
