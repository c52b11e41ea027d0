#pragma once
// The character tests' small world (virtual clock, physics, tweens, animation, the real player template,
// stages) with the game held before play, so that nobody falls or walks unless a test moves it: props are
// driven by where the player is put. Props come from their own templates in assets/Props.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/data/Registry.h"
#include "engine/tween/TweenTypes.h"
#include "tests/game/Characters/CharacterScene.h"

namespace sky::test {

namespace props_test {

using characters_test::STEP;

class PropScene : public characters_test::CharacterScene {
 protected:
  PropScene() {
    sky::RegisterTweenTypes();
    sky::test::GameArranger::SetState(*game, GameManager::State::READY_TO_PLAY);
  }

  // An instance of the prop template `path` standing at `at`, after its first frame.
  template <class T>
  T* MakeProp(const std::string& path, sky::Vector3 at, sky::Transform* parent = nullptr) {
    sky::GameObject* object =
        sky::Resources::Instantiate(sky::TemplateRef(path), at, sky::Quaternion::Identity(), parent);
    EXPECT_NE(object, nullptr) << log.Dump();
    if (object == nullptr) return nullptr;
    engine.Step();
    T* prop = object->GetComponent<T>();
    EXPECT_NE(prop, nullptr) << path;
    return prop;
  }

  // Puts the player somewhere at once, as a teleport; the next physics step sees it there.
  void Put(PlayerCharacter& player, sky::Vector3 feet, int frames = 2) {
    player.transform().SetPosition(feet);
    Frames(frames);
  }
};

}  // namespace props_test

}  // namespace sky::test
