#include "game/Pickups/KeyController.h"

#include <utility>

#include "Framework/ChestRoom/ChestRoomEvents.h"
#include "Framework/Core/EventManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/tween/Tweens.h"

namespace sky {

SKY_COMPONENT(KeyController, "KeyController") {
  fields.Inherit<ReusableObject>();
}

namespace {

KeyController::KeyPickedUpHook& PickedUpHook() {
  static KeyController::KeyPickedUpHook hook;
  return hook;
}

}  // namespace

void KeyController::SetKeyPickedUpHook(KeyPickedUpHook hook) {
  PickedUpHook() = std::move(hook);
}

void KeyController::Init() {
  sky::Transform* child = transform().Find("Model");
  model = child != nullptr ? &child->gameObject() : nullptr;
  if (child != nullptr) {
    initialModelPosition = child->localPosition();
    initialModelRotation_ = child->localRotation();
  }
  initialized = true;
}

// A key a template places (not handed out by the pool) starts moving by itself.
void KeyController::Start() {
  if (!moving_) OnStart();
}

void KeyController::OnStart() {
  if (!initialized) Init();
  // A key taken in an earlier level is a fresh key again.
  collected = false;
  StartMotion();
}

void KeyController::OnRecycle() {
  StopMotion();
}

void KeyController::StartMotion() {
  StopMotion();
  sky::GameObject* object = model.Get();
  if (object == nullptr) return;
  sky::Transform& t = object->transform();
  // From the remembered pose each time, so that a reused key does not drift.
  t.SetLocalPosition(initialModelPosition);
  t.SetLocalRotation(initialModelRotation_);
  const float localRise = Y_MOVEMENT / 2;
  bob_ = sky::Tweens::LocalMoveY(t, initialModelPosition.y + localRise, MOVE_DURATION)
             .SetEase(sky::Ease::InOutSine)
             .SetLoops(-1, sky::LoopType::Yoyo);
  sky::Vector3 angles = t.localEulerAngles();
  angles.z -= ANGLE_CHANGE / 2;
  t.SetLocalRotation(sky::Quaternion::Euler(angles));
  // Read back, so that the swing runs from the angles as the transform states them (-15 may read 345).
  const sky::Vector3 from = t.localEulerAngles();
  rock_ = sky::Tweens::LocalRotate(t, from + sky::Vector3(0, 0, ANGLE_CHANGE), ROTATE_DURATION,
                                   sky::RotateMode::FastBeyond360)
              .SetEase(sky::Ease::InOutSine)
              .SetLoops(-1, sky::LoopType::Yoyo);
  moving_ = true;
}

void KeyController::StopMotion() {
  bob_.Kill();
  rock_.Kill();
  moving_ = false;
}

bool KeyController::Collect() {
  if (collected) return false;
  collected = true;
  EventManager::Raise(Events::ChestRoom::AddKey());
  if (const KeyPickedUpHook& hook = PickedUpHook()) hook(transform().position());
  gameObject().SetActive(false);
  return true;
}

}  // namespace sky
