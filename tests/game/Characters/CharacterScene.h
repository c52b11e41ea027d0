#pragma once
// A small world for the character tests, on the character world's engine (no navigation): the event bus;
// the level registry and game state without their life cycles; and a first stage with solid ground and
// spawn places. The player and opponents are the real character templates, so their figures, animator and
// trigger volumes are the ones the game uses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/FrameworkTypes.h"
#include "Framework/Progression/ProgressionTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/data/LayerNames.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/Bridges/CraftPiece.h"
#include "game/Bridges/CraftableBridge.h"
#include "game/Bridges/Ladder.h"
#include "game/Characters/NonPlayerCharacter.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Events/GameEvents.h"
#include "game/Flow/GameManager.h"
#include "game/GameTypes.h"
#include "game/Islands/LevelStage.h"
#include "game/Level/LevelGenerator.h"
#include "tests/support/CharacterWorld.h"
#include "tests/support/GameArranger.h"

namespace sky::test {

namespace characters_test {

constexpr int RANDOM_SEED = 424242;
using sky::test::BLUE;
using sky::test::GREEN;
using sky::test::RED;
using sky::test::RISE;
using sky::test::RUN;
using sky::test::SourcePath;
using sky::test::STEP;

// The events a test wants to see, in the order they were raised.
struct RaisedEvents {
  std::vector<Events::Progression::Fail> fails;
  std::vector<Events::Progression::Win> wins;
  int playerStarts = 0;
  std::vector<sky::Events::Game::PlayerColorChange> colorChanges;
};

class CharacterScene : public sky::test::CharacterWorld {
 protected:
  CharacterScene() : CharacterWorld(Navigation::OFF, RANDOM_SEED) {
    script = std::make_unique<sky::ScriptedInput>(*input);

    sky::GameObject* bus = sky::GameObject::Create("Bus");
    bus->AddComponent<EventManager>();
    // The level's registry and state, without their life cycles.
    sky::GameObject* managers = sky::GameObject::Create("Managers");
    managers->SetActive(false);
    generator = managers->AddComponent<LevelGenerator>();
    LevelGenerator::instance = generator;
    game = managers->AddComponent<GameManager>();
    GameManager::instance = game;
    sky::test::GameArranger::SetState(*game, GameManager::State::PLAYING);

    listener = sky::GameObject::Create("Listener");
    EventManager::Listen<Events::Progression::Fail>(
        listener, [this](const Events::Progression::Fail& e) { raised.fails.push_back(e); });
    EventManager::Listen<Events::Progression::Win>(
        listener, [this](const Events::Progression::Win& e) { raised.wins.push_back(e); });
    EventManager::Listen<sky::Events::Game::PlayerStart>(listener, [this] { ++raised.playerStarts; });
    EventManager::Listen<sky::Events::Game::PlayerColorChange>(
        listener,
        [this](const sky::Events::Game::PlayerColorChange& e) { raised.colorChanges.push_back(e); });

    stage0 = MakeStage("Stage0", {0, 0, 0}, 2, {{-2, 0.15f, -4}, {2, 0.15f, -4}});
  }
  // A stage standing at `position` on a ground of 60 × 60 whose top is the stage's y, with spawn places at
  // `spawns` (none: no "SpawnPlaces" child at all), registered as the next stage of the level.
  LevelStage* MakeStage(const std::string& name, sky::Vector3 position, int inputs,
                        const std::vector<sky::Vector3>& spawns) {
    sky::GameObject* object = sky::GameObject::Create(name);
    object->transform().SetPosition(position);
    auto* stage = object->AddComponent<LevelStage>();
    stage->inputCraftablesCount = inputs;
    stage->collectiblesParent = sky::GameObject::Create("Collectibles", &object->transform());
    sky::GameObject* ground = sky::GameObject::Create("Ground", &object->transform());
    ground->SetLayer(sky::PhysicsLayers::NameToLayer("Ground"));
    ground->transform().SetLocalPosition({0, -0.5f, 0});
    ground->AddComponent<sky::BoxCollider>()->SetSize({60, 1, 60});
    if (!spawns.empty()) {
      sky::GameObject* places = sky::GameObject::Create("SpawnPlaces", &object->transform());
      for (size_t i = 0; i < spawns.size(); ++i) {
        sky::GameObject* place = sky::GameObject::Create("Place" + std::to_string(i), &places->transform());
        place->transform().SetPosition(spawns[i]);
      }
    }
    generator->Race().stages.emplace_back(stage);
    return stage;
  }

  // A bridge of `pieceCount` real pieces under `stage`, its foot at `foot`, climbing along +z, with "Start",
  // "End" (just past the top) and, when asked, a Ladder.
  CraftableBridge* MakeBridge(LevelStage& stage, sky::Vector3 foot, int pieceCount, bool ladder = false) {
    sky::GameObject* root =
        sky::GameObject::Create("Bridge" + std::to_string(bridgeCount++), &stage.transform());
    root->SetLayer(sky::PhysicsLayers::NameToLayer("Trigger"));
    root->transform().SetPosition(foot);
    sky::GameObject* piecesParent = sky::GameObject::Create("Pieces", &root->transform());
    AddStairPieces(piecesParent->transform(), pieceCount);
    const sky::Vector3 top{0, RISE * static_cast<float>(pieceCount), RUN * static_cast<float>(pieceCount)};
    sky::GameObject* start = sky::GameObject::Create("Start", &root->transform());
    start->transform().SetLocalPosition({0, 0, -0.5f});
    sky::GameObject* end = sky::GameObject::Create("End", &root->transform());
    end->transform().SetLocalPosition(top + sky::Vector3{0, 0, 0.5f});
    if (ladder) root->AddComponent<Ladder>();
    auto* bridge = root->AddComponent<CraftableBridge>();
    bridge->piecesParent = piecesParent;
    bridge->start = start;
    bridge->end = end;
    engine.Step();  // Start: the bridge gathers its pieces
    return bridge;
  }

  // The real player template standing at `feet`, coloured `color`, registered as the level's player.
  PlayerCharacter* SpawnPlayer(sky::Vector3 feet, const sky::Color& color = RED) {
    sky::GameObject* object =
        sky::Resources::Instantiate(sky::TemplateRef("Characters/Player"), feet, sky::Quaternion::Identity());
    EXPECT_NE(object, nullptr) << log.Dump();
    auto* player = object->GetComponent<PlayerCharacter>();
    generator->Race().player = player;
    engine.Step();  // Start takes the colour skin's colour; the test's colour comes after it
    player->SetColor(color);
    return player;
  }

  NonPlayerCharacter* SpawnOpponent(sky::Vector3 feet, const sky::Color& color = BLUE) {
    sky::GameObject* object = sky::Resources::Instantiate(sky::TemplateRef("Characters/NonPlayer"), feet,
                                                          sky::Quaternion::Identity());
    EXPECT_NE(object, nullptr) << log.Dump();
    auto* opponent = object->GetComponent<NonPlayerCharacter>();
    generator->Race().nonPlayers.emplace_back(opponent);
    engine.Step();
    opponent->SetColor(color);
    return opponent;
  }

  void TouchDown(sky::Vector2 at, int finger = 0) {
    script->TouchDown(at, finger);
    engine.Step();
  }
  void TouchMove(sky::Vector2 to, int finger = 0) {
    script->TouchMove(to, finger);
    engine.Step();
  }
  void TouchUp(sky::Vector2 at, int finger = 0) {
    script->TouchUp(at, finger);
    engine.Step();
  }

  std::unique_ptr<sky::ScriptedInput> script;
  LevelGenerator* generator = nullptr;
  GameManager* game = nullptr;
  sky::GameObject* listener = nullptr;
  RaisedEvents raised;
  LevelStage* stage0 = nullptr;
  int bridgeCount = 0;
};

}  // namespace characters_test

}  // namespace sky::test
