#pragma once
// The engine under the small character worlds of the game's tests: a virtual clock of one physics step per
// frame with input, UI, physics, tweens and animation (and, for worlds whose opponents walk, navigation,
// which moves agents before the physics step so triggers see them where they are); the game's layers and
// types; the real assets; a 576 × 1280 screen and a seeded random generator. The scenes built on it add
// their own stages, bridges and characters.
#include <gtest/gtest.h>

#include <string>

#include "Framework/Core/CRandom.h"
#include "engine/anim/AnimationModule.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/nav/NavigationModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/platform/Screen.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/UiModule.h"
#include "game/Bridges/CraftPiece.h"
#include "game/Characters/Character.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameData.h"

namespace sky::test {

constexpr float STEP = 0.02f;
// A bridge piece (assets/Bridges/Piece.json): a step RISE high and RUN deep.
constexpr float RISE = 0.25f;
constexpr float RUN = 0.5f;
inline const Color RED{0.9f, 0.1f, 0.1f, 1};
inline const Color BLUE{0.1f, 0.2f, 0.9f, 1};
inline const Color GREEN{0.1f, 0.8f, 0.2f, 1};
inline const Color YELLOW{0.95f, 0.85f, 0.1f, 1};
inline const Color PURPLE{0.6f, 0.1f, 0.8f, 1};

inline std::string SourcePath(const std::string& relative) {
  return std::string(SKYSTAIRS_SOURCE_DIR) + "/" + relative;
}

class CharacterWorld : public sky::test::EngineFixture {
 protected:
  enum class Navigation { OFF, ON };

  CharacterWorld(Navigation navigation, int randomSeed) : sky::test::EngineFixture(STEP) {
    EXPECT_TRUE(PrepareGameData()) << log.Dump();
    CraftPiece::ResetSharedMaterials();
    Screen::SetSize(576, 1280);
    Resources::SetRoot(SourcePath("assets"));
    input = engine.AddModule<InputModule>();
    engine.AddModule<ui::UiModule>();
    if (navigation == Navigation::ON) engine.AddModule<NavigationModule>();
    engine.AddModule<PhysicsModule>();
    engine.AddModule<TweenModule>();
    engine.AddModule<AnimationModule>();
    Utils::CRandom::Seed(randomSeed);
  }
  ~CharacterWorld() override {
    CraftPiece::ResetSharedMaterials();
    Screen::State() = ScreenState{};
  }

  // `count` real bridge pieces under `parent`, a staircase climbing along +z from its origin.
  void AddStairPieces(Transform& parent, int count) {
    for (int j = 0; j < count; ++j) {
      GameObject* piece = Resources::Instantiate("Bridges/Piece", &parent);
      EXPECT_NE(piece, nullptr) << log.Dump();
      if (piece != nullptr)
        piece->transform().SetLocalPosition({0, RISE * static_cast<float>(j), RUN * static_cast<float>(j)});
    }
  }

  // Plain blocks on the character's back: enough for what is counted and spent.
  static void GiveBlocks(Character& character, int count) {
    for (int i = 0; i < count; ++i)
      GameObject::Create("Carried" + std::to_string(i), &character.collectiblesParent->transform());
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      engine.Step();
  }
  void Seconds(float seconds) { Frames(static_cast<int>(seconds / STEP + 0.5f)); }

  // Steps until `done` holds, at most `seconds`; whether it held.
  template <class Done>
  bool RunUntil(Done done, float seconds) {
    const int frames = static_cast<int>(seconds / STEP + 0.5f);
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      engine.Step();
    }
    return done();
  }
  InputModule* input = nullptr;
};

}  // namespace sky::test
