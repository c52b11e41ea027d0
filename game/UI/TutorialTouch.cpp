#include "game/UI/TutorialTouch.h"

#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/Ui.h"
#include "Framework/Core/UiFind.h"
#include "engine/data/Registry.h"
#include "engine/tween/Tweens.h"
#include "game/Events/GameEvents.h"

namespace sky {

SKY_COMPONENT(TutorialTouch, "TutorialTouch") {
  fields.Inherit<UiElement>();
}

Transform* TutorialTouch::Hand() const {
  return FindDescendant(gameObject().transform(), "Touch");
}

void TutorialTouch::Awake() {
  UiElement::Awake();
  if (Transform* hand = Hand()) initialPosition_ = hand->localPosition();
  // The hand's own listeners: it lives on the canvas, outside the manager's stack.
  EventManager::Listen<Events::Core::Init>(this, [this] { OnLevelInit(); });
  EventManager::Listen<Events::Progression::Start>(this, [this] { OnLevelStart(); });
  EventManager::Listen<Events::Game::PlayerStart>(this, [this] { OnPlayerStart(); });
  Ui::MakeInvisible(group());
}

void TutorialTouch::OnLevelInit() {
  StopAllRoutines();
  if (Transform* hand = Hand()) Tweens::KillTweensOf(*hand);
  Ui::MakeInvisible(group());
}

void TutorialTouch::OnLevelStart() {
  Ui::Show(group(), true, false);
  Transform* hand = Hand();
  if (hand == nullptr) return;
  Tweens::KillTweensOf(*hand);
  hand->SetLocalPosition(initialPosition_);
  Transform* loop = FindDescendant(gameObject().transform(), "Loop");
  const float w = loop ? ui::RectTransform::Of(loop->gameObject()).rect().width : 200;
  const Vector3 p = hand->localPosition();
  const Vector3 up{0, CONTROL_REACH * w, 0};
  PathOptions options;
  options.type = PathType::CubicBezier;
  options.resolution = PATH_RESOLUTION;
  // Way point, then the control leaving the last way point and the one arriving here: right and back
  // left, the controls crossed, which draws a figure of eight.
  Tweens::LocalPath(*hand, {p + Vector3{w, 0, 0}, Vector3{} - up, up, p, Vector3{} - up, up}, LOOP_SECONDS,
                    options)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Restart)
      .SetUpdate(true);
}

void TutorialTouch::OnPlayerStart() {
  StartRoutine(HideRoutine());
}

Routine TutorialTouch::HideRoutine() {
  co_await WaitRealSeconds(HIDE_DELAY);
  Ui::Hide(group(), false, true);
  co_await WaitRealSeconds(KILL_DELAY);
  if (Transform* hand = Hand()) Tweens::KillTweensOf(*hand);
}

}  // namespace sky
