#pragma once
// A block: laid out hidden on its stage, revealed in its owner's colour, carried in a stack, spent on a
// bridge piece (and then sent home to grow again), or dropped grey for anyone by a knocked-down character.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector.h"
#include "engine/tween/Tween.h"

namespace sky {
class Rigidbody;
class Transform;
class TrailRenderer;
template <class T>
class FieldTable;

class Block;
class UnlockableSkin;

class Collectible : public sky::Component {
 public:
  static constexpr float SHOW_DURATION = 0.25f;
  static constexpr float RESTORE_SHRINK_DURATION = 0.05f;
  static constexpr float TRAIL_FADE_DURATION = 0.5f;
  static constexpr float DEACTIVATE_Y = -12.0f;

  // ---- template fields --------------------------------------------------------------------------------
  sky::Ref<Block> block;
  sky::Ref<sky::Rigidbody> rb;
  bool dontCheckColor = false;
  bool isForSkin = false;

  // ---- run time ----------------------------------------------------------------------------------------
  sky::Color ownerColor;
  bool collected = false;
  sky::Vector3 initialPosition{};
  sky::Vector3 initialScale{1, 1, 1};
  bool colorInit = false;
  sky::Color initialColor;
  bool fallen = false;
  sky::Ref<sky::GameObject> stage;       // the home stage's object
  sky::Ref<sky::GameObject> homeGround;  // where the block lies at home (the stage's blocks parent)
  sky::Tween scaleTween;
  sky::Tween restoreTween;
  std::vector<sky::Tween> trailTweeners;
  std::vector<sky::Ref<sky::TrailRenderer>> trailRenderers;
  bool initialized = false;
  bool canNotRestore = false;
  std::string skinId;

  // Lays the block out at home: `homeStage` is its stage's object, `homeGround` where it lies there (null:
  // on the stage itself).
  void Init(sky::GameObject& homeStage, sky::GameObject* ground);
  void Show(const sky::Color& color);
  void Show(const sky::Color& color, const sky::Color& overrideColor);
  void SetColor(const sky::Color& color);
  void SetColor(const sky::Color& color, const sky::Color& overrideColor);
  [[nodiscard]] bool CanBeCollected(const sky::Color& color) const;
  void SetCollected(const sky::Color& color);
  void SetCollected(const sky::Color& color, const sky::Color& overrideColor);
  void SetFallen();
  sky::Routine ShowTrail(float duration);
  void SetTrailActive(bool active);
  // Sends the block home after it was spent on a bridge of the stage `spentOnStage` (the stage's object).
  void Restore(sky::GameObject& spentOnStage);
  void SetSkin();
  void SetBlocksForSkin();
  // Turns the block into a free physics body (knock-downs, explosions) or back into a kinematic one.
  void SetPhysicsFree(bool free);
  [[nodiscard]] sky::Vector3 InitialPosition() const { return initialPosition; }

  static void Describe(sky::FieldTable<Collectible>& fields);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ReplaceModel(const UnlockableSkin* blockSkin);
  void GatherTrails();
  void ApplyMaterial(const sky::Color& drawColor);
  void OnPlayerColorChanged(const sky::Color& oldColor, const sky::Color& newColor);
  void OnSkinChanged(const std::string& type, const UnlockableSkin* skin);
  // What happens once the restore shrink has ended (the block is used up, or back home).
  void FinishRestore(sky::GameObject* spentOn);
  void FadeTrail(size_t index);
  bool listensToColorChange_ = false;
  // The colour the block is drawn in (its ownerColor, or the override of bonus levels); unset until first
  // coloured.
  sky::Color drawnColor_;
  bool colored_ = false;
};

}  // namespace sky
