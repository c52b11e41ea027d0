#pragma once
// A stage with bridges built from the real piece and gate templates, on an engine with the physics and tween
// modules and a virtual clock of one physics step per frame, plus a stand-in for the player: a
// PlayerCharacter on an inactive object (so nothing of it runs) with a stack of blocks, registered as the
// level's player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/Core/EventManager.h"
#include "Framework/Core/FrameworkTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRequirement.h"
#include "engine/data/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/tween/TweenModule.h"
#include "game/Bridges/CraftPiece.h"
#include "game/Bridges/CraftableBridge.h"
#include "game/Bridges/Ladder.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Flow/GameManager.h"
#include "game/Islands/LevelStage.h"
#include "game/Level/LevelGenerator.h"
#include "tests/support/CharacterArranger.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameArranger.h"
#include "tests/support/GameData.h"

namespace sky::test {

namespace bridges_test {

constexpr float STEP = 0.02f;
constexpr float RISE = 0.25f;
constexpr float RUN = 0.5f;
inline const sky::Color RED{0.9f, 0.1f, 0.1f, 1};
inline const sky::Color BLUE{0.1f, 0.2f, 0.9f, 1};

class BridgeScene : public sky::test::EngineFixture {
 protected:
  BridgeScene() : sky::test::EngineFixture(STEP) {
    CraftPiece::ResetSharedMaterials();
    EXPECT_TRUE(sky::test::PrepareGameData());
    sky::Resources::SetRoot(std::string(SKYSTAIRS_SOURCE_DIR) + "/assets");
    engine.AddModule<sky::PhysicsModule>();
    engine.AddModule<sky::TweenModule>();
    sky::GameObject* managers = sky::GameObject::Create("Managers");
    managers->AddComponent<EventManager>();
    // The level's registry and state, without their life cycles.
    managers->SetActive(false);
    LevelGenerator::instance = managers->AddComponent<LevelGenerator>();
    GameManager::instance = managers->AddComponent<GameManager>();
    sky::test::GameArranger::SetState(*GameManager::instance, GameManager::State::PLAYING);
    stage = MakeStage("Stage0", {0, 0, 0});
  }
  ~BridgeScene() override { CraftPiece::ResetSharedMaterials(); }

  LevelStage* MakeStage(const std::string& name, sky::Vector3 position) {
    sky::GameObject* object = sky::GameObject::Create(name);
    object->transform().SetPosition(position);
    auto* made = object->AddComponent<LevelStage>();
    made->collectiblesParent = sky::GameObject::Create("Collectibles", &object->transform());
    return made;
  }

  // A bridge as the level tool builds it: its foot at `foot`, climbing along +z, the gate at the top.
  CraftableBridge* MakeBridge(sky::Vector3 foot, int pieceCount = 10, bool ladder = false) {
    sky::GameObject* root =
        sky::GameObject::Create("Bridge" + std::to_string(bridgeCount++), &stage->transform());
    root->SetLayer(13);
    root->transform().SetPosition(foot);
    sky::GameObject* piecesParent = sky::GameObject::Create("Pieces", &root->transform());
    for (int j = 0; j < pieceCount; ++j) {
      sky::GameObject* piece = sky::Resources::Instantiate("Bridges/Piece", &piecesParent->transform());
      EXPECT_NE(piece, nullptr) << log.Dump();
      piece->transform().SetLocalPosition({0, RISE * static_cast<float>(j), RUN * static_cast<float>(j)});
    }
    const sky::Vector3 top{0, RISE * static_cast<float>(pieceCount), RUN * static_cast<float>(pieceCount)};
    sky::GameObject* start = sky::GameObject::Create("Start", &root->transform());
    start->transform().SetLocalPosition({0, 0, -0.5f});
    sky::GameObject* end = sky::GameObject::Create("End", &root->transform());
    end->transform().SetLocalPosition(top + sky::Vector3{0, 0, 0.5f});
    sky::GameObject* gate = sky::Resources::Instantiate("Bridges/Gate", &root->transform());
    EXPECT_NE(gate, nullptr) << log.Dump();
    gate->transform().SetLocalPosition(top);

    auto* gateTrigger = root->AddComponent<sky::BoxCollider>();
    gateTrigger->SetIsTrigger(true);
    gateTrigger->SetCenter(top + sky::Vector3{0, 1, 0});
    gateTrigger->SetSize({2, 2, 0.3f});
    if (ladder) root->AddComponent<Ladder>();
    auto* bridge = root->AddComponent<CraftableBridge>();
    bridge->piecesParent = piecesParent;
    bridge->start = start;
    bridge->end = end;
    bridge->endGateDoorLeft = &gate->transform().Find("DoorLeft")->gameObject();
    bridge->endGateDoorRight = &gate->transform().Find("DoorRight")->gameObject();
    for (const char* painted : {"PostLeft", "PostRight", "TopBar"})
      bridge->coloredMeshes.emplace_back(
          gate->transform().Find(painted)->gameObject().GetComponent<sky::MeshRenderer>());
    engine.Step();  // Start: pieces, painted materials
    return bridge;
  }

  // The player stand-in, `blocks` blocks on its back, standing at `feet`.
  PlayerCharacter* MakePlayer(sky::Vector3 feet, const sky::Color& color, int blocks) {
    sky::GameObject* object = sky::GameObject::Create("Player");
    object->SetActive(false);
    object->SetLayer(8);
    object->transform().SetPosition(feet);
    auto* player = object->AddComponent<PlayerCharacter>();
    sky::test::CharacterArranger::SetColor(*player, color);
    player->craftLayer = sky::LayerMask::Only(10);
    sky::GameObject* stack = sky::GameObject::Create("Collectibles", &object->transform());
    player->collectiblesParent = stack;
    for (int i = 0; i < blocks; ++i)
      sky::GameObject::Create("Block" + std::to_string(i), &stack->transform());
    LevelGenerator::instance->Race().player = player;
    return player;
  }
  static void SetBlocks(PlayerCharacter& player, int blocks) {
    sky::GameObject& stack = *player.collectiblesParent;
    while (stack.transform().childCount() > blocks)
      stack.transform().GetChild(0)->SetParent(nullptr);
    while (stack.transform().childCount() < blocks)
      sky::GameObject::Create("Block", &stack.transform());
  }
  // Standing on top of piece j, half-way along it (a controller's skin above the step).
  static sky::Vector3 OnPiece(const CraftableBridge& bridge, int j) {
    return bridge.pieces[static_cast<size_t>(j)]->transform().TransformPoint({0, RISE + 0.05f, RUN / 2});
  }

  // Which pieces have their wall up, as a string of '#' (wall) and '.' (open), foot first.
  static std::string Walls(const CraftableBridge& bridge) {
    std::string walls;
    for (const sky::Ref<CraftPiece>& piece : bridge.pieces)
      walls += piece->blocker->enabled() ? '#' : '.';
    return walls;
  }
  static sky::Material& Drawn(const CraftPiece& piece) {
    return *piece.meshRenderer->sharedMaterials().at(0);
  }

  void Seconds(float seconds) {
    for (int frames = static_cast<int>(seconds / STEP + 0.5f); frames > 0; --frames)
      engine.Step();
  }
  LevelStage* stage = nullptr;
  int bridgeCount = 0;
};

}  // namespace bridges_test

}  // namespace sky::test
