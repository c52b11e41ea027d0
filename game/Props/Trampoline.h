#pragma once
// A trampoline: the player who lands on it is thrown in an arc to the trampoline's "LandPoint" on a later
// stage, and the pad bounces. Once per level; opponents never use it.
#include "engine/core/Component.h"

namespace sky {
class Collider;
template <class T>
class FieldTable;

class Trampoline : public sky::Component {
 public:
  static constexpr const char* LAND_POINT = "LandPoint";
  static constexpr const char* BOUNCE_TRIGGER = "bounce";

  int stageChangeCount = 1;  // stages gained by the jump
  bool used = false;         // once per level

  static void Describe(sky::FieldTable<Trampoline>& fields);

 protected:
  void OnTriggerEnter(sky::Collider& other) override;
};

}  // namespace sky
