#pragma once
// The gem every block of a bonus level carries. Picking the block up earns it: one gem, once per block for
// good, so a block that is dropped and picked up again pays nothing more.
#include "Framework/Core/ReusableObject.h"
#include "engine/core/Object.h"

namespace sky {
class GameObject;
template <class T>
class FieldTable;

class GemController : public ReusableObject {
 public:
  static constexpr int GEMS_PER_PICK_UP = 1;
  static constexpr int COLLECT_PARTICLES = 18;

  // Paid out; cleared only when the pool hands the gem out again.
  bool destroyed = false;
  sky::Ref<sky::GameObject> model;          // child "Model"
  sky::Ref<sky::GameObject> collectEffect;  // child "CollectEffect"
  sky::Ref<sky::GameObject> auraEffect;     // child "Model/Aura"

  // Raises AddGems(1), bursts the collect effect and takes the gem off the block; nothing once paid.
  void OnCollect();

  void OnStart() override;

  static void Describe(sky::FieldTable<GemController>& fields);

 protected:
  void Awake() override;

 private:
  void FindParts();
  void ShowUncollected();
};

}  // namespace sky
