#pragma once
// The foot of a ladder bridge: climbed instead of walked. The first time the player walks into the ladder's
// trigger with blocks on its back it snaps onto the ladder and climbs with the stick pushed forward (building
// rungs while its blocks last, no higher than it has built); coming back down into the trigger steps it off.
// Opponents climb by their navigation links and never use this.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {
class Collider;
template <class T>
class FieldTable;

class RacePlayer;

class Ladder : public sky::Component {
 public:
  // Touches count only with the player's feet this close to the ladder's foot: a trigger that shares the
  // ladder's object higher up (the gate of its bridge) must not pull a climber back down.
  static constexpr float FOOT_TOLERANCE = 1.5f;

  sky::Ref<sky::Collider> finalBlock;  // wall at the ladder's top, on once the ladder bridge is completed
  sky::Ref<sky::Component> player;     // the climber: the player's figure
  bool flag = false;                   // the climber is inside the trigger: the toggle waits for it to leave

  // Called by a character passing the gate of a ladder bridge of this ladder's stage.
  void ActiveBlock();
  // The climber got off at the foot by itself (climbing down with nothing below): it is forgotten, and the
  // ladder re-arms once it has walked out of the trigger.
  void ReleaseClimber(const sky::Component& climber);
  // True once ActiveBlock has closed the top.
  [[nodiscard]] bool blocked() const { return blocked_; }

  static void Describe(sky::FieldTable<Ladder>& fields);

 protected:
  void Start() override;
  void OnTriggerEnter(sky::Collider& other) override;
  void OnTriggerExit(sky::Collider& other) override;

 private:
  [[nodiscard]] sky::RacePlayer* PlayerAtFoot(sky::Collider& other) const;
  bool blocked_ = false;
};

}  // namespace sky
