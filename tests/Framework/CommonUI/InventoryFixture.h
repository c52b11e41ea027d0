/*
 * Sets up a running engine with the managers that the inventory depends on, then builds the
 * counters and the flying effects under one canvas. Construction goes from storage and type
 * registration through the managers to the templates, since each stage uses the one before it. The
 * counters are left unstarted so that a test can set totals or flags first and then call
 * StartCounters. Time moves only when a test steps the engine, one fixed frame at a time, and the
 * voice helpers read the sound manager's list of busy sources.
 */
#pragma once
// The inventory as the HUD builds it: the real "UI/Inventory" and "UI/InventoryEffects" templates under a
// canvas, the gem manager with a save folder of its own, and the sound manager on a silent device with the
// default and chest-room sounds, so a test can read which sound the newest voice plays and at what pitch.
#include <gtest/gtest.h>

#include <string>

#include "Framework/CommonUI/CommonUiTypes.h"
#include "Framework/CommonUI/GemGroup.h"
#include "Framework/CommonUI/InventoryEffectsManager.h"
#include "Framework/CommonUI/KeyGroup.h"
#include "Framework/Core/AudioManager.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/FrameworkTypes.h"
#include "Framework/Core/GameSaveManager.h"
#include "Framework/Core/MessageManager.h"
#include "Framework/Core/Preferences.h"
#include "Framework/Core/ResourceManager.h"
#include "Framework/Core/SfxManager.h"
#include "Framework/Progression/GemManager.h"
#include "Framework/Progression/LevelManager.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/services/Files.h"
#include "engine/services/PreferenceStore.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/TestApp.h"

namespace sky::test {

// The virtual clock and the helpers that turn seconds into frames share this value; if they
// differed, each duration in the tests would be wrong.
constexpr float INVENTORY_FRAME = 1.0f / 60.0f;

class InventoryFixture : public ::testing::Test {
 protected:
  // The save folder and the preferences file are set first, so that managers created later read
  // and write in the temporary folder and not in the player's data.
  InventoryFixture() {
    sky::Files::SetPersistentDataPath(folder.path().string());
    // The resource root is shared by the whole process, so the old one is kept for the destructor
    // to put back.
    previousRoot = sky::Resources::Root();
    sky::Resources::SetRoot(std::string(SKYSTAIRS_SOURCE_DIR) + "/assets");
    sky::PreferenceStore::Shared().Open((folder.path() / "preferences.json").string());
    engine.UseVirtualClock(INVENTORY_FRAME);
    // Types have to be registered before the templates are instantiated, because a template refers
    // to its components by type.
    sky::ui::RegisterUiTypes();
    RegisterFrameworkCoreTypes();
    RegisterCommonUiTypes();
    engine.AddModule<sky::TweenModule>();
    engine.AddModule<sky::AudioModule>(sky::AudioSettings{sky::AudioOutput::Silent});

    sky::GameObject* managers = sky::GameObject::Create("Managers");
    managers->AddComponent<EventManager>();
    managers->AddComponent<MessageManager>();
    // A loading queue that is never run: each manager's Init is called here.
    managers->AddComponent<ResourceManager>();
    saves = managers->AddComponent<Internal::GameSaveManager>();
    sky::GameObject::Create("Preferences")->AddComponent<Preferences>();

    sky::GameObject* audio = sky::GameObject::Create("AudioManager");
    audio->AddComponent<AudioManager>();
    sfx = sky::GameObject::Create("SfxManager", &audio->transform())->AddComponent<SfxManager>();
    // The config must be assigned before Init, which is called by hand here.
    sfx->coreConfig = sky::AssetRef<SfxManagerConfig>("Configs/SfxManagerConfig");
    sfx->Init();
    (void)sfx->AddAuthoredConfig("chest-room");

    // Initialised after the save manager and the preferences exist, so its stored state comes from
    // the empty temporary folder.
    gemManager = sky::GameObject::Create("GemManager")->AddComponent<GemManager>();
    gemManager->Init();
    levels = sky::GameObject::Create("LevelManager")->AddComponent<LevelManager>();

    canvas = sky::GameObject::Create("Canvas");
    canvas->AddComponent<sky::ui::CanvasScaler>();
    canvas->AddComponent<sky::ui::Canvas>();
    sky::GameObject* inventory = sky::Resources::Instantiate("UI/Inventory", &canvas->transform());
    sky::GameObject* effectsObject = sky::Resources::Instantiate("UI/InventoryEffects", &canvas->transform());
    // The fatal assertions of the test library cannot be used in a constructor, so the failure is
    // recorded and the rest skipped. The counter and effect pointers then stay null, which is why
    // tests check them before use.
    if (inventory == nullptr || effectsObject == nullptr) {
      ADD_FAILURE() << "the inventory templates did not build";
      return;
    }
    // The argument true includes inactive objects in the search, so a counter that starts hidden
    // is found too.
    gems = inventory->GetComponentInChildren<GemGroup>(true);
    keys = inventory->GetComponentInChildren<KeyGroup>(true);
    effects = effectsObject->GetComponent<InventoryEffectsManager>();
    engine.Step();
  }
  // Pending saves are drained while the engine and the temporary folder still exist; the members
  // are destroyed only after this body ends.
  ~InventoryFixture() override {
    saves->Drain();
    sky::Resources::SetRoot(previousRoot);
  }

  // The counters as a level starts them: initialised, then shown.
  void StartCounters() {
    ASSERT_NE(gems, nullptr);
    ASSERT_NE(keys, nullptr);
    gems->Init();
    gems->Show();
    keys->Init();
    keys->Show();
    engine.Step();
  }

  // Rounds to the nearest frame, so that a quotient just under a whole number does not lose one:
  // 0.05 s gives 3 frames. Less than half a frame steps nothing.
  void StepSeconds(float seconds) {
    for (int frame = 0; frame < int(seconds / INVENTORY_FRAME + 0.5f); ++frame)
      engine.Step();
  }

  // Tests the condition before each frame, so nothing is stepped if it already holds, and once
  // more at the end, so that a condition met by the last frame counts. Returns false when the time
  // runs out.
  template <class Done>
  bool StepUntil(Done&& done, float seconds) {
    for (int frame = 0; frame < int(seconds / INVENTORY_FRAME) && !done(); ++frame)
      engine.Step();
    return done();
  }

  [[nodiscard]] std::string GemText() const { return gems && gems->text() ? gems->text()->text : ""; }
  // std::stoi throws on text that does not start with a number, so this needs a counter that is
  // already showing its total.
  [[nodiscard]] int GemNumber() const { return std::stoi(GemText()); }

  // The sound the newest voice was given, by clip, and its pitch.
  [[nodiscard]] bool NewestVoicePlays(const std::string& clipPath) const {
    // The newest voice is the last entry of the busy list. With no voice busy the answer is false,
    // so a sound that has already ended does not count as playing.
    if (sfx->busySources.empty()) return false;
    const auto& source = sfx->sources[size_t(sfx->busySources.back())];
    return source && source->clip() == sfx->LoadedClip(clipPath);
  }
  [[nodiscard]] float NewestVoicePitch() const {
    // Zero stands for no voice and is far from the pitches near 1 that the tests expect, so a
    // missing sound fails the comparison.
    if (sfx->busySources.empty()) return 0;
    const auto& source = sfx->sources[size_t(sfx->busySources.back())];
    return source ? source->pitch() : 0;
  }
  // For a sound that may no longer be the newest because another one started after it.
  [[nodiscard]] bool AnyVoicePlays(const std::string& clipPath) const {
    for (int index : sfx->busySources)
      if (sfx->sources[size_t(index)]->clip() == sfx->LoadedClip(clipPath)) return true;
    return false;
  }

  // The order of the members matters because they are destroyed in reverse: the engine goes first,
  // while its log messages are still captured and its files still have their folder.
  sky::test::TemporaryFolder folder;
  sky::CaptureLogSink log;
  sky::ScopedLogSink logScope{log};
  sky::Engine engine;
  std::string previousRoot;
  Internal::GameSaveManager* saves = nullptr;
  SfxManager* sfx = nullptr;
  GemManager* gemManager = nullptr;
  LevelManager* levels = nullptr;
  sky::GameObject* canvas = nullptr;
  GemGroup* gems = nullptr;
  KeyGroup* keys = nullptr;
  InventoryEffectsManager* effects = nullptr;
};

}  // namespace sky::test
