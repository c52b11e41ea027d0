/*
 * Runs a pick-up that changes its taker's collector scale, changes its speed or adds blocks. Init
 * settles the kind, shows the matching indicator and starts the idle tweens; DoAction hides the
 * model, stops the tweens and applies the effect, through a timed routine for the first two kinds.
 * The flag initialized_ keeps Start from repeating a setup already done, and acted_ blocks a
 * second take until OnStart or Init clears it.
 */
#include "game/Pickups/PowerUp.h"

#include <string>

#include "Framework/Core/CRandom.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tweens.h"
#include "game/Pickups/PowerUpTaker.h"

namespace sky {

SKY_COMPONENT(PowerUp, "PowerUp") {
  fields.Inherit<ReusableObject>();
  fields.Add("magnetObject", &PowerUp::magnetObject)
      .Add("speedObject", &PowerUp::speedObject)
      .Add("bonusObject", &PowerUp::bonusObject)
      .Add("icon", &PowerUp::icon)
      .Add("glow", &PowerUp::glow)
      .Add("randomKind", &PowerUp::randomKind)
      .Add("isMagnet", &PowerUp::isMagnet)
      .Add("isSpeed", &PowerUp::isSpeed)
      .Add("isBonus", &PowerUp::isBonus)
      .Add("bonusCount", &PowerUp::bonusCount);
}

namespace {

constexpr const char* MODEL_NAME = "Model";
constexpr const char* TEXT_NAME = "Text";
constexpr int KIND_COUNT = 3;

void ShowIf(const sky::Ref<sky::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

sky::GameObject* PowerUp::Model() const {
  sky::Transform* model = transform().Find(MODEL_NAME);
  return model != nullptr ? &model->gameObject() : nullptr;
}

// A power-up a level template places sets itself up; one the stage hands out is set up by the stage.
void PowerUp::Start() {
  if (!initialized_) Init();
}

// Only rearms the power-up; showing the model again and choosing a kind is left to Init.
void PowerUp::OnStart() {
  acted_ = false;
}

// The idle tweens loop without end, so they have to be killed here or they would go on moving a
// recycled icon. Clearing initialized_ lets a later Start run Init again.
void PowerUp::OnRecycle() {
  StopIdleMotion();
  initialized_ = false;
}

void PowerUp::Init() {
  initialized_ = true;
  acted_ = false;
  if (sky::GameObject* model = Model()) {
    model->SetActive(true);
  } else {
    sky::Log::Warning("PowerUp: no child \"Model\"; nobody can touch it", this);
  }
  // The kind has to be settled before ShowIndicators, which reads the flags and bonusCount.
  // Without randomKind the values already in the fields stand.
  if (randomKind) Randomize();
  ShowIndicators();
  StartIdleMotion();
}

void PowerUp::Randomize() {
  switch (Utils::CRandom::Range(0, KIND_COUNT)) {
    case 0:
      SetKind(Kind::MAGNET);
      break;
    case 1:
      SetKind(Kind::SPEED);
      break;
    default:
      // The integer range leaves out its maximum, hence the + 1: the draw runs from 1 to
      // MAX_BONUS_STEPS, and a draw of 2 gives 2 * BONUS_STEP blocks.
      SetKind(Kind::BONUS, BONUS_STEP * Utils::CRandom::Range(1, MAX_BONUS_STEPS + 1));
      break;
  }
}

// Rewrites all three flags together, so that exactly one is set for a listed kind, and drops the
// bonus for kinds that do not use it.
void PowerUp::SetKind(Kind kind, int bonus) {
  isMagnet = kind == Kind::MAGNET;
  isSpeed = kind == Kind::SPEED;
  isBonus = kind == Kind::BONUS;
  bonusCount = isBonus ? bonus : 0;
}

void PowerUp::ShowIndicators() {
  ShowIf(magnetObject, isMagnet);
  ShowIf(speedObject, isSpeed);
  ShowIf(bonusObject, isBonus);
  if (!bonusObject) return;
  if (sky::Transform* text = bonusObject->transform().Find(TEXT_NAME))
    if (auto* mesh = text->gameObject().GetComponent<sky::TextMesh>())
      mesh->text = "+ " + std::to_string(bonusCount);
}

// The icon turns slowly to and fro and bobs, so that it reads as something to run through; the glow stays
// flat on the ground whatever tilt the power-up was placed with.
void PowerUp::StartIdleMotion() {
  StopIdleMotion();
  if (glow) {
    sky::Transform& t = glow->transform();
    t.SetPositionAndRotation(transform().position() - sky::Vector3(0, GLOW_DEPTH, 0),
                             sky::Quaternion::Identity());
  }
  if (!icon) return;
  sky::Transform& t = icon->transform();
  // Remembered the first time only: a restart in the middle of a bob would otherwise take the
  // raised height as the rest position, and the icon would creep upwards.
  if (!iconRest_) iconRest_ = t.localPosition();
  t.SetLocalPosition(*iconRest_);
  t.SetLocalRotation(sky::Quaternion::Euler(0, -SWING_DEGREES, 0));
  // Read back, so that the swing runs from the angles as the transform states them (-35 may read 325).
  const sky::Vector3 from = t.localEulerAngles();
  // If -35 reads as 325, the target is 325 + 70 = 395, which is 35 degrees past a full turn.
  // FastBeyond360 lets the tween run through 360 to get there.
  swing_ = sky::Tweens::LocalRotate(t, from + sky::Vector3(0, 2 * SWING_DEGREES, 0), SWING_SECONDS,
                                    sky::RotateMode::FastBeyond360)
               .SetEase(sky::Ease::InOutSine)
               .SetLoops(-1, sky::LoopType::Yoyo);
  bob_ = sky::Tweens::LocalMoveY(t, iconRest_->y + BOB_HEIGHT, BOB_SECONDS)
             .SetEase(sky::Ease::InOutSine)
             .SetLoops(-1, sky::LoopType::Yoyo);
}

void PowerUp::StopIdleMotion() {
  swing_.Kill();
  bob_.Kill();
}

void PowerUp::DoAction(PowerUpTaker& taker) {
  if (acted_) return;
  acted_ = true;
  if (sky::GameObject* model = Model()) model->SetActive(false);
  StopIdleMotion();
  // Held as a Ref because the routines outlive this call, and the taker may be gone by the time
  // they resume.
  sky::Ref<sky::Component> figure(&taker.TakerFigure());
  if (isMagnet) {
    StartRoutine(MagnetRoutine(figure));
  } else if (isSpeed) {
    StartRoutine(SpeedRoutine(figure));
  } else if (isBonus) {
    taker.AddExtraBlocks(bonusCount, true);
  }
}

// The taker is looked up again after the wait instead of being kept across it; if none is found,
// the reset is skipped.
sky::Routine PowerUp::MagnetRoutine(sky::Ref<sky::Component> figure) {
  if (PowerUpTaker* taker = PowerUpTakerOf(figure)) taker->SetCollectorScale(MAGNET_SCALE);
  co_await sky::WaitRealSeconds(EFFECT_SECONDS);
  if (PowerUpTaker* taker = PowerUpTakerOf(figure)) taker->SetCollectorScale(1);
}

sky::Routine PowerUp::SpeedRoutine(sky::Ref<sky::Component> figure) {
  if (PowerUpTaker* taker = PowerUpTakerOf(figure)) taker->MultiplySpeed(SPEED_FACTOR);
  co_await sky::WaitRealSeconds(EFFECT_SECONDS);
  if (PowerUpTaker* taker = PowerUpTakerOf(figure)) taker->MultiplySpeed(-1);
}

}  // namespace sky
