/*
 * Hands out the objects a level is built from, one getter per kind. A getter picks its Index and
 * goes through either Fresh, which instantiates a new copy, or Pooled, which takes a reusable
 * object from the ObjectPool base; both find the template through TemplateOf. Callers reach the
 * pool through the static instance, which Awake sets, and have to expect null, since a missing
 * template is logged and not fatal.
 */
#include "game/Islands/LevelPool.h"

#include <string>

#include "Framework/Core/Singleton.h"
#include "Framework/Progression/LevelManager.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"

namespace sky {

sky::Ref<LevelPool> LevelPool::instance;

SKY_COMPONENT(LevelPool, "LevelPool") {
  fields.Inherit<ObjectPool>();
}

namespace {

const char* KindName(LevelPool::Index index) {
  switch (index) {
    case LevelPool::GEM:
      return "gem";
    case LevelPool::KEY:
      return "key";
    case LevelPool::PLAYER:
      return "player character";
    case LevelPool::NON_PLAYER:
      return "opponent character";
    case LevelPool::COLLECTIBLE_BRICK:
      return "collectible block";
    case LevelPool::BONUS_COLLECTIBLE_BRICK:
      return "bonus collectible block";
    case LevelPool::ISLAND:
      return "island";
    case LevelPool::BUILDING:
      return "building";
    case LevelPool::DUMMY:
      return "dummy";
    case LevelPool::POWER_UP:
      return "power-up";
    case LevelPool::TEMPLATE_COUNT:
      break;
  }
  return "unknown kind";
}

// Without a LevelManager the level counts as an ordinary one, so GetCollectibleBrick falls back to
// the plain block.
bool BonusLevelActive() {
  LevelManager* levels = LevelManager::instance.Get();
  return levels != nullptr && levels->IsBonusLevel();
}

}  // namespace

void LevelPool::Awake() {
  Singleton::SetInstance(this, instance);
}

sky::GameObject* LevelPool::GetGem(sky::Transform* parent) {
  return Pooled(GEM, parent);
}
sky::GameObject* LevelPool::GetKey(sky::Transform* parent) {
  return Pooled(KEY, parent);
}
sky::GameObject* LevelPool::GetPlayer(sky::Transform* parent) {
  return Fresh(PLAYER, parent);
}
sky::GameObject* LevelPool::GetNonPlayer(sky::Transform* parent) {
  return Fresh(NON_PLAYER, parent);
}

// Bonus-level blocks carry a gem; they are a kind of their own.
sky::GameObject* LevelPool::GetCollectibleBrick(sky::Transform* parent) {
  return Fresh(BonusLevelActive() ? BONUS_COLLECTIBLE_BRICK : COLLECTIBLE_BRICK, parent);
}
// Stays with the plain block even in a bonus level, unlike GetCollectibleBrick, and draws on the
// pool instead of making a new copy.
sky::GameObject* LevelPool::GetCollectibleBrickReusable(sky::Transform* parent) {
  return Pooled(COLLECTIBLE_BRICK, parent);
}
sky::GameObject* LevelPool::GetIsland(sky::Transform* parent) {
  return Fresh(ISLAND, parent);
}
sky::GameObject* LevelPool::GetBuilding(sky::Transform* parent) {
  return Fresh(BUILDING, parent);
}
sky::GameObject* LevelPool::GetDummy(sky::Transform* parent) {
  return Fresh(DUMMY, parent);
}
sky::GameObject* LevelPool::GetPowerUp(sky::Transform* parent) {
  return Pooled(POWER_UP, parent);
}

// The configured template of a kind; null (logged) when the scene left it out.
const sky::TemplateRef* LevelPool::TemplateOf(Index index) {
  const PooledTemplate* entry = GetPooledTemplate(index);
  // A list entry can exist and still have no template set, so both cases are caught here. For KEY
  // the message reads "no template for the key (index 1)", which names the entry to fill in.
  if (entry == nullptr || entry->objectTemplate.IsEmpty()) {
    sky::Log::Error(std::string("LevelPool: no template for the ") + KindName(index) + " (index " +
                        std::to_string(static_cast<int>(index)) + ")",
                    this);
    return nullptr;
  }
  return &entry->objectTemplate;
}

sky::GameObject* LevelPool::Fresh(Index index, sky::Transform* parent) {
  const sky::TemplateRef* objectTemplate = TemplateOf(index);
  // Instantiate logs its own error (naming the file) when the template cannot be built.
  return objectTemplate != nullptr ? sky::Resources::Instantiate(*objectTemplate, parent) : nullptr;
}

sky::GameObject* LevelPool::Pooled(Index index, sky::Transform* parent) {
  const sky::TemplateRef* objectTemplate = TemplateOf(index);
  // The pool deals in ReusableObject components while callers get the GameObject carrying one.
  // Having no template and getting no object both end as null, so object is dereferenced only when
  // it exists.
  ReusableObject* object = objectTemplate != nullptr ? GetObject(*objectTemplate, parent) : nullptr;
  return object != nullptr ? &object->gameObject() : nullptr;
}

}  // namespace sky
