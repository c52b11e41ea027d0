/*
 * Checks how the gem balance reacts to events, console commands and the G key, and when it reaches
 * the save file. The fixture records each announced count and particle burst, while StartManager
 * creates a manager and runs its Init by hand. Tests then raise events and compare three views of
 * the balance: the live count, the announcements and the saved bytes. Several table tests write
 * gemCount directly to choose a starting balance, which by itself neither saves nor announces
 * anything.
 */
#include "Framework/Progression/GemManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Framework/Core/DebugConsole.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "engine/input/Input.h"
#include "tests/Framework/Progression/ProgressionFixture.h"

namespace sky::test {

namespace {

using sky::LogLevel;
using AddGems = Events::Progression::AddGems;
using SpendGems = Events::Progression::SpendGems;
using GemCountChanged = Events::Progression::GemCountChanged;
using AddGemParticlesWorld = Events::UI::AddGemParticlesWorld;

constexpr const char* GEMS = GemManager::SAVE_FILE_NAME;

class GemManagerTest : public ProgressionFixture {
 protected:
  GemManagerTest() {
    // Both listeners are owned by the managers object and append to members, so tests clear
    // announced or particleBursts before the step they want to observe. The position checks run
    // inside the handler and therefore cover each burst raised in this class.
    EventManager::Listen<GemCountChanged>(
        managers, [this](const GemCountChanged& changed) { announced.push_back(changed.gemCount); });
    EventManager::Listen<AddGemParticlesWorld>(managers, [this](const AddGemParticlesWorld& particles) {
      particleBursts.push_back(particles.particleCount);
      EXPECT_EQ(particles.position.x, 100);
      EXPECT_EQ(particles.position.y, 100);
      EXPECT_EQ(particles.position.z, 0);
    });
  }

  // Init is called directly, so the stored count is loaded before this returns. A test simulating
  // a second run destroys the first manager beforehand, otherwise both would answer the same
  // events.
  GemManager* StartManager() {
    GemManager* manager = sky::GameObject::Create("GemManager")->AddComponent<GemManager>();
    manager->Init();
    return manager;
  }

  std::vector<int> announced;
  std::vector<int> particleBursts;
};

TEST_F(GemManagerTest, StoredFilesReadWithTheirFallbacksAndImpossibleCountsClamped) {
  struct Case {
    const char* what;
    Bytes file;
    int expected;
    bool warned;
  };
  // The file holds a version and then the count, four bytes each. A missing or cut count reads as
  // 0 without a warning: the fourth case has four version bytes and only two of the count. A
  // complete but impossible count is clamped and does warn, and the largest total itself passes
  // silently.
  const std::vector<Case> cases = {
      {"current layout", IntBytes({0, 120}), 120, false},
      {"another version reads the same field", IntBytes({4, 120}), 120, false},
      {"only a version", IntBytes({0}), 0, false},
      {"cut inside the count", Bytes{0, 0, 0, 0, 7, 1}, 0, false},
      {"zero bytes and no backup", Bytes{}, 0, false},
      {"a negative count", IntBytes({0, -5}), 0, true},
      {"the most negative count", IntBytes({0, INT32_MIN}), 0, true},
      {"more than any total may hold", IntBytes({0, INT32_MAX}), GemManager::MAX_GEM_COUNT, true},
      {"the largest total itself", IntBytes({0, GemManager::MAX_GEM_COUNT}), GemManager::MAX_GEM_COUNT,
       false},
  };
  GemManager* manager = StartManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteRaw(GEMS, c.file);
    log.Clear();
    // No case expects 77, so a Load that left the old value in place would be noticed.
    manager->gemCount = 77;
    manager->Load();
    EXPECT_EQ(manager->GetGemCount(), c.expected);
    EXPECT_EQ(log.Contains(LogLevel::Warning, "gems.bin: gemCount"), c.warned) << log.Dump();
  }
}

TEST_F(GemManagerTest, RewardsAreSavedAtOncePickUpsWhenTheLevelEnds) {
  {
    GemManager* manager = StartManager();
    EXPECT_EQ(SavedBytes(GEMS), IntBytes({0, 0})) << "a first run writes version 0 and no gems";
    EventManager::Raise<Events::Progression::Start>();
    EventManager::Raise(AddGems(250));
    EXPECT_EQ(SavedBytes(GEMS), IntBytes({0, 250}));
    EXPECT_EQ(manager->GetCurrentLevelCollectedGemCount(), 0) << "a reward is not a pick-up";
    // Gems added one at a time count as pick-ups: they change the live total, 250 + 5 = 255, and
    // the level's own counter, but not the file. The single addition of 250 above did the reverse,
    // being saved at once and left out of the level's counter.
    for (int i = 0; i < 5; ++i)
      EventManager::Raise(AddGems(1));
    EXPECT_EQ(manager->GetGemCount(), 255);
    EXPECT_EQ(manager->GetCurrentLevelCollectedGemCount(), 5);
    EXPECT_EQ(SavedBytes(GEMS), IntBytes({0, 250})) << "pick-ups wait for the end of the level";
    EXPECT_EQ(announced, (std::vector<int>{250, 251, 252, 253, 254, 255}));
    // Destroying the manager without a Win or Fail plays the part of quitting mid-level, so the
    // next one starts from the saved 250.
    sky::GameObject::Destroy(&manager->gameObject());
  }
  {
    GemManager* quitMidLevel = StartManager();
    EXPECT_EQ(quitMidLevel->GetGemCount(), 250) << "quitting before the level ended lost the pick-ups";
    EventManager::Raise(AddGems(1));
    EventManager::Raise(AddGems(1));
    // Clearing here isolates what Fail announces: the total of 252 once more, although no gems
    // were added by it.
    announced.clear();
    EventManager::Raise(Events::Progression::Fail(40, true));
    EXPECT_EQ(SavedBytes(GEMS), IntBytes({0, 252})) << "a failed level keeps its gems";
    EXPECT_EQ(announced, (std::vector<int>{252}));
    EventManager::Raise<Events::Progression::Start>();
    EXPECT_EQ(quitMidLevel->GetCurrentLevelCollectedGemCount(), 0);
    EventManager::Raise(AddGems(1));
    EventManager::Raise<Events::Progression::Win>();
    EXPECT_EQ(SavedBytes(GEMS), IntBytes({0, 253}));
    sky::GameObject::Destroy(&quitMidLevel->gameObject());
  }
  GemManager* next = StartManager();
  EXPECT_EQ(next->GetGemCount(), 253);
  // The file is changed behind the manager's back. Its live count stays at 253 until
  // CloudSaveLoaded makes it read the 9.
  WriteRaw(GEMS, IntBytes({0, 9}));
  EventManager::Raise<Events::DataStorage::CloudSaveLoaded>();
  EXPECT_EQ(next->GetGemCount(), 9) << "a cloud save rereads the file";
}

TEST_F(GemManagerTest, CountsOfZeroOrLessAndSpendsBeyondTheBalanceChangeNothing) {
  struct Case {
    const char* what;
    int owned;
    bool spend;
    int count;
  };
  // INT_MIN appears for both directions because it has no positive counterpart in an int, so code
  // that negated the count before checking it would overflow.
  const std::vector<Case> cases = {
      {"adding nothing", 40, false, 0},
      {"adding a negative count", 40, false, -3},
      {"adding the most negative count", 40, false, INT_MIN},
      {"spending nothing", 40, true, 0},
      {"spending a negative count", 40, true, -10},
      {"spending the most negative count", 40, true, INT_MIN},
      {"spending more than owned", 40, true, 50},
      {"spending anything with no gems", 0, true, 1},
  };
  GemManager* manager = StartManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    manager->gemCount = c.owned;
    // Saving first makes the file agree with the chosen balance, so the byte comparison below
    // detects a write of any other count.
    manager->Save();
    const Bytes before = SavedBytes(GEMS);
    announced.clear();
    if (c.spend) {
      EventManager::Raise(SpendGems(c.count));
    } else {
      EventManager::Raise(AddGems(c.count));
    }
    EXPECT_EQ(manager->GetGemCount(), c.owned);
    EXPECT_EQ(manager->GetCurrentLevelCollectedGemCount(), 0);
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(SavedBytes(GEMS), before);
  }

  manager->gemCount = 40;
  EventManager::Raise(SpendGems(40));
  EXPECT_EQ(manager->GetGemCount(), 0) << "the whole balance can be spent";
  EXPECT_EQ(SavedBytes(GEMS), IntBytes({0, 0}));
  EXPECT_EQ(announced, (std::vector<int>{0}));
}

TEST_F(GemManagerTest, IncomeSaturatesAtTheLargestTotal) {
  struct Case {
    int owned;
    int count;
  };
  // The sums pass the limit by a lot, by exactly one, from the limit itself, and past int: INT_MAX
  // / 2 + (INT_MAX / 2 + 2) is 1073741823 + 1073741825 = 2147483648, one more than an int holds.
  // The addition must therefore be checked before it is made.
  const std::vector<Case> cases = {
      {GemManager::MAX_GEM_COUNT - 10, INT_MAX},
      {GemManager::MAX_GEM_COUNT - 10, 11},
      {GemManager::MAX_GEM_COUNT, 1},
      {INT_MAX / 2, INT_MAX / 2 + 2},
  };
  GemManager* manager = StartManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.owned) + " + " + std::to_string(c.count));
    manager->gemCount = c.owned;
    log.Clear();
    EventManager::Raise(AddGems(c.count));
    EXPECT_EQ(manager->GetGemCount(), GemManager::MAX_GEM_COUNT);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "maximum")) << log.Dump();
  }
  manager->gemCount = GemManager::MAX_GEM_COUNT - 10;
  EventManager::Raise(AddGems(10));
  EXPECT_EQ(manager->GetGemCount(), GemManager::MAX_GEM_COUNT) << "reaching the largest total exactly";
}

TEST_F(GemManagerTest, ConsoleCommandsActThroughTheEventsAndRefuseBadArguments) {
  struct Case {
    const char* line;
    int owned;
    int expected;
    int particleBursts;
    bool warned;
  };
  // setgems works on the difference from the current balance, and a target below zero means zero.
  // The sign of an addgems or spendgems count is ignored, so -7 adds 7, and spending stops at the
  // balance. A burst accompanies gains above one gem: 30 to 75 has one, 30 to 31 has none.
  // -2147483648 is refused because its absolute value does not fit an int.
  const std::vector<Case> cases = {
      {"progression.setgems 75", 30, 75, 1, false},
      {"progression.setgems 31", 30, 31, 0, false},
      {"progression.setgems 12", 30, 12, 0, false},
      {"progression.setgems -5", 30, 0, 0, false},
      {"progression.setgems -5", 0, 0, 0, false},
      {"progression.setgems 30", 30, 30, 0, false},
      {"progression.setgems 1000000001", 30, 30, 0, true},
      {"progression.addgems 1", 10, 11, 0, false},
      {"progression.addgems -7", 10, 17, 1, false},
      {"progression.addgems 0", 10, 10, 0, false},
      {"progression.addgems -2147483648", 10, 10, 0, true},
      {"progression.addgems 1000000001", 10, 10, 0, true},
      {"progression.addgems abc", 10, 10, 0, true},
      {"progression.addgems 1.5", 10, 10, 0, true},
      {"progression.addgems", 10, 10, 0, true},
      {"progression.spendgems 4", 10, 6, 0, false},
      {"progression.spendgems -4", 10, 6, 0, false},
      {"progression.spendgems 25", 10, 0, 0, false},
      {"progression.spendgems -2147483648", 10, 10, 0, true},
      {"progression.spendgems 99999999999", 10, 10, 0, true},
  };
  GemManager* manager = StartManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " with " + std::to_string(c.owned) + " gems");
    manager->gemCount = c.owned;
    particleBursts.clear();
    log.Clear();
    DebugConsole::Execute(c.line);
    EXPECT_EQ(manager->GetGemCount(), c.expected);
    // The parentheses build a list of that many equal entries, so one comparison checks both the
    // number of bursts and the size of each.
    EXPECT_EQ(particleBursts, std::vector<int>(size_t(c.particleBursts), GemManager::CONSOLE_PARTICLE_COUNT));
    EXPECT_EQ(log.Count(LogLevel::Warning) > 0, c.warned) << log.Dump();
  }

  struct Help {
    const char* command;
    const char* text;
  };
  const Help helps[] = {{"progression.setgems", "Sets the number of gems"},
                        {"progression.addgems", "Adds the desired amount of gems"},
                        {"progression.spendgems", "Spends the desired amount of gems"}};
  for (const Help& help : helps) {
    const ConsoleRegistry::Command* command = DebugConsole::Registry().Find(help.command);
    ASSERT_NE(command, nullptr) << help.command;
    EXPECT_EQ(command->help, help.text);
    EXPECT_EQ(command->argumentKind, ConsoleArgumentKind::INT);
  }
}

TEST_F(GemManagerTest, TheGKeyAddsAThousandGemsAndWithShiftSpendsUpToAThousand) {
  sky::InputModule& input = *engine.AddModule<sky::InputModule>();
  sky::ScriptedInput keys(input);
  GemManager* manager = StartManager();
  manager->gemCount = 5;

  // Press and release both arrive before the frame is stepped, so a tap shorter than a frame must
  // still count.
  keys.KeyDown(sky::Key::G);
  keys.KeyUp(sky::Key::G);
  engine.Step();
  EXPECT_EQ(manager->GetGemCount(), 1005);
  engine.Step();
  EXPECT_EQ(manager->GetGemCount(), 1005) << "one press, one reward";

  keys.KeyDown(sky::Key::LeftShift);
  keys.KeyDown(sky::Key::G);
  engine.Step();
  EXPECT_EQ(manager->GetGemCount(), 5);
  // The key has to be released for a frame before it can count as a new press. Shift stays down
  // throughout, so the second press spends again, this time only the 5 gems left.
  keys.KeyUp(sky::Key::G);
  engine.Step();
  keys.KeyDown(sky::Key::G);
  engine.Step();
  EXPECT_EQ(manager->GetGemCount(), 0) << "spending never asks for more than is owned";
  // The one burst belongs to the gain of 1000; the two spends add none.
  EXPECT_EQ(particleBursts, std::vector<int>{GemManager::CONSOLE_PARTICLE_COUNT});
}

}  // namespace

}  // namespace sky::test
