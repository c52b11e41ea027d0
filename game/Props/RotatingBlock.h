#pragma once
// A block that turns forever: `endValue` degrees (about the world axes) every `period` seconds, at a steady
// rate, each turn starting where the last one ended.
#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/tween/Tween.h"

namespace sky {
template <class T>
class FieldTable;

class RotatingBlock : public sky::Component {
 public:
  float period = 4;                  // seconds per turn
  sky::Vector3 endValue{0, 360, 0};  // degrees added per turn

  void Init(float newPeriod, sky::Vector3 newEndValue);

  static void Describe(sky::FieldTable<RotatingBlock>& fields);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void StartTurning();
  sky::Tween turn_;
};

}  // namespace sky
