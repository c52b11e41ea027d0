#pragma once
// The character world of the character tests, with helpers for knock-downs: stepping until a ragdoll
// reaches a state, the bones and bodies of a figure, and sounds and haptics on a silent device for the
// tests that listen to them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Framework/Core/AudioManager.h"
#include "Framework/Core/Preferences.h"
#include "Framework/Core/ResourceManager.h"
#include "Framework/Core/SfxManager.h"
#include "Framework/Core/VibrationManager.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Haptics.h"
#include "engine/services/PreferenceStore.h"
#include "game/Characters/RagdollController.h"
#include "tests/game/Characters/CharacterScene.h"
#include "tests/support/TestApp.h"

namespace sky::test {

namespace ragdoll_test {

using characters_test::BLUE;
using characters_test::GREEN;
using characters_test::RED;
using characters_test::STEP;
using State = RagdollController::RagdollState;

class RagdollScene : public characters_test::CharacterScene {
 protected:
  static RagdollController& RagdollOf(Character& character) { return *character.GetRagdollController(); }

  // Steps frames (one physics step each) until `done` holds; the frames it took, or -1 after `limit`.
  int StepUntil(const std::function<bool()>& done, int limit = 600) {
    for (int frame = 0; frame < limit; ++frame) {
      if (done()) return frame;
      engine.Step();
    }
    return done() ? limit : -1;
  }
  int StepUntilState(Character& character, State state, int limit = 600) {
    return StepUntil([&] { return RagdollOf(character).ragdollState == state; }, limit);
  }

  static sky::Transform& Bone(Character& character, sky::HumanBone bone) {
    sky::Transform* t = character.GetAnimator()->GetBoneTransform(bone);
    EXPECT_NE(t, nullptr);
    return *t;
  }

  // The animator plays `state` or is fading into it.
  static bool Plays(Character& character, std::string_view state) {
    sky::Animator& anim = *character.GetAnimator();
    return anim.GetCurrentStateName() == state || anim.GetNextStateName() == state;
  }

  // A standing figure that goes limp on the spot, without being thrown.
  void GoLimp(Character& character) { character.SetRagdolled(true); }
};

// The same world with the authored sound groups on a silent device and the haptics recorder.
class RagdollFeedbackScene : public RagdollScene {
 protected:
  RagdollFeedbackScene() {
    sky::PreferenceStore::Shared().Open((folder.path() / "preferences.json").string());
    engine.AddModule<sky::AudioModule>(sky::AudioSettings{sky::AudioOutput::Silent});
    sky::GameObject* holder = sky::GameObject::Create("Services");
    holder->AddComponent<Preferences>();
    holder->AddComponent<ResourceManager>();  // never run: the managers are initialised here
    sky::GameObject* audio = sky::GameObject::Create("AudioManager");
    audio->AddComponent<AudioManager>();
    sfx = sky::GameObject::Create("SfxManager", &audio->transform())->AddComponent<SfxManager>();
    sfx->coreConfig = sky::AssetRef<SfxManagerConfig>("Configs/SfxManagerConfig");
    sfx->Init();
    EXPECT_TRUE(sfx->AddAuthoredConfig("game")) << log.Dump();
    auto* vibration = sky::GameObject::Create("VibrationManager")->AddComponent<VibrationManager>();
    vibration->config = sky::AssetRef<VibrationConfig>("Configs/VibrationConfig");
    vibration->Init();
    engine.Step();
    sky::Haptics::ClearPlayed();
  }
  ~RagdollFeedbackScene() override { sky::Haptics::ClearPlayed(); }

  // How many of the voices now playing play `clipPath`.
  [[nodiscard]] int Playing(const std::string& clipPath) const {
    const sky::AudioClipPtr wanted = sfx->LoadedClip(clipPath);
    int count = 0;
    for (int index : sfx->busySources)
      if (wanted != nullptr && sfx->sources[static_cast<size_t>(index)]->clip() == wanted) ++count;
    return count;
  }

  static std::vector<sky::HapticEffect> LightPattern() {
    sky::Haptics::ClearPlayed();
    VibrationManager::Light();
    std::vector<sky::HapticEffect> effects = sky::Haptics::Played();
    sky::Haptics::ClearPlayed();
    return effects;
  }

  sky::test::TemporaryFolder folder;
  SfxManager* sfx = nullptr;
};

}  // namespace ragdoll_test

}  // namespace sky::test
