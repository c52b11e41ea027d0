/*
 * Runs three looping motions that start in OnEnable and are killed in OnDisable: a steady turn, a
 * double heartbeat and a light sweeping across a button. Each OnEnable kills the previous tween
 * before making a new one, so two never drive the same transform. The loops are endless, which
 * makes the kill in OnDisable necessary.
 */
#include "Framework/Core/UiMotions.h"

#include <cmath>

#include "Framework/Core/UiFind.h"
#include "engine/data/Registry.h"
#include "engine/tween/Tweens.h"

namespace sky {

SKY_COMPONENT(RotatingUiElement, "RotatingUiElement") {
  fields.Add("period", &RotatingUiElement::period).Add("clockWise", &RotatingUiElement::clockWise);
}
SKY_COMPONENT(HeartbeatAnimation, "HeartbeatAnimation") {}
SKY_COMPONENT(LightEffect, "LightEffect") {}

namespace {

constexpr float MIN_PERIOD = 0.01f;  // a zero period would spin infinitely fast
constexpr float DEGREES_TO_RADIANS = 3.14159265358979f / 180.0f;

}  // namespace

void RotatingUiElement::OnEnable() {
  Transform& t = transform();
  // Read once, at the first enable, so later enables cannot take a half-turned angle for the
  // resting one.
  if (initialAngle_ == ANGLE_NOT_READ) initialAngle_ = t.localEulerAngles().z;
  rotationTweener_.Kill();
  // Clockwise is a negative turn about z. A period of 2 gives 180° a second, and a period of zero
  // or less is raised to 0.01 seconds.
  const float turn = clockWise ? -360.0f : 360.0f;
  rotationTweener_ =
      Tweens::LocalRotate(t, Vector3{0, 0, turn}, std::max(MIN_PERIOD, period), RotateMode::LocalAxisAdd)
          .SetEase(Ease::Linear)
          .SetLoops(-1, LoopType::Restart)
          .SetUpdate(true);
}

void RotatingUiElement::OnDisable() {
  rotationTweener_.Kill();
  // Nothing is restored if the angle was never read. Otherwise only z goes back, and x and y keep
  // their current values.
  if (initialAngle_ == ANGLE_NOT_READ) return;
  Vector3 euler = transform().localEulerAngles();
  transform().SetLocalEulerAngles({euler.x, euler.y, initialAngle_});
}

void HeartbeatAnimation::OnEnable() {
  heartbeatSequence_.Kill();
  Transform& t = transform();
  // A kill in the middle of a beat can leave the scale between 1 and 1.1, so each start returns to
  // rest.
  t.SetLocalScale({1, 1, 1});
  const Vector3 big{1.1f, 1.1f, 1};
  const Vector3 rest{1, 1, 1};
  Sequence sequence = Tweens::NewSequence();
  // One cycle lasts a second: 0.3 of rest, four steps of 0.1 for the two beats, and 0.3 of rest.
  sequence.AppendInterval(0.3f)
      .Append(Tweens::Scale(t, big, 0.1f).SetEase(Ease::OutQuad))
      .Append(Tweens::Scale(t, rest, 0.1f).SetEase(Ease::InQuad))
      .Append(Tweens::Scale(t, big, 0.1f).SetEase(Ease::OutQuad))
      .Append(Tweens::Scale(t, rest, 0.1f).SetEase(Ease::InQuad))
      .AppendInterval(0.3f);
  sequence.SetLoops(-1, LoopType::Restart).SetUpdate(true).SetTarget(this);
  heartbeatSequence_ = sequence;
}

void HeartbeatAnimation::OnDisable() {
  heartbeatSequence_.Kill();
}

void LightEffect::OnEnable() {
  lightSequence_.Kill();
  Transform* light = FindDescendant(transform(), "Light");
  // A button without a "Light" below it simply gets no effect.
  if (light == nullptr) return;
  ui::RectTransform& lightRect = ui::RectTransform::Of(light->gameObject());
  const Vector2 lightSize = lightRect.size();
  const float parentWidth = rectTransform().size().x;
  // The light is tilted; its start is far enough out that no part of it shows over the button.
  const float angle = (360.0f - light->eulerAngles().z) * DEGREES_TO_RADIANS;
  // Half the tilted light's width plus half the parent's. A light of 40 by 100 at z = 330 has an
  // angle of 30°: 34.6 + 50 + 200 for a parent 200 wide, halved, starts it at about -142 and the
  // sweep ends at +142.
  const float startX = -(lightSize.x * std::cos(angle) + lightSize.y * std::sin(angle) + parentWidth) / 2;
  lightRect.anchoredPosition.x = startX;
  // The callbacks hold a reference rather than a pointer, so if the light is destroyed while the
  // sequence runs, reading gives 0 and writing does nothing.
  Ref<ui::RectTransform> target(&lightRect);
  Sequence sequence = Tweens::NewSequence();
  sequence.AppendInterval(1)
      .Append(Tweens::To(
                  &light->gameObject(), [target] { return target ? target->anchoredPosition.x : 0.0f; },
                  [target](float x) {
                    if (ui::RectTransform* rt = target.Get()) rt->anchoredPosition.x = x;
                  },
                  std::fabs(startX), 0.75f)
                  .SetEase(Ease::Linear))
      .AppendInterval(1);
  sequence.SetLoops(-1, LoopType::Restart).SetUpdate(true).SetTarget(this);
  lightSequence_ = sequence;
}

void LightEffect::OnDisable() {
  lightSequence_.Kill();
}

}  // namespace sky
