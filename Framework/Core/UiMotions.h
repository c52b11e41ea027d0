#pragma once
// Endless decorative motions, started when their object is shown and stopped when it is hidden: a slow
// spin (spinners, sunbursts), a heartbeat pulse, and a shine that sweeps across a button. Real time.
#include "engine/tween/Tween.h"
#include "engine/ui/UiBehaviour.h"

namespace sky {

class RotatingUiElement : public ui::UiBehaviour {
 public:
  static void Describe(FieldTable<RotatingUiElement>& fields);
  static constexpr float ANGLE_NOT_READ = -1;

  float period = 8;  // seconds per turn
  bool clockWise = true;

  void OnEnable() override;
  void OnDisable() override;
  [[nodiscard]] float initialAngle() const { return initialAngle_; }

 private:
  Tween rotationTweener_;
  float initialAngle_ = ANGLE_NOT_READ;
};

class HeartbeatAnimation : public ui::UiBehaviour {
 public:
  static void Describe(FieldTable<HeartbeatAnimation>& fields);
  void OnEnable() override;
  void OnDisable() override;

 private:
  Sequence heartbeatSequence_;
};

// Sweeps the child "Light" across its parent, pausing a second at each end.
class LightEffect : public ui::UiBehaviour {
 public:
  static void Describe(FieldTable<LightEffect>& fields);
  void OnEnable() override;
  void OnDisable() override;

 private:
  Sequence lightSequence_;
};

}  // namespace sky
