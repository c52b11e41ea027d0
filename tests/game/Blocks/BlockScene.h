#pragma once
// A small level for block tests: an engine on a virtual clock of one physics step per frame, the physics and
// tween modules, the game's layers and assets, the event bus, and stages whose blocks come from the real
// block template.
#include <gtest/gtest.h>

#include <string>

#include "Framework/Core/EventManager.h"
#include "Framework/Core/FrameworkTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRequirement.h"
#include "engine/data/Resources.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/tween/TweenModule.h"
#include "game/Blocks/Block.h"
#include "game/Blocks/Collectible.h"
#include "game/Islands/LevelStage.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameData.h"

namespace sky::test {

namespace blocks_test {

constexpr float STEP = 0.02f;
inline const sky::Color RED{0.9f, 0.1f, 0.1f, 1};
inline const sky::Color BLUE{0.1f, 0.2f, 0.9f, 1};
inline const sky::Color GREEN{0.1f, 0.8f, 0.2f, 1};

class BlockScene : public sky::test::EngineFixture {
 protected:
  BlockScene() : sky::test::EngineFixture(STEP) {
    EXPECT_TRUE(sky::test::PrepareGameData());
    sky::Resources::SetRoot(std::string(SKYSTAIRS_SOURCE_DIR) + "/assets");
    engine.AddModule<sky::PhysicsModule>();
    engine.AddModule<sky::TweenModule>();
    sky::GameObject::Create("Managers")->AddComponent<EventManager>();
  }

  LevelStage* MakeStage(const std::string& name, sky::Vector3 position) {
    sky::GameObject* object = sky::GameObject::Create(name);
    object->transform().SetPosition(position);
    auto* stage = object->AddComponent<LevelStage>();
    stage->collectiblesParent = sky::GameObject::Create("Collectibles", &object->transform());
    return stage;
  }

  // A block laid out on `stage` at `position` (hidden until shown).
  Collectible* LayOut(LevelStage& stage, sky::Vector3 position) {
    sky::GameObject* object =
        sky::Resources::Instantiate("Blocks/CollectibleBrick", &stage.collectiblesParent->transform());
    EXPECT_NE(object, nullptr) << log.Dump();
    object->transform().SetPosition(position);
    auto* block = object->GetComponent<Collectible>();
    block->Init(stage.gameObject(), stage.collectiblesParent.Get());
    return block;
  }

  Collectible* Shown(LevelStage& stage, sky::Vector3 position, const sky::Color& color) {
    Collectible* block = LayOut(stage, position);
    block->Show(color);
    // Runs two frames past the growth, so the caller gets a block at full size. Tests of the
    // growing phase call LayOut and Show themselves.
    Seconds(Collectible::SHOW_DURATION + 2 * STEP);
    return block;
  }

  // Rounds to the nearest whole frame: 0.4 s / 0.02 + 0.5 truncates to 20 even when the float
  // division lands slightly under 20. Less than half a frame runs nothing.
  void Seconds(float seconds) {
    for (int frames = static_cast<int>(seconds / STEP + 0.5f); frames > 0; --frames)
      engine.Step();
  }

  // Returned by reference so that tests can compare addresses and tell one shared material from
  // two equal ones.
  static sky::Material& DrawnMaterial(const Collectible& block) {
    return *block.block->colorable.meshRenderer->sharedMaterials().at(0);
  }
  static sky::Color DrawnColor(const Collectible& block) { return DrawnMaterial(block).color(); }
};

}  // namespace blocks_test

}  // namespace sky::test
