/*
 * Runs a block through its cycle: laid out at zero scale, grown into view, collected, then spent
 * or dropped. Init records the home position, scale and stage, so it has to come before Show,
 * which grows the block to that scale. Three colours are kept apart: ownerColor decides who may
 * collect, initialColor is the one the block comes home in, and drawnColor_ is what gets repainted
 * when the model is swapped. Spending shrinks the block, and FinishRestore then sends it home or
 * uses it up. Blocks with isForSkin set show the current skins in a stack instead.
 */
#include "game/Blocks/Collectible.h"

#include <algorithm>

#include "Framework/Core/CMath.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Progression/LevelManager.h"
#include "Framework/Skins/SkinTemplateColor.h"
#include "Framework/Skins/SkinsManager.h"
#include "Framework/Skins/UnlockableSkin.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/Blocks/Block.h"
#include "game/Events/GameEvents.h"
#include "game/Looks/CharacterColorManager.h"
#include "game/Looks/SkinsMaterialManager.h"

namespace sky {

SKY_COMPONENT(Collectible, "Collectible") {
  fields.Add("block", &Collectible::block)
      .Add("rb", &Collectible::rb)
      .Add("dontCheckColor", &Collectible::dontCheckColor)
      .Add("isForSkin", &Collectible::isForSkin);
}

namespace {

// In the block's own units, like the height it is added to; SetBlocksForSkin scales both together.
constexpr float SKIN_STACK_GAP = 0.05f;

UnlockableSkin* CurrentSkin(const char* type) {
  SkinsManager* skins = SkinsManager::instance.Get();
  return skins != nullptr ? skins->GetCurrentSkin(type) : nullptr;
}

// Without a level sequence (previews, tools) a level counts as a common one.
bool IsBonusLevel() {
  LevelManager* levels = LevelManager::instance.Get();
  return levels != nullptr && levels->IsBonusLevel();
}

void SetColliderEnabled(const sky::Ref<sky::Collider>& collider, bool enabled) {
  if (sky::Collider* c = collider.Get()) c->SetEnabled(enabled);
}

// Changes the alpha alone, so a fade keeps the collector's colour that SetCollected gave the
// trail.
void SetTrailAlpha(sky::TrailRenderer& trail, float alpha) {
  trail.SetStartColor(trail.startColor().WithAlpha(alpha));
  trail.SetEndColor(trail.endColor().WithAlpha(alpha));
}

}  // namespace

// ---- life cycle ---------------------------------------------------------------------------------------

void Collectible::Awake() {
  EventManager::Listen<Events::Skins::SkinChanged>(
      this, [this](const Events::Skins::SkinChanged& e) { OnSkinChanged(e.type, e.skin); });
  EventManager::Listen<Events::Progression::Start>(this, [this] {
    // Blocks placed by the level template were never laid out; they still need their trails.
    if (!initialized) GatherTrails();
  });
}

void Collectible::Start() {
  if (!initialized) GatherTrails();
  if (isForSkin) {
    // The skin model has to be in place first: the next call measures its height and switches off
    // its colliders.
    SetSkin();
    SetBlocksForSkin();
  }
}

void Collectible::Update() {
  // A block knocked off the level would otherwise keep falling; the object is only deactivated,
  // not destroyed.
  if (transform().position().y < DEACTIVATE_Y) gameObject().SetActive(false);
}

void Collectible::OnDestroy() {
  scaleTween.Kill();
  restoreTween.Kill();
  for (sky::Tween& fade : trailTweeners)
    fade.Kill();
}

// ---- laying out and showing ---------------------------------------------------------------------------

void Collectible::Init(sky::GameObject& homeStage, sky::GameObject* ground) {
  // Comes before GatherTrails and the collider change below, so that both work on the final model.
  // Bonus levels keep the model of the template.
  if (!IsBonusLevel()) ReplaceModel(CurrentSkin("block"));
  initialized = true;
  initialPosition = transform().position();
  // Must be read before the scale is zeroed on the next line, since Show and FinishRestore both
  // grow the block back to it.
  initialScale = transform().localScale();
  transform().SetLocalScale(sky::Vector3::Zero());
  fallen = false;
  stage = &homeStage;
  homeGround = ground;
  if (block) SetColliderEnabled(block->physicsCollider, false);
  GatherTrails();
  // Init may run again on the same block. Two listeners would swap its colours twice for one
  // event, and the second swap would undo the first.
  if (!listensToColorChange_) {
    listensToColorChange_ = true;
    EventManager::Listen<sky::Events::Game::PlayerColorChange>(
        this, [this](const sky::Events::Game::PlayerColorChange& e) {
          OnPlayerColorChanged(e.oldColor, e.newColor);
        });
  }
}

void Collectible::Show(const sky::Color& color) {
  Show(color, color);
}

void Collectible::Show(const sky::Color& color, const sky::Color& overrideColor) {
  // Only the first showing fixes the home colour, and it takes the owner's colour, not the
  // override. Later calls change the current colour alone.
  if (!colorInit) {
    colorInit = true;
    initialColor = color;
  }
  SetColor(color, overrideColor);
  scaleTween.Kill();
  scaleTween = sky::Tweens::Scale(transform(), initialScale, SHOW_DURATION);
}

// ---- colour -------------------------------------------------------------------------------------------

void Collectible::SetColor(const sky::Color& color) {
  SetColor(color, color);
}

void Collectible::SetColor(const sky::Color& color, const sky::Color& overrideColor) {
  // Ownership follows the first colour and painting the second, so a block may look different from
  // the team that can collect it.
  ownerColor = color;
  ApplyMaterial(overrideColor);
}

void Collectible::ApplyMaterial(const sky::Color& drawColor) {
  // Remembered before the early returns, so that a block without a model or renderer is painted in
  // this colour once ReplaceModel gives it one.
  drawnColor_ = drawColor;
  colored_ = true;
  if (!block) return;
  sky::MeshRenderer* renderer = block->colorable.meshRenderer.Get();
  if (renderer == nullptr) return;
  if (block->colorable.materialIndex < 0) {
    sky::Log::Warning("Collectible: the block's colorable material index is negative", this);
    return;
  }
  // The material is chosen by skin as well as colour, so skinId has to be up to date before this
  // runs.
  renderer->SetSharedMaterial(block->colorable.materialIndex,
                              SkinsMaterialManager::MaterialFor(skinId, drawColor));
}

void Collectible::OnPlayerColorChanged(const sky::Color& oldColor, const sky::Color& newColor) {
  // The player took the colour of an opponent: the two teams swap their blocks. The home colour swaps with
  // them, or a block spent later would come home in the other team's colour.
  sky::Color swapped;
  // If the player goes from blue to red, a red block turns blue and a blue one red; a block of any
  // third colour is left alone.
  if (ownerColor == newColor) {
    swapped = oldColor;
  } else if (ownerColor == oldColor) {
    swapped = newColor;
  } else {
    return;
  }
  // Has to come before SetColor, which overwrites the ownerColor compared here.
  if (colorInit && initialColor == ownerColor) initialColor = swapped;
  // A block drawn in an override colour (bonus levels) keeps being drawn in it.
  bool overridden = colored_ && drawnColor_ != ownerColor;
  SetColor(swapped, overridden ? drawnColor_ : swapped);
}

// ---- collecting ---------------------------------------------------------------------------------------

bool Collectible::CanBeCollected(const sky::Color& color) const {
  // A fallen block is open to everyone until someone takes it. The collected flag guards only that
  // case: a block in the asker's own colour passes whatever the flag says.
  return (fallen && !collected) || ownerColor == color || dontCheckColor;
}

void Collectible::SetCollected(const sky::Color& color) {
  SetCollected(color, color);
}

void Collectible::SetCollected(const sky::Color& color, const sky::Color& overrideColor) {
  // The restore first: finishing it starts the grow back, which then finishes too.
  restoreTween.Complete();
  scaleTween.Complete();
  // Follows the two completions because FinishRestore switches the trigger on and clears the
  // collected flag, which would undo what is set from here on.
  if (block) SetColliderEnabled(block->trigger, false);
  fallen = false;
  SetPhysicsFree(false);
  if (ownerColor != color) SetColor(overrideColor);
  collected = true;
  for (const sky::Ref<sky::TrailRenderer>& trail : trailRenderers) {
    if (sky::TrailRenderer* t = trail.Get()) {
      t->SetStartColor(overrideColor);
      t->SetEndColor(overrideColor);
    }
  }
}

void Collectible::SetFallen() {
  // The body is not touched here; letting it move is the separate job of SetPhysicsFree.
  if (block) {
    SetColliderEnabled(block->physicsCollider, true);
    SetColliderEnabled(block->trigger, true);
  }
  fallen = true;
  // Makes grey the owner colour too, but leaves initialColor alone, so a dropped block that is
  // later spent at home grows back in its home colour.
  SetColor(CharacterColorManager::GRAY);
  collected = false;
}

void Collectible::SetPhysicsFree(bool free) {
  if (sky::Rigidbody* body = rb.Get()) body->SetIsKinematic(!free);
  // A free body needs its solid shape to land anywhere; a carried or resting block has none.
  if (block) SetColliderEnabled(block->physicsCollider, free);
}

// ---- trails -------------------------------------------------------------------------------------------

void Collectible::GatherTrails() {
  // Killed before the handles are dropped, or an old fade would go on changing a trail that
  // nothing here could stop any more.
  for (sky::Tween& fade : trailTweeners)
    fade.Kill();
  trailTweeners.clear();
  trailRenderers.clear();
  for (sky::TrailRenderer* trail : gameObject().GetComponentsInChildren<sky::TrailRenderer>(true))
    trailRenderers.emplace_back(trail);
  // Index i in both lists belongs to the same trail; FadeTrail and ShowTrail rely on the sizes
  // matching.
  trailTweeners.resize(trailRenderers.size());
}

void Collectible::SetTrailActive(bool active) {
  for (const sky::Ref<sky::TrailRenderer>& trail : trailRenderers) {
    sky::TrailRenderer* t = trail.Get();
    if (t == nullptr) continue;
    // Drops the points left from the last time it was on, which would otherwise draw a streak from
    // the old place to the new one.
    if (active && !t->enabled()) t->Clear();
    t->SetEnabled(active);
  }
}

sky::Routine Collectible::ShowTrail(float duration) {
  // The block can be destroyed during the wait, so the routine checks this reference before it
  // touches a member again.
  sky::Ref<Collectible> self = this;
  trailTweeners.resize(trailRenderers.size());
  for (size_t i = 0; i < trailRenderers.size(); ++i) {
    // A fade still running from an earlier pick-up would switch the trail off under us.
    trailTweeners[i].Kill();
    sky::TrailRenderer* t = trailRenderers[i].Get();
    if (t == nullptr) continue;
    // An earlier fade may have left the trail partly or wholly transparent.
    SetTrailAlpha(*t, 1);
    if (!t->enabled()) t->Clear();
    t->SetEnabled(true);
  }
  co_await sky::WaitSeconds(duration);
  if (!self) co_return;
  for (size_t i = 0; i < trailRenderers.size(); ++i)
    FadeTrail(i);
}

void Collectible::FadeTrail(size_t index) {
  if (index >= trailRenderers.size() || index >= trailTweeners.size()) return;
  sky::TrailRenderer* t = trailRenderers[index].Get();
  if (t == nullptr) return;
  trailTweeners[index].Kill();
  sky::Ref<sky::TrailRenderer> trail = t;
  // Alpha falls evenly from 1 to 0 over 0.5 seconds, so it is 0.5 after a quarter of a second. The
  // handlers hold a reference, not a pointer, because the trail can go away with its model.
  trailTweeners[index] = sky::Tweens::Value(t, 1, 0, TRAIL_FADE_DURATION,
                                            [trail](float alpha) {
                                              if (sky::TrailRenderer* r = trail.Get())
                                                SetTrailAlpha(*r, alpha);
                                            })
                             .SetEase(sky::Ease::Linear)
                             .OnKill([trail] {
                               if (sky::TrailRenderer* r = trail.Get()) r->SetEnabled(false);
                             });
}

// ---- spending -----------------------------------------------------------------------------------------

void Collectible::Restore(sky::GameObject& spentOn) {
  // Such a block is used up on the spot: no shrinking, no way home, just parked under the stage it
  // was spent on.
  if (canNotRestore) {
    transform().SetParent(&spentOn.transform(), true);
    gameObject().SetActive(false);
    return;
  }
  for (sky::Tween& fade : trailTweeners)
    fade.Complete();
  SetTrailActive(false);
  restoreTween.Kill();
  sky::Ref<Collectible> self = this;
  sky::Ref<sky::GameObject> spentStage = &spentOn;
  // Both objects are held by reference because either may be gone when the shrink ends;
  // FinishRestore accepts a null stage.
  restoreTween = sky::Tweens::Scale(transform(), 0.0f, RESTORE_SHRINK_DURATION)
                     .SetEase(sky::Ease::InBack)
                     .OnComplete([self, spentStage] {
                       if (Collectible* c = self.Get()) c->FinishRestore(spentStage.Get());
                     });
}

void Collectible::FinishRestore(sky::GameObject* spentOn) {
  if (block) SetColliderEnabled(block->physicsCollider, false);
  sky::GameObject* home = stage.Get();
  // Only a block spent on its own, still existing stage goes home. If the stage it was spent on is
  // gone, it is deactivated under its present parent.
  if (home == nullptr || home != spentOn) {
    // Carried to another stage: used up there.
    if (spentOn != nullptr) transform().SetParent(&spentOn->transform(), true);
    gameObject().SetActive(false);
    return;
  }
  if (sky::Rigidbody* body = rb.Get()) body->SetIsKinematic(true);
  // The same choice as in Init: without a ground object the block lies on the stage itself.
  sky::Transform* homeParent = homeGround ? &homeGround->transform() : &home->transform();
  transform().SetParent(homeParent, true);
  // Position and scale are set after the change of parent, so that the move cannot alter them. The
  // position was recorded in world space, and the rotation is reset, not restored.
  transform().SetPositionAndRotation(initialPosition, sky::Quaternion::Identity());
  transform().SetLocalScale(sky::Vector3::Zero());
  scaleTween.Kill();
  // With the shrink of 0.05 seconds before it, the block is back at full size 0.3 seconds after
  // being spent.
  scaleTween = sky::Tweens::Scale(transform(), initialScale, SHOW_DURATION);
  fallen = false;
  SetColor(initialColor);
  // The block can be taken again while it is still growing; SetCollected then completes the growth
  // first.
  if (block) SetColliderEnabled(block->trigger, true);
  collected = false;
}

// ---- skins --------------------------------------------------------------------------------------------

void Collectible::ReplaceModel(const UnlockableSkin* blockSkin) {
  // The old model is touched only after every check has passed: a skin without a template, a
  // failed instantiation or a model without a Block leaves the current one in use.
  if (blockSkin == nullptr || !blockSkin->GetTemplate()) return;
  Block* old = block.Get();
  sky::GameObject* model = sky::Resources::Instantiate(blockSkin->GetTemplate(), &transform());
  if (model == nullptr) {
    sky::Log::Warning("Collectible: block skin \"" + blockSkin->GetId() + "\" could not be instantiated",
                      this);
    return;
  }
  Block* replacement = model->GetComponentInChildren<Block>(true);
  if (replacement == nullptr) {
    sky::Log::Warning("Collectible: block skin \"" + blockSkin->GetId() + "\" has no Block", this);
    sky::GameObject::Destroy(model);
    return;
  }
  model->SetName("Model");
  skinId = blockSkin->GetId();
  if (old != nullptr) {
    // The old Block must sit on a child object, since its whole object is destroyed below. Copying
    // its local pose fits when that child hangs directly under this one, as the new model does.
    sky::Transform& from = old->transform();
    model->transform().SetLocalPosition(from.localPosition());
    model->transform().SetLocalRotation(from.localRotation());
    model->transform().SetLocalScale(from.localScale());
    // The new model takes over the state of the colliders it replaces.
    SetColliderEnabled(replacement->trigger, !old->trigger || old->trigger->enabled());
    // Where the old model lacks a collider, the trigger starts on and the solid shape off, as for
    // a block at rest.
    SetColliderEnabled(replacement->physicsCollider, old->physicsCollider && old->physicsCollider->enabled());
    // Out of the world at once; the object itself goes at the end of the frame.
    old->gameObject().SetActive(false);
    sky::GameObject::Destroy(&old->gameObject());
  }
  block = replacement;
  if (colored_) ApplyMaterial(drawnColor_);
}

void Collectible::OnSkinChanged(const std::string& type, const UnlockableSkin* skin) {
  if (type == "block") {
    if (skin == nullptr) return;
    // Game blocks of bonus levels keep their own model, as they do when laid out.
    if (!isForSkin && initialized && IsBonusLevel()) return;
    skinId = skin->GetId();
    ReplaceModel(skin);
    // Recoloured in its current colour, through the new skin's material.
    if (colored_) ApplyMaterial(drawnColor_);
    // The new model brings its own colliders and perhaps another height, so the block is disabled
    // for contact and stacked again.
    if (isForSkin) SetBlocksForSkin();
  } else if (type == "color") {
    // Blocks in play ignore the colour skin here; their colours change through PlayerColorChange.
    if (isForSkin && skin != nullptr) SetColor(SkinTemplateColor(*skin));
  }
}

void Collectible::SetSkin() {
  // Only stored for now, as SetColor paints it once the model is in place. Without a colour skin
  // the block keeps the colour it has.
  if (UnlockableSkin* colorSkin = CurrentSkin("color")) ownerColor = SkinTemplateColor(*colorSkin);
  ReplaceModel(CurrentSkin("block"));
  SetColor(ownerColor);
}

void Collectible::SetBlocksForSkin() {
  for (sky::Collider* collider : gameObject().GetComponentsInChildren<sky::Collider>(true))
    collider->SetEnabled(false);
  // Stacked on its siblings: index × (the block's own height + a gap), in the parent's units.
  float height = 0;
  float worldScaleY = transform().lossyScale().y;
  // A zero scale cannot be divided by; the height then stays 0 and only the gap separates the
  // blocks.
  if (worldScaleY != 0) {
    const sky::GameObject& model = block ? block->gameObject() : gameObject();
    height = Utils::CMath::GetBounds(model, true).size().y / worldScaleY;
  }
  sky::Vector3 local = transform().localPosition();
  // A model 0.4 high in the world at world scale 2 has a height of 0.2; with local scale 2,
  // sibling 3 sits at (0.2 + 0.05) × 3 × 2 = 1.5, and sibling 0 at 0.
  local.y = (height + SKIN_STACK_GAP) * static_cast<float>(transform().GetSiblingIndex()) *
            transform().localScale().y;
  transform().SetLocalPosition(local);
}

}  // namespace sky
