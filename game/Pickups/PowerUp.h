#pragma once
// A power-up floating among the blocks. The figure that touches it gets, for a few seconds of real time, a
// bigger pick-up reach (magnet) or more speed, or at once a handful of blocks on its stack (bonus). Its
// child "Model" carries the look and the trigger volume: hiding it ends every contact, so it acts once.
#include <optional>

#include "Framework/Core/ReusableObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector.h"
#include "engine/tween/Tween.h"

namespace sky {
class GameObject;
template <class T>
class FieldTable;

class PowerUpTaker;

class PowerUp : public ReusableObject {
 public:
  enum class Kind { MAGNET, SPEED, BONUS };

  static constexpr float MAGNET_SCALE = 3;
  static constexpr float EFFECT_SECONDS = 5;  // real time, for the magnet and the speed
  static constexpr float SPEED_FACTOR = 1.2f;
  static constexpr int BONUS_STEP = 5;  // a bonus gives 5 or 10 blocks
  static constexpr int MAX_BONUS_STEPS = 2;
  // The icon turns this far to either side and back (never edge-on, so its shape always reads).
  static constexpr float SWING_DEGREES = 35;
  static constexpr float SWING_SECONDS = 1.6f;  // one way
  static constexpr float BOB_HEIGHT = 0.15f;
  static constexpr float BOB_SECONDS = 1;
  // The glow lies on the ground this far below the power-up's origin (it floats 1 above the ground).
  static constexpr float GLOW_DEPTH = 0.97f;

  // ---- template fields --------------------------------------------------------------------------------
  sky::Ref<sky::GameObject> magnetObject;
  sky::Ref<sky::GameObject> speedObject;
  sky::Ref<sky::GameObject> bonusObject;  // its child "Text" is a TextMesh
  sky::Ref<sky::GameObject> icon;         // swings and bobs (optional)
  sky::Ref<sky::GameObject> glow;         // laid flat on the ground under the power-up (optional)
  // Draws its kind at Init; false keeps the authored kind (a level that places a particular power-up).
  bool randomKind = true;
  bool isMagnet = false;
  bool isSpeed = false;
  bool isBonus = false;
  int bonusCount = 0;

  // Shows the model, draws the kind unless it is authored, shows the indicator of the kind.
  void Init();
  // One kind, drawn with the shared seeded random: magnet, speed or bonus alike; a bonus of 5 or 10.
  void Randomize();
  // A given kind (bonusCount only for a bonus).
  void SetKind(Kind kind, int bonus = BONUS_STEP);
  // The effect on the figure that touched it; nothing once it has acted.
  void DoAction(PowerUpTaker& taker);
  [[nodiscard]] bool HasActed() const { return acted_; }
  [[nodiscard]] sky::GameObject* Model() const;

  void OnStart() override;
  void OnRecycle() override;

  static void Describe(sky::FieldTable<PowerUp>& fields);

 protected:
  void Start() override;

 private:
  void ShowIndicators();
  void StartIdleMotion();
  void StopIdleMotion();
  sky::Routine MagnetRoutine(sky::Ref<sky::Component> figure);
  sky::Routine SpeedRoutine(sky::Ref<sky::Component> figure);

  bool initialized_ = false;
  bool acted_ = false;
  sky::Tween swing_;
  // Where the icon rests, taken the first time: a power-up used again starts its bob from there.
  std::optional<sky::Vector3> iconRest_;
  sky::Tween bob_;
};

}  // namespace sky
