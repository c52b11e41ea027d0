/*
 * Animates one UI element's scale and rotation through two tween handles: `sequence_` for
 * appearing, disappearing, toggling and the attention loops, and `holdTweener_` for the press
 * squeeze and its release. `currentSequenceType_` remembers what `sequence_` was last given, which
 * tells a press whether to pause a loop or kill a one-shot. ClickHandler forwards pointer events
 * to OnHold and OnRelease. Callbacks stored in a sequence capture a Ref and check it, so they do
 * nothing once the element is gone.
 */
#include "Framework/Core/AnimatedUiElement.h"

#include "Framework/Core/AudioManager.h"
#include "Framework/Core/SfxManager.h"
#include "Framework/Core/Ui.h"
#include "engine/data/Registry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

namespace sky {

SKY_ENUM(AnimatedUiElement::Importance, {"NORMAL", AnimatedUiElement::Importance::NORMAL},
         {"HIGH", AnimatedUiElement::Importance::HIGH}, {"SUPER", AnimatedUiElement::Importance::SUPER})

SKY_COMPONENT(AnimatedUiElement, "AnimatedUiElement") {
  fields.Add("importance", &AnimatedUiElement::importance)
      .Add("clickable", &AnimatedUiElement::clickable)
      .Add("doAppear", &AnimatedUiElement::doAppear);
}

SKY_COMPONENT(AnimatedUiElement::ClickHandler, "AnimatedUiElement.ClickHandler") {}

namespace {

// The pulse of a HIGH element and the wiggle of a SUPER one.
constexpr float HIGH_WAIT = 1.0f;
constexpr float HIGH_SCALE = 1.1f;
constexpr float HIGH_STEP = 0.175f;
constexpr float SUPER_WAIT = 0.35f;
constexpr float SUPER_STEP = 0.14f;
// Each angle is added to the rotation reached so far: 5, -5, 5, -5, 0. The list must sum to zero,
// or the element would end each wiggle tilted.
constexpr float SUPER_ANGLES[] = {5, -10, 10, -10, 5};
constexpr float SUPER_SCALE = 1.075f;
constexpr float SUPER_SCALE_STEP = 0.175f;
constexpr float TOGGLE_SQUEEZE_SECONDS = 0.075f;
constexpr float TOGGLE_RELEASE_SECONDS = 0.4f;

Vector3 Flat(float scale) {
  return {scale, scale, 1};
}

}  // namespace

void AnimatedUiElement::OnEnable() {
  KillTweens();
  if (!clickable) return;
  // A missing handler marks the first enable, the one time the scale is recorded. Later enables
  // restore that scale, because OnDisable may have killed a tween halfway and left the element at
  // some size in between.
  if (gameObject().GetComponent<ClickHandler>() == nullptr) {
    initialScale_ = transform().localScale();
    gameObject().AddComponent<ClickHandler>();
  } else {
    transform().SetLocalScale(initialScale_);
  }
}

void AnimatedUiElement::OnDisable() {
  KillTweens();
}

void AnimatedUiElement::KillTweens() {
  sequence_.Kill();
  holdTweener_.Kill();
}

void AnimatedUiElement::Appear(bool force) {
  // `force` overrides an element that opted out through `doAppear`; without it such an element
  // keeps its current scale.
  if (!doAppear && !force) return;
  KillTweens();
  Transform& t = transform();
  // Only X and Y grow from zero; Z stays 1. The rotation is cleared too, since a killed wiggle can
  // leave the element tilted.
  t.SetLocalScale({0, 0, 1});
  t.SetLocalRotation(Quaternion{});
  const AnimationCurve& elastic = Ui::GetElasticEase();
  Sequence sequence = Tweens::NewSequence();
  sequence.Append(Tweens::ScaleY(t, 1, APPEAR_Y_SECONDS).SetEase(elastic))
      .Join(Tweens::ScaleX(t, 1, APPEAR_X_SECONDS).SetEase(elastic));
  // At 0.33 s the callback kills this very sequence, before the 0.6 s and 0.66 s pops have ended,
  // and the attention loop takes over from scale 1.
  if (importance != Importance::NORMAL) {
    Ref<AnimatedUiElement> self(this);
    sequence.InsertCallback(APPEAR_IMPORTANCE_AT, [self] {
      if (AnimatedUiElement* element = self.Get()) element->PlayImportanceAnimation();
    });
  }
  sequence.SetUpdate(true).SetTarget(this);
  sequence_ = sequence;
  currentSequenceType_ = SequenceType::APPEAR;
}

void AnimatedUiElement::Disappear(bool force) {
  if (!doAppear && !force) return;
  KillTweens();
  Sequence sequence = Tweens::NewSequence();
  // InBack swells the element slightly before it shrinks to nothing.
  sequence.Append(Tweens::Scale(transform(), 0.0f, DISAPPEAR_SECONDS).SetEase(Ease::InBack));
  sequence.SetUpdate(true).SetTarget(this);
  sequence_ = sequence;
  currentSequenceType_ = SequenceType::DISAPPEAR;
}

void AnimatedUiElement::SetInvisible(bool force) {
  if (!doAppear && !force) return;
  KillTweens();
  transform().SetLocalScale({0, 0, 1});
}

void AnimatedUiElement::SetImportance(Importance value) {
  // Setting the same importance again must not restart a loop in progress. An appear still running
  // counts as active too, and starts the loop by its own callback.
  if (value == importance && sequence_.IsActive()) return;
  importance = value;
  PlayImportanceAnimation();
}

void AnimatedUiElement::PlayImportanceAnimation() {
  // Killed before the activity check, so an inactive object loses its old loop and gets no new
  // one.
  sequence_.Kill();
  if (!Ui::IsActive(gameObject())) return;
  ResetTransform();
  Transform& t = transform();
  // NORMAL matches neither branch: the old loop is gone and the element rests upright at scale 1.
  if (importance == Importance::HIGH) {
    Sequence sequence = Tweens::NewSequence();
    sequence.AppendInterval(HIGH_WAIT)
        .Append(Tweens::Scale(t, Flat(HIGH_SCALE), HIGH_STEP).SetEase(Ease::InOutQuad))
        .Append(Tweens::Scale(t, Flat(1), HIGH_STEP).SetEase(Ease::InOutQuad));
    // One round lasts 1 + 0.175 + 0.175 = 1.35 s and ends at scale 1, where the next begins, so
    // the restart does not jump.
    sequence.SetLoops(-1, LoopType::Restart).SetUpdate(true).SetTarget(this);
    sequence_ = sequence;
    currentSequenceType_ = SequenceType::HIGH;
  } else if (importance == Importance::SUPER) {
    Sequence sequence = Tweens::NewSequence();
    sequence.AppendInterval(SUPER_WAIT);
    for (float angle : SUPER_ANGLES)
      sequence.Append(Tweens::LocalRotate(t, Vector3{0, 0, angle}, SUPER_STEP, RotateMode::LocalAxisAdd)
                          .SetEase(Ease::OutQuad));
    sequence.AppendInterval(SUPER_WAIT);
    // 2 * 0.35 + 5 * 0.14 = 1.4 s, with the wiggle running from 0.35 to 1.05 s. The growth fills
    // 0.175 to 0.35 s, just before it, and the shrink starts at 1.05 s, just after it, ending at
    // 1.225 s within the closing wait.
    const float total = 2 * SUPER_WAIT + SUPER_STEP * float(std::size(SUPER_ANGLES));
    sequence
        .Insert(SUPER_SCALE_STEP,
                Tweens::Scale(t, Flat(SUPER_SCALE), SUPER_SCALE_STEP).SetEase(Ease::OutQuad))
        .Insert(total - SUPER_WAIT, Tweens::Scale(t, Flat(1), SUPER_SCALE_STEP).SetEase(Ease::OutQuad));
    sequence.SetLoops(-1, LoopType::Restart).SetUpdate(true).SetTarget(this);
    sequence_ = sequence;
    currentSequenceType_ = SequenceType::SUPER;
  }
}

void AnimatedUiElement::OnToggle() {
  sequence_.Kill();
  Transform& t = transform();
  Sequence sequence = Tweens::NewSequence();
  sequence.Append(Tweens::Scale(t, Flat(HOLD_SCALE), TOGGLE_SQUEEZE_SECONDS))
      .Append(Tweens::Scale(t, Flat(1), TOGGLE_RELEASE_SECONDS).SetEase(Ui::GetElasticEase()));
  // The toggle has replaced the attention loop in `sequence_`, so the loop must be started again
  // when the toggle completes.
  if (importance != Importance::NORMAL) {
    Ref<AnimatedUiElement> self(this);
    sequence.OnComplete([self] {
      if (AnimatedUiElement* element = self.Get()) element->PlayImportanceAnimation();
    });
  }
  sequence.SetUpdate(true).SetTarget(this);
  sequence_ = sequence;
  currentSequenceType_ = SequenceType::TOGGLE;
}

void AnimatedUiElement::KillAnimation() {
  KillTweens();
  ResetTransform();
}

void AnimatedUiElement::ResetTransform() {
  transform().SetLocalScale({1, 1, 1});
  transform().SetLocalRotation(Quaternion{});
}

bool AnimatedUiElement::GroupInteractable() const {
  return ui::GroupStateOf(gameObject()).interactable;
}

void AnimatedUiElement::OnHold() {
  // An element in a group that is not interactable does not squeeze.
  if (!GroupInteractable()) return;
  // A loop is only paused, because OnRelease needs it alive to restart it. A one-shot is killed,
  // so that it does not write the scale against the squeeze.
  if (currentSequenceType_ == SequenceType::HIGH || currentSequenceType_ == SequenceType::SUPER) {
    sequence_.Pause();
  } else {
    sequence_.Kill();
  }
  holdTweener_.Kill();
  holdTweener_ =
      Tweens::Scale(transform(), Flat(HOLD_SCALE), HOLD_SECONDS).SetEase(Ease::OutQuad).SetUpdate(true);
}

void AnimatedUiElement::OnRelease() {
  if (currentSequenceType_ == SequenceType::HIGH || currentSequenceType_ == SequenceType::SUPER) {
    // Starting over puts the loop's opening wait first: HIGH leaves the scale alone for 1 s and
    // SUPER for 0.175 s, both longer than the 0.1 s release tween below, so the two do not
    // overlap.
    sequence_.Restart(true);
  } else {
    sequence_.Kill();
  }
  holdTweener_.Kill();
  holdTweener_ = Tweens::Scale(transform(), Flat(1), HOLD_SECONDS).SetEase(Ease::OutQuad).SetUpdate(true);
}

AnimatedUiElement* AnimatedUiElement::ClickHandler::Owner() {
  // The owner is looked up on first use and kept; the lookup runs again if the reference has
  // become empty.
  if (AnimatedUiElement* owner = owner_.Get()) return owner;
  owner_ = gameObject().GetComponent<AnimatedUiElement>();
  return owner_.Get();
}

void AnimatedUiElement::ClickHandler::OnPointerDown(ui::PointerEventData& /*data*/) {
  if (AnimatedUiElement* owner = Owner()) owner->OnHold();
  // Sfx() is null when no AudioManager is registered; the press then stays silent.
  if (SfxManager* sfx = AudioManager::Sfx()) (void)sfx->Play("click");
}

void AnimatedUiElement::ClickHandler::OnPointerUp(ui::PointerEventData& /*data*/) {
  if (AnimatedUiElement* owner = Owner()) owner->OnRelease();
}

}  // namespace sky
