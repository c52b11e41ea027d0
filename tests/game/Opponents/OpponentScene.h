#pragma once
// A small walkable world for the opponent tests, on the character world's engine with navigation: the event
// bus; the level registry (listening, so the end of a race runs as in the game) and a game state without its
// life cycle. Stages are solid ground boxes under one navigation surface that bakes ground and bridge pieces,
// as the level templates do; bridges are built from the real piece template with a gate trigger at the top;
// opponents, the player and blocks are the real templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/FrameworkTypes.h"
#include "Framework/Progression/ProgressionTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/LayerNames.h"
#include "engine/data/Registry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshLink.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavigationTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/Blocks/Collectible.h"
#include "game/Bridges/CraftPiece.h"
#include "game/Bridges/CraftableBridge.h"
#include "game/Bridges/Ladder.h"
#include "game/Characters/NonPlayerCharacter.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Flow/GameManager.h"
#include "game/GameTypes.h"
#include "game/Islands/LevelStage.h"
#include "game/Islands/Podium.h"
#include "game/Level/LevelGenerator.h"
#include "tests/support/CharacterWorld.h"
#include "tests/support/GameArranger.h"

namespace sky::test {

namespace opponents_test {

constexpr int RANDOM_SEED = 777001;
using sky::test::BLUE;
using sky::test::GREEN;
using sky::test::PURPLE;
using sky::test::RED;
using sky::test::RISE;
using sky::test::RUN;
using sky::test::STEP;
using sky::test::YELLOW;

struct RaisedEvents {
  std::vector<Events::Progression::Fail> fails;
  int wins = 0;
};

class OpponentScene : public sky::test::CharacterWorld {
 protected:
  OpponentScene() : CharacterWorld(Navigation::ON, RANDOM_SEED) {
    sky::GameObject* bus = sky::GameObject::Create("Bus");
    bus->AddComponent<EventManager>();
    // The game state without its life cycle: tests set it.
    sky::GameObject* state = sky::GameObject::Create("State");
    state->SetActive(false);
    game = state->AddComponent<GameManager>();
    GameManager::instance = game;
    sky::test::GameArranger::SetState(*game, GameManager::State::PLAYING);
    // The registry listens, so that the end of a race runs as in the game.
    level = sky::GameObject::Create("Level");
    generator = level->AddComponent<LevelGenerator>();
    generator->Race().level = level;

    listener = sky::GameObject::Create("Listener");
    EventManager::Listen<Events::Progression::Fail>(
        listener, [this](const Events::Progression::Fail& e) { raised.fails.push_back(e); });
    EventManager::Listen<Events::Progression::Win>(listener, [this] { ++raised.wins; });

    map = sky::GameObject::Create("Map", &level->transform());
    surface = map->AddComponent<sky::NavMeshSurface>();
    surface->layerMask = sky::LayerMask::GetMask({"Ground", "BridgePiece"});
    engine.Step();  // the registry starts listening
  }
  // A stage at `position` whose ground (top at the stage's y) spans x in [-halfWidth, halfWidth] and z in
  // [minZ, maxZ] around it, registered as the next stage of the level.
  LevelStage* MakeStage(sky::Vector3 position, int inputs, float halfWidth, float minZ, float maxZ) {
    sky::GameObject* object =
        sky::GameObject::Create("Stage" + std::to_string(generator->Race().stages.size()), &map->transform());
    object->transform().SetPosition(position);
    auto* stage = object->AddComponent<LevelStage>();
    stage->inputCraftablesCount = inputs;
    stage->collectiblesParent = sky::GameObject::Create("Collectibles", &object->transform());
    sky::GameObject* ground = sky::GameObject::Create("Ground", &object->transform());
    ground->SetLayer(sky::PhysicsLayers::NameToLayer("Ground"));
    ground->transform().SetLocalPosition({0, -0.5f, (minZ + maxZ) / 2});
    ground->AddComponent<sky::BoxCollider>()->SetSize({2 * halfWidth, 1, maxZ - minZ});
    generator->Race().stages.emplace_back(stage);
    return stage;
  }

  // A staircase of `pieceCount` real pieces under `stage`, its foot at `foot` (world), climbing along +z,
  // with "Start", "End" and the gate trigger on its root at the top, as the level tool builds them.
  CraftableBridge* MakeBridge(LevelStage& stage, sky::Vector3 foot, int pieceCount) {
    sky::GameObject* root = BridgeRoot(stage, foot);
    sky::GameObject* piecesParent = sky::GameObject::Create("Pieces", &root->transform());
    AddStairPieces(piecesParent->transform(), pieceCount);
    const sky::Vector3 top{0, RISE * static_cast<float>(pieceCount), RUN * static_cast<float>(pieceCount)};
    return FinishBridge(*root, *piecesParent, top, top + sky::Vector3{0, 1, 0.25f});
  }

  // The upper stage a staircase from `foot` with `pieceCount` pieces leads to: its ground starts where the
  // last piece ends, level with its top.
  LevelStage* MakeStageAbove(sky::Vector3 foot, int pieceCount, int inputs, float halfWidth, float depth) {
    const sky::Vector3 top =
        foot + sky::Vector3{0, RISE * static_cast<float>(pieceCount), RUN * static_cast<float>(pieceCount)};
    return MakeStage({0, top.y, top.z}, inputs, halfWidth, 0, depth);
  }

  // A ladder bridge up a wall from `foot` to `height`: rungs (real pieces) standing one above the other in
  // front of the wall, the link up the ladder from its foot to the landing at its top ("startLink") and the
  // link from there on to the upper stage ("endLink"). The upper ground starts LADDER_WALL_Z in front of the
  // foot; the gate trigger waits at the top.
  static constexpr float LADDER_WALL_Z = 0.3f;
  static constexpr float LADDER_TOP_Z = 0.8f;
  static constexpr float RUNG_Z = 0.5f;
  static constexpr float RUNG_GAP = 0.5f;
  static constexpr float FIRST_RUNG_Y = 0.9f;
  CraftableBridge* MakeLadderBridge(LevelStage& stage, sky::Vector3 foot, float height, int rungs) {
    sky::GameObject* root = BridgeRoot(stage, foot);
    root->AddComponent<Ladder>();
    sky::GameObject* piecesParent = sky::GameObject::Create("Pieces", &root->transform());
    for (int j = 0; j < rungs; ++j) {
      sky::GameObject* rung = sky::Resources::Instantiate("Bridges/Piece", &piecesParent->transform());
      EXPECT_NE(rung, nullptr) << log.Dump();
      rung->transform().SetLocalPosition({0, FIRST_RUNG_Y + RUNG_GAP * static_cast<float>(j), RUNG_Z});
    }
    const sky::Vector3 top{0, height, LADDER_TOP_Z};
    sky::GameObject* up = sky::GameObject::Create("LadderLink", &root->transform());
    auto* climb = up->AddComponent<sky::NavMeshLink>();
    climb->startPoint = {0, 0, 0};
    climb->endPoint = top;
    sky::GameObject* on = sky::GameObject::Create("EndLink", &root->transform());
    auto* over = on->AddComponent<sky::NavMeshLink>();
    over->startPoint = top;
    over->endPoint = top + sky::Vector3{0, 0, 1.5f};
    CraftableBridge* bridge =
        FinishBridge(*root, *piecesParent, top + sky::Vector3{0, 0, 1.0f}, top + sky::Vector3{0, 1, 0.4f});
    bridge->startLink = climb;
    bridge->endLink = over;
    return bridge;
  }

  // The podium after the last stage: three places and a confetti effect, switched off until it is played.
  Podium* MakePodium(sky::Vector3 at) {
    sky::GameObject* object = sky::GameObject::Create("Podium", &map->transform());
    object->transform().SetPosition(at);
    auto* podium = object->AddComponent<Podium>();
    for (int i = 0; i < 3; ++i) {
      sky::GameObject* place = sky::GameObject::Create("Place" + std::to_string(i), &object->transform());
      place->transform().SetLocalPosition(
          {2.5f * static_cast<float>(i) - 2.5f, 1.0f - 0.3f * static_cast<float>(i), 0});
      podium->ranks.emplace_back(place);
    }
    sky::GameObject* confetti = sky::GameObject::Create("Confetti", &object->transform());
    podium->confettiParticles.emplace_back(confetti->AddComponent<sky::ParticleSystem>());
    confetti->SetActive(false);
    return podium;
  }

  void Bake() { ASSERT_TRUE(surface->BuildNavMesh()) << log.Dump(); }

  NonPlayerCharacter* SpawnOpponent(sky::Vector3 feet, const sky::Color& color) {
    sky::GameObject* object = sky::Resources::Instantiate(sky::TemplateRef("Characters/NonPlayer"), feet,
                                                          sky::Quaternion::Identity());
    EXPECT_NE(object, nullptr) << log.Dump();
    object->transform().SetParent(&level->transform(), true);
    auto* opponent = object->GetComponent<NonPlayerCharacter>();
    generator->Race().nonPlayers.emplace_back(opponent);
    engine.Step();  // Start: the agent waits switched off
    opponent->SetColor(color);
    return opponent;
  }

  PlayerCharacter* SpawnPlayer(sky::Vector3 feet, const sky::Color& color = RED) {
    sky::GameObject* object =
        sky::Resources::Instantiate(sky::TemplateRef("Characters/Player"), feet, sky::Quaternion::Identity());
    EXPECT_NE(object, nullptr) << log.Dump();
    object->transform().SetParent(&level->transform(), true);
    auto* player = object->GetComponent<PlayerCharacter>();
    generator->Race().player = player;
    engine.Step();
    player->SetColor(color);
    return player;
  }

  // A real block shown in `color` on `stage`.
  Collectible* LayOutBlock(LevelStage& stage, sky::Vector3 at, const sky::Color& color) {
    sky::GameObject* object =
        sky::Resources::Instantiate("Blocks/CollectibleBrick", &stage.collectiblesParent->transform());
    EXPECT_NE(object, nullptr) << log.Dump();
    object->transform().SetPosition(at);
    auto* block = object->GetComponent<Collectible>();
    block->Init(stage.gameObject(), stage.collectiblesParent.Get());
    block->Show(color);
    return block;
  }

  // Starts the opponent at once, as its start delay running out would.
  void StartNow(NonPlayerCharacter& opponent) {
    opponent.startDelay = 0;
    engine.Step();
    ASSERT_TRUE(opponent.started);
  }

  GameManager* game = nullptr;
  LevelGenerator* generator = nullptr;
  sky::GameObject* level = nullptr;
  sky::GameObject* map = nullptr;
  sky::NavMeshSurface* surface = nullptr;
  sky::GameObject* listener = nullptr;
  RaisedEvents raised;

 private:
  sky::GameObject* BridgeRoot(LevelStage& stage, sky::Vector3 foot) {
    sky::GameObject* root =
        sky::GameObject::Create("Bridge" + std::to_string(bridgeCount_++), &stage.transform());
    root->SetLayer(sky::PhysicsLayers::NameToLayer("Trigger"));
    root->transform().SetPosition(foot);
    return root;
  }

  // "Start", "End" (at `end`, local) and the gate trigger (centred at `gate`, local) on the root.
  CraftableBridge* FinishBridge(sky::GameObject& root, sky::GameObject& piecesParent, sky::Vector3 end,
                                sky::Vector3 gate) {
    sky::GameObject* start = sky::GameObject::Create("Start", &root.transform());
    start->transform().SetLocalPosition({0, 0, -1});
    sky::GameObject* endMarker = sky::GameObject::Create("End", &root.transform());
    endMarker->transform().SetLocalPosition(end);
    auto* bridge = root.AddComponent<CraftableBridge>();
    bridge->piecesParent = &piecesParent;
    bridge->start = start;
    bridge->end = endMarker;
    auto* trigger = root.AddComponent<sky::BoxCollider>();
    trigger->SetIsTrigger(true);
    trigger->SetCenter(gate);
    trigger->SetSize({2, 2, 0.5f});
    engine.Step();  // Start: the bridge gathers its pieces
    bridge->MakeCraftPiecesInvisible();
    if (LevelStage* owner = sky::StageOfBridge(*bridge)) owner->bridges.emplace_back(bridge);
    return bridge;
  }

  int bridgeCount_ = 0;
};

}  // namespace opponents_test

}  // namespace sky::test
