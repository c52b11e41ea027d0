#pragma once
// A small world for the level tests: an engine on a virtual clock of one physics step per frame with physics,
// navigation and tweens, the game's layers and types, the buses, a level pool whose templates are tiny
// stand-ins (a block with a coloured model, bare characters, a dummy, a key) and a colour manager. The
// resource root is tests/game/Level/data, where the level templates live. Helpers build stages in code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/Core/CRandom.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/FrameworkTypes.h"
#include "Framework/Core/MessageManager.h"
#include "Framework/Core/ResourceManager.h"
#include "Framework/Progression/ProgressionTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/LayerNames.h"
#include "engine/data/Registry.h"
#include "engine/nav/NavigationModule.h"
#include "engine/nav/NavigationTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/tween/TweenModule.h"
#include "game/GameTypes.h"
#include "game/Islands/LevelPool.h"
#include "game/Islands/LevelStage.h"
#include "game/Islands/SpawnArea.h"
#include "game/Looks/CharacterColorManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Expect.h"
#include "tests/support/GameData.h"

namespace sky::test {

namespace level_test {

constexpr float PHYSICS_STEP = 0.02f;
constexpr int RANDOM_SEED = 20240611;

inline std::string SourcePath(const std::string& relative) {
  return std::string(SKYSTAIRS_SOURCE_DIR) + "/" + relative;
}

// A block as the blocks code expects it: the Collectible on a kinematic body, the team colour on the
// model's first material.
inline constexpr const char* BRICK_TEMPLATE = R"({
  "name": "Brick", "layer": "Collectible",
  "components": [{"type": "Collectible", "block": "Model", "rb": "."}, {"type": "Rigidbody", "isKinematic": true}],
  "children": [{
    "name": "Model", "layer": "Collectible",
    "components": [
      {"type": "Block", "colorable": {"meshRenderer": "Model", "materialIndex": 0}},
      {"type": "MeshRenderer", "mesh": {"primitive": "Box", "size": [0.6, 0.3, 0.4]},
       "material": {"shader": "Lit", "colors": {"_Color": "#ffffff"}}}
    ]
  }]
})";
inline constexpr const char* KEY_TEMPLATE = R"({"name": "Key", "components": [{"type": "ReusableObject"}]})";
inline constexpr const char* GEM_TEMPLATE = R"({"name": "Gem", "components": [{"type": "ReusableObject"}]})";
inline constexpr const char* POWER_UP_TEMPLATE =
    R"({"name": "PowerUp", "components": [{"type": "ReusableObject"}]})";
inline constexpr const char* DUMMY_TEMPLATE = R"({"name": "Dummy", "components": [{"type": "Dummy"}]})";
inline constexpr const char* PLAYER_TEMPLATE = R"({
  "name": "Player", "layer": "Character",
  "components": [{"type": "PlayerCharacter"}, {"type": "CharacterController", "radius": 0.4, "height": 1.7,
                  "center": [0, 0.85, 0], "stepOffset": 0.3}]
})";
inline constexpr const char* NON_PLAYER_TEMPLATE = R"({
  "name": "NonPlayer", "layer": "Character",
  "components": [{"type": "NonPlayerCharacter"}, {"type": "NavMeshAgent"}]
})";

class LevelFixture : public sky::test::EngineFixture {
 protected:
  LevelFixture() : sky::test::EngineFixture(PHYSICS_STEP) {
    EXPECT_TRUE(sky::test::PrepareGameData()) << log.Dump();
    sky::Resources::SetRoot(SourcePath("tests/game/Level/data"));
    engine.AddModule<sky::NavigationModule>();
    engine.AddModule<sky::PhysicsModule>();
    engine.AddModule<sky::TweenModule>();
    Utils::CRandom::Seed(RANDOM_SEED);

    managers = sky::GameObject::Create("Managers");
    managers->AddComponent<EventManager>();
    managers->AddComponent<MessageManager>();
    managers->AddComponent<ResourceManager>();
    pool = managers->AddComponent<LevelPool>();
    pool->pooledTemplates.resize(LevelPool::TEMPLATE_COUNT);
    SetPoolTemplate(LevelPool::COLLECTIBLE_BRICK, BRICK_TEMPLATE, "Test/Brick");
    SetPoolTemplate(LevelPool::KEY, KEY_TEMPLATE, "Test/Key");
    SetPoolTemplate(LevelPool::DUMMY, DUMMY_TEMPLATE, "Test/Dummy");
    SetPoolTemplate(LevelPool::PLAYER, PLAYER_TEMPLATE, "Test/Player");
    SetPoolTemplate(LevelPool::NON_PLAYER, NON_PLAYER_TEMPLATE, "Test/NonPlayer");
    colors = managers->AddComponent<CharacterColorManager>();
    colors->OnInit();
  }

  void SetPoolTemplate(LevelPool::Index index, const char* text, const char* path) {
    auto loaded = sky::Resources::LoadFromText(text, path);
    ASSERT_NE(loaded, nullptr) << log.Dump();
    pool->pooledTemplates[static_cast<size_t>(index)].objectTemplate = sky::TemplateRef(loaded);
  }

  sky::GameObject* Child(const std::string& name, sky::Transform* parent, sky::Vector3 position) {
    sky::GameObject* object = sky::GameObject::Create(name, parent);
    object->transform().SetPosition(position);
    return object;
  }

  // A ground box whose top is at y = top, covering x in [minX, maxX] and z in [minZ, maxZ].
  sky::GameObject* Ground(sky::Transform* parent, float minX, float maxX, float minZ, float maxZ,
                          float top = 0) {
    sky::GameObject* ground = Child("Ground", parent, {(minX + maxX) / 2, top - 0.5f, (minZ + maxZ) / 2});
    ground->SetLayer(sky::PhysicsLayers::NameToLayer("Ground"));
    ground->AddComponent<sky::BoxCollider>()->SetSize({maxX - minX, 1, maxZ - minZ});
    return ground;
  }

  // A stage with a SpawnArea whose markers span x in [minX, maxX], z in [minZ, maxZ] at y = 0.15; no ground.
  LevelStage* Stage(int inputs, float minX, float maxX, float minZ, float maxZ) {
    sky::GameObject* stage = sky::GameObject::Create("Stage" + std::to_string(stageCount_++));
    auto* component = stage->AddComponent<LevelStage>();
    component->inputCraftablesCount = inputs;
    sky::GameObject* area = Child("SpawnArea", &stage->transform(), {});
    area->AddComponent<SpawnArea>();
    sky::GameObject* points = Child("Points", &area->transform(), {});
    Child("Min", &points->transform(), {minX, 0.15f, minZ});
    Child("MaxX", &points->transform(), {maxX, 0.15f, minZ});
    Child("MaxZ", &points->transform(), {minX, 0.15f, maxZ});
    return component;
  }

  [[nodiscard]] int Count(sky::LogLevel level, const std::string& exact) const {
    return sky::test::CountLog(log, level, exact);
  }
  sky::GameObject* managers = nullptr;
  LevelPool* pool = nullptr;
  CharacterColorManager* colors = nullptr;

 private:
  int stageCount_ = 0;
};

}  // namespace level_test

}  // namespace sky::test
