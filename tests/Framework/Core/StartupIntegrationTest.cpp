/*
 * Boots the whole app on a test host and steps it frame by frame, from the loading queue to the
 * running game scene. The fixture hands each test a start-up scene whose frames have not been
 * stepped yet, so listeners registered at the top of a test are in place before the events arrive.
 * The queue fills the loading screen first, then the scene transition brings PreInit and Init.
 * Results are read from the manager singletons, from the scene tree and from the log, where
 * Milestones() recovers the order of the steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/Core/DebugConsole.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/FrameworkTypes.h"
#include "Framework/Core/ResourceManager.h"
#include "Framework/Core/SceneTransitionManager.h"
#include "Framework/Core/StartupManager.h"
#include "Framework/Core/UiWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/data/Resources.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/TestApp.h"

namespace sky::test {

namespace {

using sky::LogLevel;

// The shipped startup scene, booted the way the app boots it, on an empty data folder.
class StartupIntegrationTest : public ::testing::Test {
 protected:
  // Uses EXPECT because the ASSERT macros return from the function and cannot be used in a
  // constructor. The scene is loaded by hand only if booting left no EventManager, so it is not
  // loaded twice.
  StartupIntegrationTest() {
    RegisterFrameworkCoreTypes();
    EXPECT_TRUE(app.Boot());
    sky::Engine& engine = app.engine();
    if (engine.GetModule<sky::TweenModule>() == nullptr) engine.AddModule<sky::TweenModule>();
    if (!EventManager::instance) {
      sky::Resources::SetRoot(app.host().assetsDir());
      engine.SetSceneBuilder(sky::Resources::SceneBuilder());
      EXPECT_TRUE(engine.LoadScene("StartupScene")) << app.log().Dump();
    }
  }

  // Info lines of the start-up in the order they came.
  [[nodiscard]] std::vector<std::string> Milestones() {
    std::vector<std::string> lines;
    for (const sky::LogRecord& record : app.log().Records()) {
      const std::string& m = record.message;
      if (record.level != LogLevel::Info) continue;
      if (m.rfind("Loading step ", 0) == 0) {
        // Keeps only what follows the first ": ", so a line ending in ": Tweening" becomes
        // "Tweening" and the expected lists need no step numbers.
        lines.push_back(m.substr(m.find(": ") + 2));
      } else if (m.rfind("Scene transition: ", 0) == 0) {
        lines.push_back(m);
      }
    }
    return lines;
  }

  sky::test::TestApp app;
};

TEST_F(StartupIntegrationTest, LoadsEveryManagerInOrderThenEntersTheGameSceneWithinTwoSeconds) {
  int preInits = 0, inits = 0;
  ASSERT_TRUE(EventManager::instance);
  EventManager::Listen<Events::Core::PreInit>(EventManager::instance.Get(), [&] {
    ++preInits;
    EXPECT_EQ(SceneTransitionManager::instance->GetOverlayAlpha(), 1.0f);  // the level is built out of sight
  });
  EventManager::Listen<Events::Core::Init>(EventManager::instance.Get(), [&] {
    ++inits;
    EXPECT_EQ(preInits, 1);
  });
  // Two seconds as 120 frames, 60 to the second.
  app.StepFrames(120);

  // Compares the whole list, so a missing, extra or swapped step fails, not just an absent one.
  EXPECT_EQ(
      Milestones(),
      (std::vector<std::string>{
          "Analytics", "Internal.GameSaveManager", "SessionManager", "RetentionManager", "LevelManager",
          "SkinsManager", "GemManager", "ScoreManager", "DebugConsole", "SfxManager", "VibrationManager",
          "AdManager", "Tweening", "Garbage collection", "Scene transition: loading GameScene",
          "Scene transition: switching to GameScene", "Scene transition: PreInit", "Scene transition: Init"}))
      << app.log().Dump();
  EXPECT_EQ(preInits, 1);
  EXPECT_EQ(inits, 1);
  EXPECT_TRUE(StartupManager::IsInitialized());
  EXPECT_EQ(app.engine().activeScene().name(), "GameScene");
  ASSERT_TRUE(SceneTransitionManager::instance);
  EXPECT_EQ(SceneTransitionManager::instance->GetSceneLoadProgress(), 1.0f);
  EXPECT_EQ(ResourceManager::instance->GetLoadingProgress(), 1.0f);
  EXPECT_GE(app.engine().GetModule<sky::TweenModule>()->Capacity(),
            size_t{StartupManager::TWEEN_CAPACITY + StartupManager::TWEEN_SEQUENCE_CAPACITY});
  EXPECT_EQ(app.log().Count(LogLevel::Error), 0) << app.log().Dump();

  // The overlay is uncovered shortly after, and the long-lived managers are all still there.
  app.StepFrames(30);
  EXPECT_EQ(SceneTransitionManager::instance->GetOverlayAlpha(), 0.0f);
  EXPECT_TRUE(DebugConsole::instance);
  EXPECT_TRUE(DebugConsole::Execute("console.list"));
}

TEST_F(StartupIntegrationTest, TheLoadingScreenCoversTheStartUpFillsWithTheQueueAndLeavesOnceTheGameShows) {
  GameObject* screen = GameObject::Find("LoadingScreen");
  ASSERT_NE(screen, nullptr) << app.log().Dump();
  ASSERT_NE(screen->GetComponent<LoadingUi>(), nullptr);
  GameObject* fill = GameObject::Find("LoadingScreen/Column/Bar/Fill");
  GameObject* title = GameObject::Find("LoadingScreen/Column/Title");
  ASSERT_NE(fill, nullptr);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetComponent<sky::ui::Text>()->text, "Skystairs");
  const LoadingUi* loading = screen->GetComponent<LoadingUi>();
  // These lambdas read the live objects at each call and dereference them, so they may be used
  // only while the loading screen exists. After the last 120 frames the test goes back to looking
  // it up by name.
  auto fillAmount = [&] { return loading->GetShownProgress(); };
  auto fillWidth = [&] { return sky::ui::RectTransform::Of(*fill).size().x; };
  auto alpha = [&] { return screen->GetComponent<sky::ui::CanvasGroup>()->alpha; };
  EXPECT_EQ(fillAmount(), 0.0f);
  EXPECT_FALSE(fill->GetComponent<sky::ui::Image>()->enabled());
  EXPECT_EQ(alpha(), 1.0f);

  bool coveredAtInit = false;
  EventManager::Listen<Events::Core::Init>(EventManager::instance.Get(), [&] {
    // The lookup comes first: && stops there if the screen is gone, and alpha() is not called on
    // it.
    coveredAtInit = GameObject::Find("LoadingScreen") == screen && alpha() == 1.0f;
  });

  // Step by step with the queue: never backwards, partly full on the way, full once it is done.
  float last = 0;
  bool partly = false;
  int frames = 0;
  // The limit of 200 frames turns a stuck queue into a failure at the assertion below instead of
  // an endless loop.
  while (!ResourceManager::instance->IsLoadingDone() && frames < 200) {
    // Must be read before the step. If the queue stands at 0.25 and reaches 0.5 during the frame,
    // the bar still shows 0.25 after it.
    const float before = ResourceManager::instance->GetLoadingProgress();
    app.StepFrames(1);
    ++frames;
    ASSERT_EQ(GameObject::Find("LoadingScreen"), screen);
    EXPECT_GE(fillAmount(), last);
    EXPECT_EQ(fillAmount(), before);  // steps run after the screen has updated, shown the next frame
    EXPECT_EQ(alpha(), 1.0f);
    last = fillAmount();
    partly = partly || (last > 0 && last < 1);
  }
  ASSERT_TRUE(ResourceManager::instance->IsLoadingDone());
  EXPECT_TRUE(partly);
  // The last step's progress needs one more frame to reach the bar.
  app.StepFrames(1);
  EXPECT_EQ(fillAmount(), 1.0f);
  EXPECT_TRUE(fill->GetComponent<sky::ui::Image>()->enabled());
  // Full: the fill spans its track but for the inset on either side.
  GameObject* bar = GameObject::Find("LoadingScreen/Column/Bar");
  ASSERT_NE(bar, nullptr);
  // The 12 is both insets together: a track 400 wide holds a fill of 388.
  EXPECT_FLOAT_EQ(fillWidth(), sky::ui::RectTransform::Of(*bar).size().x - 12);
  EXPECT_EQ(alpha(), 1.0f);

  app.StepFrames(120);
  EXPECT_EQ(app.engine().activeScene().name(), "GameScene");
  EXPECT_TRUE(coveredAtInit);
  EXPECT_EQ(SceneTransitionManager::instance->GetOverlayAlpha(), 0.0f);
  EXPECT_EQ(GameObject::Find("LoadingScreen"), nullptr);
  EXPECT_EQ(app.log().Count(LogLevel::Error), 0) << app.log().Dump();
}

TEST_F(StartupIntegrationTest, ARestartAfterStartUpRebuildsTheLevelInPlace) {
  int ends = 0, inits = 0;
  EventManager::Listen<Events::Core::End>(EventManager::instance.Get(), [&] { ++ends; });
  EventManager::Listen<Events::Core::Init>(EventManager::instance.Get(), [&] { ++inits; });
  app.StepFrames(150);
  // Pins the state before the restart, so the second Init counted below can only come from
  // RestartGameScene().
  ASSERT_EQ(inits, 1);
  SceneTransitionManager::instance->RestartGameScene();
  app.StepFrames(60);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(inits, 2);
  EXPECT_EQ(app.engine().activeScene().name(), "GameScene");
  // One load from the start-up and one from the restart.
  EXPECT_EQ(SceneTransitionManager::instance->gameSceneLoadCount, 2);
}

}  // namespace

}  // namespace sky::test
