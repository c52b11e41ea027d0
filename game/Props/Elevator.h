#pragma once
// A lift to the next stage. The player steps onto the platform at the bottom, the start door closes and the
// platform rises to the top at a constant speed with the player standing on it; on arrival the player has
// reached the next stage, the end door opens and the wall at the top exit drops. Walking out through the
// exit (past the end door) sends the empty platform back down. Opponents never ride it.
//
// The elevator's object holds the triggers: one around the platform at the bottom and one just beyond the
// end door at the top; which one was touched is told by the player's height.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace sky {
class Collider;
class GameObject;
template <class T>
class FieldTable;

class PlayerCharacter;

class Elevator : public sky::Component {
 public:
  enum class State : int32_t { DOWN = 0, MOVING_UP = 1, UP = 2, MOVING_DOWN = 3 };

  static constexpr float SPEED = 5;  // metres per second of the platform
  static constexpr float DOOR_DURATION = 0.25f;
  // How far from the floor (bottom: the elevator's own height, top: the end marker's) the player's feet
  // may be for a touch to count: stepping on from the side at roof height does nothing.
  static constexpr float HEIGHT_TOLERANCE = 1;

  sky::Ref<sky::GameObject> startDoor;  // closed at x scale 1, open at 0
  sky::Ref<sky::GameObject> endDoor;
  sky::Ref<sky::GameObject> end;       // the top position of the platform
  sky::Ref<sky::GameObject> basePart;  // the moving platform; its origin is the floor's top
  int stageChangeCount = 1;
  sky::Ref<sky::Collider> blocker;  // the wall at the top exit, on while the elevator is not up
  State currentState = State::DOWN;
  sky::Ref<PlayerCharacter> player;

  // End of a platform move.
  void Completed();
  // Seconds a ride takes each way: the platform's travel at SPEED.
  [[nodiscard]] float RideDuration() const;

  static void Describe(sky::FieldTable<Elevator>& fields);

 protected:
  void Start() override;
  void Update() override;
  void OnTriggerEnter(sky::Collider& other) override;
  void OnDestroy() override;

 private:
  void MoveDoor(sky::GameObject* door, float scaleX);
  void SetBlocker(bool on);

  sky::Tween ride_;
  float bottomY_ = 0;  // world height of the platform at rest, taken at start
};

}  // namespace sky
