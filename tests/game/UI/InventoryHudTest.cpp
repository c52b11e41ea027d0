// The inventory on the real scenes: the gem and key counters through a level, with the gem total of the
// save and bursts from the developer console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/ChestRoom/ChestRoomEvents.h"
#include "Framework/CommonUI/GemGroup.h"
#include "Framework/CommonUI/KeyGroup.h"
#include "Framework/Core/DebugConsole.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/MessageManager.h"
#include "Framework/Core/SceneTransitionManager.h"
#include "Framework/Core/Ui.h"
#include "Framework/Progression/GemManager.h"
#include "game/Flow/GameManager.h"
#include "game/Islands/LevelPool.h"
#include "game/Level/LevelGenerator.h"
#include "game/Pickups/KeyController.h"
#include "game/UI/UiManager.h"
#include "tests/support/TestApp.h"

namespace sky::test {

namespace {

using State = GameManager::State;

// A screen point clear of the start screen's buttons, so a tap here starts the level instead of
// pressing a control.
constexpr sky::Vector2 OPEN_GROUND{288, 448};

// Boots the real game for each test and leaves it on a level that is ready to play. GoogleTest
// builds a new fixture per test, so the app and the absorbed count start over every time.
class InventoryHudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.Boot());
    ASSERT_TRUE(StepUntilReady());
    ui = UiManager::instance.Get();
    ASSERT_NE(ui, nullptr);
    app.StepSeconds(1);
    // Registered after the settling second, so the count covers just the gem particles that arrive
    // while the test body runs.
    EventManager::Listen<Events::UI::GemParticleAbsorbed>(&app.engine(), [this] { ++absorbed; });
  }

  template <class Done>
  bool StepUntil(Done&& done, float seconds = 20) {
    // Seconds become frames at 60 per second, so a limit of 2.5 allows 150 frames. The condition
    // is tested before each step, so one that already holds costs no frame.
    for (int frame = 0; frame < int(seconds * 60) && !done(); ++frame)
      app.StepFrames(1);
    return done();
  }
  bool StepUntilReady() {
    return StepUntil([] {
      // The generator is looked up again on each poll, because this also runs across a scene
      // restart; a null instance just means not ready yet.
      LevelGenerator* generator = LevelGenerator::instance.Get();
      return GameManager::CurrentState() == State::READY_TO_PLAY && generator && generator->IsLevelReady();
    });
  }
  bool Shown(const char* path) {
    // A path that finds no object reads as hidden, so keep these paths in step with the UI when
    // renaming objects.
    sky::GameObject* object = ui->FindUiObject(path);
    return object && Ui::IsActive(*object);
  }
  [[nodiscard]] std::string GemText() const {
    const GemGroup* gems = ui->gemGroup();
    // A missing group or text gives an empty string, which cannot equal a number and so fails the
    // comparison.
    return gems && gems->text() ? gems->text()->text : "";
  }
  [[nodiscard]] static int Total() { return GemManager::instance->GetGemCount(); }

  sky::test::TestApp app;
  UiManager* ui = nullptr;
  int absorbed = 0;
};

TEST_F(InventoryHudTest, BothCountersShowOnTheStartScreenWithoutHoldingBackTheFirstTap) {
  EXPECT_TRUE(Shown("Inventory/Gems"));
  EXPECT_TRUE(Shown("Inventory/Keys"));
  EXPECT_EQ(GemText(), std::to_string(Total()));
  EXPECT_TRUE(ui->CanStartGame());
  app.Tap(OPEN_GROUND);
  EXPECT_EQ(GameManager::CurrentState(), State::PLAYING);
  app.StepSeconds(1);
  EXPECT_TRUE(Shown("Inventory/Gems")) << "the counters stay up during play";
}

TEST_F(InventoryHudTest, AConsoleRewardFliesIntoTheCounterAndTheNextLevelStartsAtTheSavedTotal) {
  const int before = Total();
  DebugConsole::Execute("progression.addgems 50");
  // The text must still lag here: the reward is granted, but the counter rises as the particles
  // land.
  app.StepFrames(2);
  EXPECT_EQ(GemText(), std::to_string(before)) << "the number waits for its gems";
  ASSERT_TRUE(StepUntil([this] { return absorbed > 0; }, 2.5f));
  ASSERT_TRUE(StepUntil([this, before] { return GemText() == std::to_string(before + 50); }, 2));
  EXPECT_EQ(Total(), before + 50);

  app.Tap(OPEN_GROUND);
  ASSERT_EQ(GameManager::CurrentState(), State::PLAYING);
  DebugConsole::Execute("progression.win");
  app.StepFrames(2);
  EXPECT_TRUE(Shown("Inventory/Gems")) << "the win screen shows the gems";
  // The text already reads before + 50 at this point, so the check after the restart shows that
  // loading a level neither resets the counter nor adds the burst again.
  SceneTransitionManager::instance->RestartGameScene();
  ASSERT_TRUE(StepUntilReady());
  app.StepFrames(2);
  EXPECT_EQ(GemText(), std::to_string(before + 50));
}

TEST_F(InventoryHudTest, AFailHidesBothCountersAndTheConsoleCanShowThemAgain) {
  app.Tap(OPEN_GROUND);
  DebugConsole::Execute("progression.fail");
  app.StepFrames(2);
  EXPECT_FALSE(Shown("Inventory/Gems"));
  EXPECT_FALSE(Shown("Inventory/Keys"));
  // Showing the parent by name has to bring back both child counters that the fail hid.
  DebugConsole::Execute("ui.show Inventory");
  app.StepFrames(2);
  EXPECT_TRUE(Shown("Inventory/Gems"));
  EXPECT_TRUE(Shown("Inventory/Keys"));
  EXPECT_EQ(GemText(), std::to_string(Total()));
}

TEST_F(InventoryHudTest, AKeyThePlayerTakesFliesIntoTheFirstSlot) {
  // The test keeps the key count itself: KeyCount queries read held and each AddKey raises it, so
  // the first key must be announced as 1.
  int held = 0;
  MessageManager::Answer("KeyCount", [&held] { return held; });
  EventManager::Listen<Events::ChestRoom::AddKey>(&app.engine(), [&held] { ++held; });
  // Keeps the count carried by every event. Comparing the whole list with {1} rejects a second
  // announcement as well as a wrong number.
  std::vector<int> arrivals;
  EventManager::Listen<Events::ChestRoom::KeyCountChanged>(
      &app.engine(),
      [&arrivals](const Events::ChestRoom::KeyCountChanged& e) { arrivals.push_back(e.keyCount); });
  app.Tap(OPEN_GROUND);
  ASSERT_NE(LevelPool::instance.Get(), nullptr);
  sky::GameObject* object = LevelPool::instance->GetKey(nullptr);
  ASSERT_NE(object, nullptr);
  // The key is placed and collected by hand, so the test does not depend on the player's path or
  // on where the level puts keys.
  object->transform().SetPosition({0, 1, 0});
  auto* key = object->GetComponent<KeyController>();
  ASSERT_NE(key, nullptr);
  ASSERT_TRUE(key->Collect());
  app.StepFrames(1);
  EXPECT_FALSE(ui->keyGroup()->IsSlotActive(0)) << "the slot fills when the key arrives";
  ASSERT_TRUE(StepUntil([&arrivals] { return !arrivals.empty(); }, 3));
  EXPECT_EQ(arrivals, std::vector<int>{1});
  EXPECT_TRUE(ui->keyGroup()->IsSlotActive(0));
  EXPECT_TRUE(Shown("Inventory/Keys/Key1/Active"));
}

}  // namespace

}  // namespace sky::test
