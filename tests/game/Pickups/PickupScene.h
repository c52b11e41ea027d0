#pragma once
// The character world with what pick-ups need around it: a level pool that hands out the real extra-block,
// power-up and key templates, and helpers that put a power-up or a key where a figure touches it.
#include <string>

#include "engine/core/Time.h"
#include "engine/data/Resources.h"
#include "game/Islands/LevelPool.h"
#include "game/Pickups/KeyController.h"
#include "game/Pickups/PowerUp.h"
#include "tests/game/Characters/CharacterScene.h"

namespace sky::test {

namespace pickups_test {

using sky::test::BLUE;
using sky::test::RED;

class PickupScene : public characters_test::CharacterScene {
 protected:
  PickupScene() {
    sky::GameObject* pools = sky::GameObject::Create("Pools");
    pools->SetActive(false);
    pool = pools->AddComponent<LevelPool>();
    pool->pooledTemplates.resize(LevelPool::TEMPLATE_COUNT);
    pool->pooledTemplates[LevelPool::COLLECTIBLE_BRICK].objectTemplate =
        sky::TemplateRef("Blocks/CollectibleBrickReusable");
    pool->pooledTemplates[LevelPool::POWER_UP].objectTemplate = sky::TemplateRef("Pickups/PowerUp");
    pool->pooledTemplates[LevelPool::KEY].objectTemplate = sky::TemplateRef("Pickups/Key");
    LevelPool::instance = pool;
  }
  ~PickupScene() override { sky::Time::SetTimeScale(1); }

  // A power-up of `kind` from the pool, floating where a figure standing at `feet` touches it.
  PowerUp* PlacePowerUp(sky::Vector3 feet, PowerUp::Kind kind, int bonus = PowerUp::BONUS_STEP) {
    sky::GameObject* object = pool->GetPowerUp(&stage0->transform());
    EXPECT_NE(object, nullptr) << log.Dump();
    object->transform().SetPosition(feet + sky::Vector3(0, 1, 0));
    auto* powerUp = object->GetComponent<PowerUp>();
    powerUp->randomKind = false;
    powerUp->SetKind(kind, bonus);
    powerUp->Init();
    return powerUp;
  }

  static float CollectorScale(const Character& character) {
    return character.collector->transform().localScale().x;
  }

  LevelPool* pool = nullptr;
};

}  // namespace pickups_test

}  // namespace sky::test
