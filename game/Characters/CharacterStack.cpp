/*
 * Moves blocks on and off the carried stack, which is nothing more than the children of
 * collectiblesParent: their number is the count and their order is the height. Collect and
 * AddExtraBlocks append at the top, Craft spends the last child on a bridge piece, and
 * ExplodeCollectibles throws them all off. A block's slot is worked out from the child count, so
 * each method has to reparent a block before it counts.
 */
#include "game/Characters/Character.h"

#include "Framework/Core/CMath.h"
#include "Framework/Core/CRandom.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "game/Blocks/Collectible.h"
#include "game/Bridges/CraftPiece.h"
#include "game/Bridges/CraftableBridge.h"
#include "game/Characters/CharacterDetail.h"
#include "game/Islands/LevelPool.h"
#include "game/Islands/LevelStage.h"
#include "game/Looks/CharacterColorManager.h"
#include "game/Pickups/GemController.h"
#include "game/Pickups/KeyController.h"
#include "game/Pickups/PowerUp.h"
#include "game/Race/RaceState.h"

namespace sky {

namespace {

constexpr float COLLECT_MOVE_DURATION = 0.2f;
constexpr int SPLASH_PARTICLES = 11;
constexpr float COLLECT_TRAIL_DURATION = 0.4f;
constexpr float BONUS_SPEND_DURATION = 0.05f;
constexpr float EXPLODE_SIDEWAYS = 1.0f;
constexpr float EXPLODE_UP_MIN = 2.0f;
constexpr float EXPLODE_UP_MAX = 3.0f;
constexpr float EXPLODE_FORCE_MIN = 5.0f;
constexpr float EXPLODE_FORCE_MAX = 10.0f;
constexpr float EXPLODE_TORQUE = 360.0f;
constexpr float EXTRA_BLOCK_GAP = 0.05f;
constexpr float EXTRA_BLOCK_GROW_DURATION = 0.05f;
constexpr float EXTRA_BLOCK_GROW_INTERVAL = 0.02f;

float CollectibleHeight() {
  const sky::RaceState* race = sky::RaceState::Current();
  return race != nullptr ? race->collectibleHeight : sky::RaceState::DEFAULT_COLLECTIBLE_HEIGHT;
}

}  // namespace

// ---- the carried stack --------------------------------------------------------------------------------

int Character::GetCollectiblesCount() const {
  return collectiblesParent ? collectiblesParent->transform().childCount() : 0;
}

// Sets the scale outright instead of multiplying it, so repeated calls do not compound.
void Character::SetCollectorScale(float scale) {
  if (collector) collector->transform().SetLocalScale({scale, scale, scale});
}

void Character::CollectPowerUp(PowerUp& powerUp) {
  // The collector reports a touch on stay as well as on enter, so a power-up that has acted is
  // turned away before the haptic.
  if (powerUp.HasActed()) return;
  if (feedback_) feedback_->OnPickUp();
  powerUp.DoAction(*this);
}

void Character::TakeKey(KeyController& key) {
  // Collect runs first, so a figure without feedback still takes the key; the haptic follows only
  // when Collect returns true.
  if (key.Collect() && feedback_) feedback_->OnPickUp();
}

// ---- blocks -------------------------------------------------------------------------------------------

void Character::Collect(Collectible& collectible) {
  if (IsRagdolled() || collectible.collected || !collectible.CanBeCollected(color)) return;
  if (!collectiblesParent) return;
  if (feedback_) feedback_->OnCollected();
  if (sky::detail::IsBonusLevel()) {
    collectible.SetCollected(color, CharacterColorManager::BONUS);
    if (GemController* gem = collectible.gameObject().GetComponentInChildren<GemController>())
      gem->OnCollect();
  } else {
    collectible.SetCollected(color);
  }
  sky::Transform& block = collectible.transform();
  sky::Tweens::KillTweensOf(block);
  // Joins the stack before its flight ends, so the block counts at once and can be spent while
  // still in the air.
  block.SetParent(&collectiblesParent->transform(), true);
  const int n = GetCollectiblesCount();
  // The count already includes this block, so its slot is n - 1: the third block goes to twice the
  // block height, times its own y scale.
  const sky::Vector3 target{0, CollectibleHeight() * static_cast<float>(n - 1) * block.localScale().y, 0};
  // The landing callback runs 0.2 seconds later, when either object may be gone, so it holds Refs
  // and checks both instead of keeping raw pointers.
  sky::Ref<Character> self = this;
  sky::Ref<Collectible> landed = &collectible;
  sky::Tweens::LocalMove(block, target, COLLECT_MOVE_DURATION).OnComplete([self, landed] {
    Character* character = self.Get();
    Collectible* c = landed.Get();
    sky::ParticleSystem* splash = character != nullptr ? character->splashParticle.Get() : nullptr;
    if (splash == nullptr || c == nullptr) return;
    splash->transform().SetPosition(c->transform().position());
    splash->startColor = character->color;
    splash->Emit(SPLASH_PARTICLES);
  });
  sky::Tweens::LocalRotate(block, sky::Quaternion::Identity(), COLLECT_MOVE_DURATION);
  StartRoutine(collectible.ShowTrail(COLLECT_TRAIL_DURATION));
}

void Character::Craft(CraftPiece& craftPiece) {
  if (IsRagdolled()) return;
  const CraftableBridge* bridge = craftPiece.GetBridge();
  LevelStage* stage = GetCurrentStage();
  // Only bridges of the stage the character stands on can be built; past the last stage there is
  // none, so nothing is.
  if (bridge == nullptr || stage == nullptr || sky::StageOfBridge(*bridge) != stage) return;
  // Tested before the empty stack: a piece already in the character's colour costs no block, and
  // crossing it with nothing left must not report the blocks as finished.
  if (craftPiece.color == color) {
    OnBuildingCapLifted();
    return;
  }
  if (GetCollectiblesCount() == 0) {
    OnCollectiblesFinished();
    return;
  }
  OnBuildingCapLifted();
  if (feedback_) feedback_->OnCrafted();
  const bool bonus = sky::detail::IsBonusLevel();
  if (bonus) {
    craftPiece.SetActive(color, CharacterColorManager::BONUS);
  } else {
    craftPiece.SetActive(color);
  }
  // A count above zero also means collectiblesParent is set, since GetCollectiblesCount gives 0
  // without it.
  sky::Transform* top = collectiblesParent->transform().GetChild(GetCollectiblesCount() - 1);
  // The top block may still be flying to its slot; that move would otherwise go on under the new
  // parent.
  sky::Tweens::KillTweensOf(*top);
  sky::Transform* backup = collectiblesBackupParent ? &collectiblesBackupParent->transform() : &transform();
  // Leaves the stack now, not when its shrinking or restoring is done, so the next piece touched
  // takes the next block and the count below is already one lower.
  top->SetParent(backup, true);
  auto* spent = top->gameObject().GetComponent<Collectible>();
  if (bonus) {
    sky::Tweens::Scale(*top, 0.0f, BONUS_SPEND_DURATION).SetEase(sky::Ease::InBack);
  } else if (spent != nullptr) {
    spent->Restore(stage->gameObject());
  } else {
    top->gameObject().SetActive(false);  // not a block: nothing to send home
  }
  // With one block carried the count is now 0 and the hook gets this piece's height; with two or
  // more it is not called.
  if (GetCollectiblesCount() == 0) OnStackSpentOn(craftPiece.transform().position().y);
}

void Character::ExplodeCollectibles() {
  LevelStage* stage = GetCurrentStage();
  sky::Transform* ground = nullptr;
  if (stage != nullptr)
    ground = stage->collectiblesParent ? &stage->collectiblesParent->transform() : &stage->transform();
  else
    ground = transform().parent();  // past the last stage: the blocks fall where the character stands
  for (sky::Transform* block : sky::detail::StackOf(collectiblesParent)) {
    sky::Tweens::KillTweensOf(*block);
    // Every child leaves the stack, even one without a Collectible or a body; such a child just
    // gets no impulse.
    block->SetParent(ground, true);
    auto* collectible = block->gameObject().GetComponent<Collectible>();
    if (collectible == nullptr) continue;
    collectible->SetPhysicsFree(true);
    sky::Rigidbody* body = collectible->rb.Get();
    if (body == nullptr) continue;
    const sky::Vector3 direction{Utils::CRandom::Range(-EXPLODE_SIDEWAYS, EXPLODE_SIDEWAYS),
                                 Utils::CRandom::Range(EXPLODE_UP_MIN, EXPLODE_UP_MAX),
                                 Utils::CRandom::Range(-EXPLODE_SIDEWAYS, EXPLODE_SIDEWAYS)};
    const float strength = Utils::CRandom::Range(EXPLODE_FORCE_MIN, EXPLODE_FORCE_MAX);
    // Normalizing leaves the random vector only its lean, and strength alone sets the force. The
    // flattest draw, 1 and 1 sideways with 2 up, has length 2.45, so about 0.82 of the strength
    // still points up: at least 4.1 for a strength of 5.
    body->AddForce(direction.Normalized() * strength, sky::ForceMode::Impulse);
    body->AddTorque(sky::detail::RandomInsideUnitSphere() * EXPLODE_TORQUE, sky::ForceMode::Impulse);
  }
}

void Character::AddExtraBlocks(int count, bool animate) {
  LevelPool* pool = LevelPool::instance.Get();
  if (count <= 0 || !collectiblesParent) return;
  if (pool == nullptr) {
    sky::Log::Warning("Character: no level pool; the extra blocks are not given", this);
    return;
  }
  sky::Transform& stack = collectiblesParent->transform();
  const int before = GetCollectiblesCount();
  // Negative means not measured yet: the first block's bounds are taken once and reused for the
  // rest of the call.
  float measuredHeight = -1;
  sky::Sequence grow;
  // Blocks grow one after another, each taking 0.05 seconds plus a 0.02 pause, so ten blocks need
  // about 0.7 seconds.
  if (animate) grow = sky::Tweens::NewSequence();
  for (int i = 0; i < count; ++i) {
    sky::GameObject* object = pool->GetCollectibleBrickReusable(&stack);
    auto* block = object != nullptr ? object->GetComponent<Collectible>() : nullptr;
    if (block == nullptr) {
      sky::Log::Warning(
          "Character: the pool gave no reusable block; extra blocks stop at " + std::to_string(i), this);
      // Blocks added before this point stay on the stack; the character just gets fewer than asked
      // for.
      break;
    }
    block->SetTrailActive(false);
    block->SetSkin();
    block->canNotRestore = true;
    // Carried from the start: not collectable again, not a free body.
    block->SetCollected(block->ownerColor);
    sky::Transform& t = object->transform();
    t.SetParent(&stack, false);
    t.SetLocalRotation(sky::Quaternion::Identity());
    float height = 0;
    if (animate) {
      // Same slot as before + i in the other branch: with 3 carried, the second new block makes
      // the count 5 and gets slot 4. Only the spacing differs, the race's block height here and
      // the measured height plus a gap there.
      height = CollectibleHeight() * static_cast<float>(GetCollectiblesCount() - 1);
    } else {
      if (measuredHeight < 0) measuredHeight = Utils::CMath::GetBounds(*object, false).size().y;
      // Counted from the bottom of the whole stack, so blocks already carried are not overlapped.
      height = (measuredHeight + EXTRA_BLOCK_GAP) * static_cast<float>(before + i);
    }
    // Has to come before the scale is zeroed for growing, because the height is multiplied by the
    // local y scale and every block would otherwise land at 0.
    t.SetLocalPosition({0, height * t.localScale().y, 0});
    if (animate) {
      const sky::Vector3 full = t.localScale();
      t.SetLocalScale(sky::Vector3::Zero());
      grow.Append(sky::Tweens::Scale(t, full, EXTRA_BLOCK_GROW_DURATION));
      grow.AppendInterval(EXTRA_BLOCK_GROW_INTERVAL);
    }
  }
}

}  // namespace sky
