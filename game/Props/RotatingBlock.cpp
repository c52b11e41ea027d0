#include "game/Props/RotatingBlock.h"

#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/tween/Tweens.h"

namespace sky {

SKY_COMPONENT(RotatingBlock, "RotatingBlock") {
  fields.Add("period", &RotatingBlock::period).Add("endValue", &RotatingBlock::endValue);
}

void RotatingBlock::Init(float newPeriod, sky::Vector3 newEndValue) {
  period = newPeriod;
  endValue = newEndValue;
}

void RotatingBlock::Start() {
  StartTurning();
}

void RotatingBlock::OnDestroy() {
  turn_.Kill();
}

void RotatingBlock::StartTurning() {
  turn_.Kill();
  if (!(period > 0)) return;  // no time for a turn: the block stands still
  // Each turn is added about the parent's fixed axes, from the pose the block was placed in.
  const sky::Quaternion rest = transform().localRotation();
  const sky::Vector3 turn = endValue;
  sky::Transform* self = &transform();
  turn_ = sky::Tweens::Value(this, 0, 1, period,
                             [self, rest, turn](float f) {
                               self->SetLocalRotation(sky::Quaternion::Euler(turn * f) * rest);
                             })
              .SetEase(sky::Ease::Linear)
              .SetLoops(-1, sky::LoopType::Restart);
}

}  // namespace sky
