#pragma once
// A slide: the player who touches it sits down and is carried along the slide's path by its follower, then
// gets up where the path ends. Once per level; opponents never use it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {
class Collider;
class SplineFollower;
template <class T>
class FieldTable;

class PlayerCharacter;

class Slide : public sky::Component {
 public:
  sky::Ref<sky::SplineFollower> follower;  // carries the rider along the slide's path
  bool used = false;                       // once per level
  bool follow = false;                     // a ride is in progress
  sky::Ref<PlayerCharacter> player;
  sky::Ref<sky::SplineFollower> playerFollower;  // kept for the templates that name it; rides use `follower`

  // The follower reached the end of the path.
  void OnComplete();

  static void Describe(sky::FieldTable<Slide>& fields);

 protected:
  void Start() override;
  void Update() override;
  void OnTriggerEnter(sky::Collider& other) override;
};

}  // namespace sky
