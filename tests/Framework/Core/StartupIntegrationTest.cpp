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
#include "engine/data/Resources.h"
#include "engine/tween/TweenModule.h"
#include "tests/support/TestApp.h"

namespace sky::test {

namespace {

using sky::LogLevel;

// The shipped startup scene, booted the way the app boots it, on an empty data folder.
class StartupIntegrationTest : public ::testing::Test {
 protected:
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
  app.StepFrames(120);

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

TEST_F(StartupIntegrationTest, ARestartAfterStartUpRebuildsTheLevelInPlace) {
  int ends = 0, inits = 0;
  EventManager::Listen<Events::Core::End>(EventManager::instance.Get(), [&] { ++ends; });
  EventManager::Listen<Events::Core::Init>(EventManager::instance.Get(), [&] { ++inits; });
  app.StepFrames(150);
  ASSERT_EQ(inits, 1);
  SceneTransitionManager::instance->RestartGameScene();
  app.StepFrames(60);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(inits, 2);
  EXPECT_EQ(app.engine().activeScene().name(), "GameScene");
  EXPECT_EQ(SceneTransitionManager::instance->gameSceneLoadCount, 2);
}

}  // namespace

}  // namespace sky::test
