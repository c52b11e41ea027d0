/*
 * Checks which level comes next, how progress is stored, and how saved or configured numbers
 * outside their limits are handled. Each test picks a ProgressionConfig, and StartManager installs
 * it before running Init. From then on game events drive the manager: Win and Fail change the
 * numbers and save them, and PreInit makes it announce a level through LoadLevel, which the
 * fixture collects in loads. Level numbers grow without regard to how many templates exist, so
 * many tests concern the mapping from number to template. Console commands that restart the scene
 * take effect over several frames, so those tests step the engine until the announcement arrives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Framework/Core/CRandom.h"
#include "Framework/Core/DebugConsole.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/GameSave.h"
#include "Framework/Core/GameSaveManager.h"
#include "Framework/Core/MessageManager.h"
#include "Framework/Core/ResourceManager.h"
#include "Framework/Core/SceneTransitionManager.h"
#include "Framework/Progression/LevelManager.h"
#include "Framework/Progression/ProgressionConfig.h"
#include "Framework/Progression/ProgressionTypes.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/services/Files.h"
#include "engine/tween/TweenModule.h"
#include "tests/support/TestApp.h"

namespace sky::test {

namespace {

using sky::Bytes;
using sky::Files;
using sky::LogLevel;
using LoadLevel = Events::Progression::LoadLevel;

// One LoadLevel event reduced to what the tests compare. The defaulted equality lets whole
// sequences be checked with a single EXPECT_EQ.
struct Announced {
  LevelType type;
  int number;
  bool operator==(const Announced&) const = default;
};

// gtest picks this up to print readable sequences when a comparison of loads fails.
std::ostream& operator<<(std::ostream& out, const Announced& level) {
  return out << "(" << static_cast<int>(level.type) << ", " << level.number << ")";
}

// Fields not passed here, such as rateOfferLevel, keep the defaults of ProgressionConfig.
ProgressionConfig MakeConfig(int commonCount, std::vector<int> unique, int bonusCount, int minPerBonus,
                             int maxPerBonus) {
  ProgressionConfig config;
  config.commonLevelCount = commonCount;
  config.uniqueLevels = std::move(unique);
  config.bonusLevelCount = bonusCount;
  config.minLevelsPerBonus = minPerBonus;
  config.maxLevelsPerBonus = maxPerBonus;
  return config;
}

// Thirty common templates with 1 to 5 unique leave 25, numbers 6 to 30, that may repeat. Equal
// minimum and maximum fix the draw at three wins per bonus level, so the event scripts below have
// one possible outcome.
ProgressionConfig ShippedShape() {
  return MakeConfig(30, {1, 2, 3, 4, 5}, 3, 3, 3);
}

// Writes each value as four bytes, lowest first, so 1000 becomes E8 03 00 00. The conversion to
// unsigned makes the shifts of negative values plain bit moves: -1 gives four FF bytes.
Bytes IntBytes(std::initializer_list<int32_t> values) {
  Bytes bytes;
  for (int32_t value : values)
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<uint8_t>(uint32_t(value) >> shift));
  return bytes;
}

// The long-lived managers a level sequence needs, a save folder of its own, and every LoadLevel recorded.
// The loading queue is never processed here: each test runs the manager's Init itself, after choosing the
// configuration.
class LevelManagerTest : public ::testing::Test {
 protected:
  LevelManagerTest() {
    // The data path is redirected before any manager exists, so that saves land in the temporary
    // folder from the start.
    Files::SetPersistentDataPath(folder.path().string());
    // Each Step advances time by a sixtieth of a second regardless of the machine's speed, which
    // makes frame counts in the tests equal to fixed durations.
    engine.UseVirtualClock(1.0f / 60.0f);
    engine.AddModule<sky::TweenModule>();
    managers = sky::GameObject::Create("Managers");
    managers->AddComponent<EventManager>();
    managers->AddComponent<MessageManager>();
    resources = managers->AddComponent<ResourceManager>();
    saves = managers->AddComponent<Internal::GameSaveManager>();
    sky::GameObject* other = sky::GameObject::Create("Other");
    sky::GameObject::Create("SceneTransitionOverlay", &other->transform());
    transitions = managers->AddComponent<SceneTransitionManager>();
    progression = managers->AddComponent<Progression>();
    EventManager::Listen<LoadLevel>(managers, [this](const LoadLevel& load) {
      loads.push_back({load.levelType, load.levelNumber});
    });
  }
  // The link to the challenges is static and would otherwise carry over into the next test.
  ~LevelManagerTest() override { LevelManager::UnlinkChallenges(); }

  LevelManager* StartManager(const ProgressionConfig& config) {
    // The configuration must be in place before Init, which already draws the number of wins
    // before the first bonus level from it. The config is copied, so the caller's object may go
    // away.
    progression->config = sky::AssetRef<ProgressionConfig>(std::make_shared<ProgressionConfig>(config));
    LevelManager* manager = sky::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    manager->Init();
    return manager;
  }

  void WriteRaw(const Bytes& bytes) {
    Files::CreateDirectories(GameSave::GetSavesDirectory());
    // A failed ASSERT here leaves only this helper; the calling test carries on.
    ASSERT_TRUE(Files::WriteAtomic(GameSave::GetSaveFilePath(LevelManager::SAVE_FILE_NAME), bytes));
  }
  Bytes SavedBytes() {
    // Saves may still be queued, so they are drained before the file is read. A missing file comes
    // back as empty bytes.
    saves->Drain();
    return Files::ReadAll(GameSave::GetSaveFilePath(LevelManager::SAVE_FILE_NAME), sky::MAX_SAVE_FILE_BYTES)
        .value_or(Bytes{});
  }

  // As the startup transition leaves it: level overrides are accepted from here on.
  void FinishFirstSceneLoad() { transitions->sceneLoadProgress = 1; }
  // Steps frames until `count` levels have been announced in all (a restart covers the screen first).
  void StepUntilLoads(size_t count) {
    // The limit of 600 frames is ten seconds of virtual time. If the load never comes, the loop
    // ends and the caller's check on loads fails instead of the test hanging. The count includes
    // loads already recorded.
    for (int frame = 0; frame < 600 && loads.size() < count; ++frame)
      engine.Step();
  }

  // Members are destroyed from the bottom up, so the engine goes before the log sink and the
  // folder, and whatever it logs or writes while shutting down still has a place to go.
  sky::test::TemporaryFolder folder;
  sky::CaptureLogSink log;
  sky::ScopedLogSink logScope{log};
  sky::Engine engine;
  sky::GameObject* managers = nullptr;
  ResourceManager* resources = nullptr;
  Internal::GameSaveManager* saves = nullptr;
  SceneTransitionManager* transitions = nullptr;
  Progression* progression = nullptr;
  std::vector<Announced> loads;
};

TEST_F(LevelManagerTest, FirstRunWritesDefaultsAnswersQueriesAndAnnouncesLevelOne) {
  LevelManager* manager = StartManager(ShippedShape());
  EXPECT_EQ(LevelManager::instance.Get(), manager);
  EXPECT_EQ(SavedBytes(), IntBytes({0, 1, 0, 1})) << "version 0, then level 1, 0 percent, bonus level 1";

  EventManager::Raise<Events::Core::PreInit>();
  ASSERT_EQ(loads, (std::vector<Announced>{{LevelType::COMMON, 1}}));
  EXPECT_EQ(manager->initCount, 1);
  EXPECT_EQ(MessageManager::Int("CommonLevel"), 1);
  EXPECT_FALSE(MessageManager::Bool("IsBonusLevel"));

  EventManager::Raise(Events::Progression::Win(100, false, 0));
  EXPECT_EQ(MessageManager::Int("CommonLevel"), 2) << "the answer reads the live value";
  EXPECT_EQ(SavedBytes(), IntBytes({0, 2, 0, 1})) << "every win is saved at once";
}

TEST_F(LevelManagerTest, SavedProgressRoundTripsIntoTheNextRun) {
  {
    LevelManager* manager = StartManager(ShippedShape());
    manager->commonLevelNumber = 42;
    manager->currentLevelMaxProgressPercent = 37;
    manager->bonusLevelNumber = 7;
    manager->Save();
    // The bytes are spelled out instead of built with IntBytes, so the stored byte order is
    // checked independently of the helper.
    EXPECT_EQ(SavedBytes(), (Bytes{0, 0, 0, 0, 42, 0, 0, 0, 37, 0, 0, 0, 7, 0, 0, 0}));
    sky::GameObject::Destroy(&manager->gameObject());
  }
  LevelManager* next = StartManager(ShippedShape());
  EXPECT_EQ(next->GetCommonLevelNumber(), 42);
  EXPECT_EQ(next->GetCurrentLevelMaxProgressPercent(), 37);
  EXPECT_EQ(next->GetBonusLevelNumber(), 7);
}

// Files as older builds, damage or a cut-short write leave them; the version is not needed to read them.
TEST_F(LevelManagerTest, StoredFilesReadWithTheirFallbacks) {
  struct Case {
    const char* what;
    Bytes file;
    int common, percent, bonus;
  };
  // The order is version, common level, percent, bonus level. A missing or cut field reads as 1,
  // the percent too, although a first run writes 0 there. Complete values are clamped, levels to
  // 1..1000000 and the percent to 0..100: in the last case 500808121 becomes 1000000, 0x7F000000
  // becomes 100 and INT32_MIN becomes 1.
  const std::vector<Case> cases = {
      {"current layout", IntBytes({0, 12, 40, 3}), 12, 40, 3},
      {"another version number reads the same fields", IntBytes({3, 12, 40, 3}), 12, 40, 3},
      {"cut after the level number", IntBytes({0, 12}), 12, 1, 1},
      {"cut inside the percent",
       [] {
         // The single extra byte is the first of the percent's four, so the percent and everything
         // after it count as missing.
         Bytes b = IntBytes({0, 9});
         b.push_back(5);
         return b;
       }(),
       9, 1, 1},
      {"only a version", IntBytes({0}), 1, 1, 1},
      {"zero bytes and no backup", Bytes{}, 1, 1, 1},
      {"numbers no level can have", IntBytes({0, 0, 250, -4}), 1, 100, 1},
      {"numbers past the last level", IntBytes({0, INT32_MAX, -1, 1000001}), 1000000, 0, 1000000},
      {"the last level itself", IntBytes({0, 1000000, 100, 1000000}), 1000000, 100, 1000000},
      {"random bytes", IntBytes({0x5A17C3E9, 500808121, 0x7F000000, INT32_MIN}), 1000000, 100, 1},
  };
  LevelManager* manager = StartManager(ShippedShape());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A write still in the queue could land on top of the prepared file, so the queue is emptied
    // first. The backup is removed because it could otherwise supply values for the damaged cases.
    saves->Drain();
    Files::Remove(GameSave::GetBackupFilePath(LevelManager::SAVE_FILE_NAME));
    WriteRaw(c.file);
    // No case expects 77, so a field that Load failed to assign would show up.
    manager->commonLevelNumber = manager->bonusLevelNumber = manager->currentLevelMaxProgressPercent = 77;
    manager->Load();
    EXPECT_EQ(manager->commonLevelNumber, c.common);
    EXPECT_EQ(manager->currentLevelMaxProgressPercent, c.percent);
    EXPECT_EQ(manager->bonusLevelNumber, c.bonus);
  }
}

TEST_F(LevelManagerTest, WinningTheLastLevelNumberStaysOnItInsteadOfOverflowing) {
  LevelManager* manager = StartManager(MakeConfig(30, {}, 3, 1, 1));
  manager->commonLevelNumber = 1000000;
  EventManager::Raise<Events::Progression::Win>();
  EXPECT_EQ(manager->commonLevelNumber, 1000000);
  // With this flag set, the next win counts for the bonus number instead of the common one, which
  // brings the second counter to its limit.
  manager->bonusActivated = true;
  manager->bonusLevelNumber = 1000000;
  EventManager::Raise<Events::Progression::Win>();
  EXPECT_EQ(manager->bonusLevelNumber, 1000000);
  manager->Load();
  EXPECT_EQ(manager->commonLevelNumber, 1000000) << "what was saved reads back without a clamp";
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "progress.bin")) << log.Dump();
}

TEST_F(LevelManagerTest, WhileSavingIsSuspendedWinsAndFailsLeaveTheFileAlone) {
  LevelManager* manager = StartManager(ShippedShape());
  const Bytes before = SavedBytes();
  // Without this, a file that was never written would equal itself afterwards and the comparison
  // at the end would prove nothing.
  ASSERT_FALSE(before.empty());
  LevelManager::SuspendProgressSaving(true);
  EventManager::Raise<Events::Progression::Win>();
  EventManager::Raise(Events::Progression::Fail(60, true));
  EventManager::Raise<Events::Progression::Win>();
  // The bytes are taken while saving is still suspended, and the static switch is turned back
  // before the checks so that it does not stay on for other tests.
  const Bytes during = SavedBytes();
  LevelManager::SuspendProgressSaving(false);
  // Two wins take the level from 1 to 3; the failure between them does not move it.
  EXPECT_EQ(manager->commonLevelNumber, 3) << "the run itself goes on counting";
  EXPECT_EQ(during, before);
}

TEST(ProgressionConfigTest, NumbersOutsideTheLimitsAreClampedAndReported) {
  struct Case {
    const char* what;
    ProgressionConfig authored;
    ProgressionConfig expected;
    const char* report;
  };
  auto config = [](int common, int bonus, int minPerBonus, int maxPerBonus) {
    return MakeConfig(common, {}, bonus, minPerBonus, maxPerBonus);
  };
  // Counts are limited to 0..10000 and wins between bonus levels to 0..1000. When the bounds are
  // reversed the minimum wins: 8 and 2 become 8 and 8. A null report means that no message may be
  // produced.
  const Case cases[] = {
      {"within the limits", config(30, 3, 3, 5), config(30, 3, 3, 5), nullptr},
      {"the largest level count", config(10000, 10000, 1000, 1000), config(10000, 10000, 1000, 1000),
       nullptr},
      {"a level count no game needs", config(INT32_MAX, 3, 3, 5), config(10000, 3, 3, 5),
       "commonLevelCount 2147483647 is outside 0..10000; using 10000"},
      {"negative counts", config(-1, -7, 3, 5), config(0, 0, 3, 5), "commonLevelCount -1"},
      {"wins between bonus levels past the limit", config(30, 3, 3, INT32_MAX), config(30, 3, 3, 1000),
       "maxLevelsPerBonus 2147483647 is outside 0..1000"},
      {"the bounds the wrong way round", config(30, 3, 8, 2), config(30, 3, 8, 8),
       "maxLevelsPerBonus 2 is below minLevelsPerBonus"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> clamped;
    ProgressionConfig checked = sky::CheckedProgressionConfig(c.authored, clamped);
    EXPECT_EQ(checked, c.expected) << c.what;
    if (c.report == nullptr) {
      EXPECT_TRUE(clamped.empty()) << c.what;
    } else {
      ASSERT_FALSE(clamped.empty()) << c.what;
      // Only the first message is examined, and only for a fragment. With two negative counts, it
      // must be the one about commonLevelCount.
      EXPECT_NE(clamped.front().find(c.report), std::string::npos) << c.what << ": " << clamped.front();
    }
  }
}

TEST_F(LevelManagerTest, CloudSaveLoadedRereadsTheFile) {
  LevelManager* manager = StartManager(ShippedShape());
  // The first run's own save must be written out before the file is replaced, or it could
  // overwrite the prepared bytes.
  saves->Drain();
  WriteRaw(IntBytes({0, 8, 20, 2}));
  EventManager::Raise<Events::DataStorage::CloudSaveLoaded>();
  EXPECT_EQ(manager->commonLevelNumber, 8);
  EXPECT_EQ(manager->bonusLevelNumber, 2);
}

// The repeated part of the sequence is a fixed order of templates 6..30 that the generator seeded with 1997
// (and lower seeds while the last template comes first) gives on every device.
TEST_F(LevelManagerTest, CommonLevelsPastTheTemplatesFollowOneFixedShuffledOrder) {
  LevelManager* manager = StartManager(ShippedShape());
  manager->InitShuffledLevelNumbers();
  const std::vector<int> order = manager->shuffledLevelNumbers;
  ASSERT_EQ(order.size(), 25u);
  // Sorting a copy shows that the order is a permutation of 6 to 30, without a gap or a duplicate,
  // independently of the exact order checked further down.
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 25; ++i)
    EXPECT_EQ(sorted[size_t(i)], i + 6) << "each repeatable template once";
  EXPECT_NE(order.front(), 30) << "the last template never opens the repeated part";

  // The order players meet after level 30: a change to the generator or the shuffle would reorder it for all.
  const std::vector<int> installedOrder = {10, 25, 19, 29, 22, 9,  17, 21, 8,  7,  15, 26, 12,
                                           13, 14, 16, 30, 11, 18, 28, 27, 23, 20, 24, 6};
  EXPECT_EQ(order, installedOrder);

  struct Case {
    int level;
    int expected;
  };
  // Levels up to 30 use their own template. Later ones use order[(level - 1) % 25], so level 31
  // enters at index 30 % 25 = 5, not at the beginning, and 51 is the first to reach index 0. Level
  // 44 gives 43 % 25 = 18.
  const std::vector<Case> cases = {
      {1, 1},          {5, 5},
      {6, 6},          {29, 29},
      {30, 30},        {31, order[5]},
      {44, order[18]}, {50, order[24]},
      {51, order[0]},  {55, order[4]},
      {56, order[5]},  {100, order[24]},
      {101, order[0]}, {1000, order[999 % 25]},
  };
  for (const Case& c : cases)
    EXPECT_EQ(manager->GetRetargetedLevelNumber(LevelType::COMMON, c.level), c.expected)
        << "level " << c.level;
  // Levels 31 to 55 are one complete pass over the 25 repeatable templates, so every entry of the
  // order is visited.
  for (int level = 31; level <= 55; ++level)
    EXPECT_GT(manager->GetRetargetedCommonLevelNumber(level), 5)
        << "unique templates never repeat: " << level;

  // InitShuffledLevelNumbers is not called for this manager, so the mapping has to work from the
  // lookup alone.
  LevelManager* another = StartManager(ShippedShape());
  EXPECT_EQ(another->GetRetargetedCommonLevelNumber(31), order[5]) << "the same order on every run";
}

TEST_F(LevelManagerTest, RetargetingWithFewOrNoRepeatableTemplatesStaysOnRealTemplates) {
  struct Case {
    const char* what;
    ProgressionConfig config;
    int level;
    int expected;
    int playthrough;
  };
  // With nothing repeatable, all templates cycle: level 8 of 3 gives 7 % 3 = 1, hence template 2.
  // With a single repeatable template that is also the last, the rule against opening with the
  // last one cannot be met, and the shuffle must still finish. In the unique list {1, 9, 1} the 9
  // names no template and the repeated 1 counts once, which leaves 3 of 4 repeatable.
  const std::vector<Case> cases = {
      {"every template unique cycles through all of them", MakeConfig(3, {1, 2, 3}, 0, 0, 0), 4, 1, 1},
      {"every template unique, second round", MakeConfig(3, {1, 2, 3}, 0, 0, 0), 8, 2, 2},
      {"the only repeatable template is the last one", MakeConfig(3, {1, 2}, 0, 0, 0), 4, 3, 1},
      {"the only repeatable template is the last one, later", MakeConfig(3, {1, 2}, 0, 0, 0), 9, 3, 6},
      {"two templates, the second repeats", MakeConfig(2, {1}, 0, 0, 0), 5, 2, 3},
      {"unique numbers naming no template are ignored", MakeConfig(4, {1, 9, 1}, 0, 0, 0), 4, 4, 0},
      {"no templates at all", MakeConfig(0, {}, 0, 0, 0), 5, 5, 0},
      // Seed 1997 puts template 6 first; seed 1996 gives 4, 6, 2, 3, 1, 5.
      {"the last template first is shuffled again", MakeConfig(6, {}, 0, 0, 0), 7, 4, 1},
      {"the order after the second shuffle", MakeConfig(6, {}, 0, 0, 0), 11, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelManager* manager = StartManager(c.config);
    int mapped = manager->GetRetargetedCommonLevelNumber(c.level);
    EXPECT_EQ(mapped, c.expected);
    // GetPlaythroughIndex takes no level and works from the manager's current number. For level 9
    // with one repeatable template out of 3, levels 4 to 9 are each a pass of their own, so the
    // index is 6.
    manager->commonLevelNumber = c.level;
    EXPECT_EQ(manager->GetPlaythroughIndex(), c.playthrough);
    sky::GameObject::Destroy(&manager->gameObject());
  }
  LevelManager* manager = StartManager(MakeConfig(4, {1, 9, 1}, 0, 0, 0));
  EXPECT_EQ(manager->GetRepeatableCommonLevelCount(), 3);
}

TEST_F(LevelManagerTest, PlaythroughIndexCountsPassesThroughTheRepeatableTemplates) {
  LevelManager* manager = StartManager(ShippedShape());
  // The index is 0 through level 30 and then 1 + (level - 31) / 25 in whole numbers: 55 gives 1 +
  // 24 / 25 = 1, 56 gives 2, and 81 gives 1 + 50 / 25 = 3.
  const std::vector<std::pair<int, int>> cases = {{1, 0}, {30, 0}, {31, 1}, {55, 1}, {56, 2}, {81, 3}};
  for (auto [level, index] : cases) {
    manager->commonLevelNumber = level;
    EXPECT_EQ(manager->GetPlaythroughIndex(), index) << "level " << level;
  }
  EXPECT_EQ(manager->GetRepeatableCommonLevelCount(), 25);
}

TEST_F(LevelManagerTest, BonusLevelsCycleThroughTheirTemplates) {
  LevelManager* manager = StartManager(ShippedShape());
  // The template is (n - 1) % 3 + 1, so bonus level 5 uses 4 % 3 + 1 = 2, and 10 is back at 1.
  const std::vector<std::pair<int, int>> cases = {{1, 1}, {2, 2}, {3, 3}, {4, 1}, {5, 2}, {9, 3}, {10, 1}};
  for (auto [level, expected] : cases)
    EXPECT_EQ(manager->GetRetargetedLevelNumber(LevelType::BONUS, level), expected) << "bonus " << level;
  // Challenge numbers pass through unchanged, as they have no cycle.
  EXPECT_EQ(manager->GetRetargetedLevelNumber(LevelType::CHALLENGE, 12), 12);
  // With zero templates a remainder would divide by zero, so the number has to come back as it is.
  LevelManager* noBonus = StartManager(MakeConfig(30, {}, 0, 3, 3));
  EXPECT_EQ(noBonus->GetRetargetedBonusLevelNumber(4), 4) << "no templates to cycle through, and no hang";
}

// A script of game events and what each PreInit announced: P = PreInit, W = Win, F = Fail(30, true),
// C = the chest room was just closed.
TEST_F(LevelManagerTest, BonusLevelsComeAfterTheDrawnNumberOfCommonWins) {
  using T = LevelType;
  struct Case {
    const char* what;
    ProgressionConfig config;
    std::string script;
    std::vector<Announced> expected;
  };
  // In the first script three wins are followed by a PreInit that announces bonus level 1, and
  // winning that one returns to common level 4 with the count starting over. In the third, C
  // suppresses the bonus for one PreInit only: the first P after it announces common level 4 and
  // the second the bonus. In the fourth, a failure of level 4 comes between, so the bonus waits
  // until that level is won.
  const std::vector<Case> cases = {
      {"three wins, then the bonus, then on",
       ShippedShape(),
       "PWPWPWPWPWPWPWP",
       {{T::COMMON, 1},
        {T::COMMON, 2},
        {T::COMMON, 3},
        {T::BONUS, 1},
        {T::COMMON, 4},
        {T::COMMON, 5},
        {T::COMMON, 6},
        {T::BONUS, 2}}},
      {"a failed bonus level is played again",
       ShippedShape(),
       "PWPWPWPFPWP",
       {{T::COMMON, 1}, {T::COMMON, 2}, {T::COMMON, 3}, {T::BONUS, 1}, {T::BONUS, 1}, {T::COMMON, 4}}},
      {"no bonus right after the chest room, the next load is",
       ShippedShape(),
       "PWPWPWCPP",
       {{T::COMMON, 1}, {T::COMMON, 2}, {T::COMMON, 3}, {T::COMMON, 4}, {T::BONUS, 1}}},
      {"after a common failure the bonus waits for the next common win",
       ShippedShape(),
       "PWPWPWCPFPWP",
       {{T::COMMON, 1}, {T::COMMON, 2}, {T::COMMON, 3}, {T::COMMON, 4}, {T::COMMON, 4}, {T::BONUS, 1}}},
      {"no bonus templates, no bonus levels",
       MakeConfig(30, {}, 0, 1, 1),
       "PWPWPWPWP",
       {{T::COMMON, 1}, {T::COMMON, 2}, {T::COMMON, 3}, {T::COMMON, 4}, {T::COMMON, 5}}},
      {"bonus numbers past the templates cycle",
       MakeConfig(30, {}, 2, 1, 1),
       "PWPWPWPWPWPWP",
       {{T::COMMON, 1},
        {T::BONUS, 1},
        {T::COMMON, 2},
        {T::BONUS, 2},
        {T::COMMON, 3},
        {T::BONUS, 1},
        {T::COMMON, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Draining comes before the removal; a save still queued from the previous script would
    // otherwise recreate the file.
    saves->Drain();
    Files::Remove(GameSave::GetSaveFilePath(LevelManager::SAVE_FILE_NAME));  // each script is a first run
    loads.clear();
    LevelManager* manager = StartManager(c.config);
    for (char step : c.script) {
      if (step == 'P') EventManager::Raise<Events::Core::PreInit>();
      if (step == 'W') EventManager::Raise(Events::Progression::Win(100, false, 0));
      if (step == 'F') EventManager::Raise(Events::Progression::Fail(30, true));
      if (step == 'C') manager->OnChestRoomJustClosed();
    }
    EXPECT_EQ(loads, c.expected);
    sky::GameObject::Destroy(&manager->gameObject());
    engine.Step();
  }
}

TEST_F(LevelManagerTest, WinsBetweenBonusLevelsAreDrawnFromTheInclusiveRange) {
  // The fixed seed makes the draws the same on every run, so the test cannot fail by chance.
  Utils::CRandom::Seed(11);
  LevelManager* manager = StartManager(MakeConfig(30, {}, 3, 2, 4));
  std::set<int> drawn;
  for (int i = 0; i < 200; ++i) {
    // Each Init draws again. After 200 draws from 2..4 all three values should have appeared, both
    // ends included, and nothing outside them.
    manager->Init();
    drawn.insert(manager->currentLevelPerBonusCount);
  }
  EXPECT_EQ(drawn, (std::set<int>{2, 3, 4}));
}

TEST_F(LevelManagerTest, BestFailedProgressIsKeptUntilTheLevelIsWon) {
  LevelManager* manager = StartManager(ShippedShape());
  EventManager::Raise<Events::Core::PreInit>();
  EventManager::Raise(Events::Progression::Fail(40, true));
  // The lower result of 25 must not replace the 40 already reached.
  EventManager::Raise(Events::Progression::Fail(25, false));
  EXPECT_EQ(manager->GetCurrentLevelMaxProgressPercent(), 40);
  EXPECT_TRUE(manager->hasFailedLastLevel);
  EXPECT_EQ(SavedBytes(), IntBytes({0, 1, 40, 1}));
  EventManager::Raise(Events::Progression::Revive());
  EXPECT_TRUE(manager->hasFailedLastLevel) << "a revive does not undo the failure";

  EventManager::Raise(Events::Progression::Win(100, false, 0));
  EXPECT_EQ(manager->GetCurrentLevelMaxProgressPercent(), 0);
  EXPECT_FALSE(manager->hasFailedLastLevel);

  // From here failures belong to a bonus level, so the 90 must leave the common level's best
  // progress at the 0 set by the win.
  manager->bonusActivated = true;
  EventManager::Raise(Events::Progression::Fail(90, false));
  EXPECT_EQ(manager->GetCurrentLevelMaxProgressPercent(), 0) << "bonus levels have no progress";
}

// A stand-in for the challenges manager: 15 challenges, starting one makes it active and restarts the
// scene, as the real one does.
struct FakeChallenges {
  // The index of the running challenge, counted from 0; -1 means that none is active.
  int active = -1;
  int started = 0;
  void Link(sky::GameObject* owner, SceneTransitionManager* transitions) {
    // The link consists of the owner, a query for the active index, a query for the number of
    // challenges and a function that starts one. The functions keep a pointer to this object, so
    // it must stay alive as long as LevelManager may call them.
    LevelManager::LinkChallenges({owner, [this] { return active; }, [] { return 15; },
                                  [this, transitions](int index) {
                                    active = index;
                                    ++started;
                                    transitions->RestartGameScene();
                                  }});
  }
};

TEST_F(LevelManagerTest, ConsoleChallengeStartsItAndTheNextLoadAnnouncesItsNumber) {
  FakeChallenges challenges;
  challenges.Link(managers, transitions);
  LevelManager* manager = StartManager(ShippedShape());
  // These values differ from the defaults, so the checks after the win would reveal a challenge
  // that advanced or reset the normal sequence.
  manager->commonLevelNumber = 12;
  manager->bonusLevelNumber = 2;
  manager->commonLevelsPlayedInSequence = 1;
  FinishFirstSceneLoad();

  EXPECT_TRUE(DebugConsole::Execute("progression.challenge 3"));
  EXPECT_EQ(challenges.started, 1);
  StepUntilLoads(1);
  // The console takes the index from 0 while the announced level number counts from 1, so
  // challenge 3 is announced as 4.
  ASSERT_EQ(loads, (std::vector<Announced>{{LevelType::CHALLENGE, 4}}));
  EXPECT_TRUE(manager->isChallengeActivated);

  EventManager::Raise(Events::Progression::Win(100, false, 0));
  EXPECT_FALSE(manager->isChallengeActivated);
  EXPECT_EQ(manager->commonLevelNumber, 12);
  EXPECT_EQ(manager->bonusLevelNumber, 2);
  EXPECT_EQ(manager->commonLevelsPlayedInSequence, 1);

  // Winning clears the manager's own flag, but the fake goes on reporting its challenge until it
  // is reset here. With none active, PreInit returns to common level 12.
  challenges.active = -1;
  EventManager::Raise<Events::Core::PreInit>();
  EXPECT_EQ(loads.back(), (Announced{LevelType::COMMON, 12}));
}

TEST_F(LevelManagerTest, ConsoleLevelCommandsLoadTheLevelOnceTheSceneHasLoaded) {
  LevelManager* manager = StartManager(ShippedShape());
  EXPECT_TRUE(DebugConsole::Execute("progression.level 12"));
  // Sixty frames are one second of virtual time, enough for a restart to show itself if the
  // command had been accepted.
  for (int frame = 0; frame < 60; ++frame)
    engine.Step();
  EXPECT_TRUE(loads.empty()) << "ignored while the first scene load is not finished";
  EXPECT_EQ(manager->commonLevelNumber, 1);

  FinishFirstSceneLoad();
  EXPECT_TRUE(DebugConsole::Execute("progression.level 40"));
  StepUntilLoads(1);
  ASSERT_EQ(loads.size(), 1u);
  // The event carries the template number while the manager keeps the level number: level 40 maps
  // to index 39 % 25 = 14 of the fixed order, which is template 14.
  EXPECT_EQ(loads[0], (Announced{LevelType::COMMON, manager->GetRetargetedCommonLevelNumber(40)}));
  EXPECT_EQ(manager->commonLevelNumber, 40);

  EXPECT_TRUE(DebugConsole::Execute("progression.bonus 5"));
  StepUntilLoads(2);
  ASSERT_EQ(loads.size(), 2u);
  // Bonus level 5 is the second template of the second round of three.
  EXPECT_EQ(loads[1], (Announced{LevelType::BONUS, 2}));
  EXPECT_TRUE(manager->IsBonusLevel());
}

TEST_F(LevelManagerTest, ConsoleCommandsRefuseBadArgumentsWithAWarning) {
  struct Case {
    const char* line;
    bool bonusTemplates;
    bool challengesLinked;
    const char* warning;
  };
  // The limits are tested just outside: 0 and 1000001 for levels, and -1 and 15 for challenges,
  // whose 15 entries are numbered 0 to 14. Two cases use a plausible number but leave the game
  // without bonus templates or without linked challenges, which has a warning of its own.
  const std::vector<Case> cases = {
      {"progression.level 0", true, true, "level 0 does not exist"},
      {"progression.level -3", true, true, "level -3 does not exist"},
      {"progression.level 1000001", true, true, "level 1000001 does not exist; levels are 1 to 1000000"},
      {"progression.level 2147483647", true, true, "level 2147483647 does not exist"},
      {"progression.bonus 1000001", true, true, "bonus level 1000001 does not exist"},
      {"progression.bonus 0", true, true, "bonus level 0 does not exist"},
      {"progression.bonus 2", false, true, "there are no bonus levels"},
      {"progression.challenge 15", true, true, "challenge 15 does not exist"},
      {"progression.challenge -1", true, true, "challenge -1 does not exist"},
      {"progression.challenge 0", true, false, "there are no challenges"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FakeChallenges challenges;
    if (c.challengesLinked) challenges.Link(managers, transitions);
    LevelManager* manager = StartManager(MakeConfig(30, {}, c.bonusTemplates ? 3 : 0, 3, 3));
    FinishFirstSceneLoad();
    loads.clear();
    log.Clear();
    // Execute returns true for a refused argument as well, so a refusal can be recognised only by
    // the warning and by nothing having changed.
    EXPECT_TRUE(DebugConsole::Execute(c.line));
    for (int frame = 0; frame < 60; ++frame)
      engine.Step();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning)) << log.Dump();
    EXPECT_TRUE(loads.empty()) << "nothing restarted";
    EXPECT_EQ(challenges.started, 0);
    EXPECT_EQ(manager->commonLevelNumber, 1);
    EXPECT_EQ(manager->bonusLevelNumber, 1);
    EXPECT_FALSE(manager->bonusActivated);
    // The fake ends with this round of the loop, so the link that points to it has to be removed
    // first.
    LevelManager::UnlinkChallenges();
    sky::GameObject::Destroy(&manager->gameObject());
    engine.Step();
  }
}

TEST_F(LevelManagerTest, ConsoleCommandsHaveTheirHelpTextsAndRaiseTheirEvents) {
  StartManager(ShippedShape());
  const std::vector<std::pair<const char*, const char*>> helps = {
      {"progression.level", "Loads the desired level"},
      {"progression.bonus", "Loads the desired bonus level"},
      {"progression.challenge", "Loads the desired challenge level"},
      {"progression.win", "Wins the current level"},
      {"progression.fail", "Fails the current level"},
      {"progression.restart", "Restarts the current level"},
  };
  for (auto [name, help] : helps) {
    const ConsoleRegistry::Command* command = DebugConsole::Registry().Find(name);
    ASSERT_NE(command, nullptr) << name;
    EXPECT_EQ(command->help, help);
  }

  int skips = 0, restarts = 0;
  std::vector<std::pair<int, bool>> fails;
  // The listeners write to local variables by reference, so these events may be raised only while
  // the test body is running.
  EventManager::Listen<Events::Progression::SkipLevel>(managers, [&] { ++skips; });
  EventManager::Listen<Events::Progression::Restart>(managers, [&] { ++restarts; });
  EventManager::Listen<Events::Progression::Fail>(managers, [&](const Events::Progression::Fail& f) {
    fails.push_back({f.progressPercent, f.canRevive});
  });
  // The win command asks for the level to be skipped by raising SkipLevel, which is why skips is
  // counted and not Win.
  EXPECT_TRUE(DebugConsole::Execute("progression.win"));
  EXPECT_TRUE(DebugConsole::Execute("progression.fail"));
  EXPECT_EQ(skips, 1);
  // The fail command reports 0 percent and permits a revive.
  EXPECT_EQ(fails, (std::vector<std::pair<int, bool>>{{0, true}}));

  FinishFirstSceneLoad();
  EXPECT_TRUE(DebugConsole::Execute("progression.restart"));
  EXPECT_EQ(restarts, 1);
  StepUntilLoads(1);
  EXPECT_EQ(loads, (std::vector<Announced>{{LevelType::COMMON, 1}})) << "the same level is built again";
}

TEST_F(LevelManagerTest, EveryLevelKindHasATemplatePath) {
  EXPECT_EQ(LevelManager::GetLevelTemplatePath(LevelType::COMMON, 3), "MapsNew/Map3");
  EXPECT_EQ(LevelManager::GetLevelTemplatePath(LevelType::BONUS, 2), "Maps/Bonus2");
  EXPECT_EQ(LevelManager::GetLevelTemplatePath(LevelType::CHALLENGE, 4), "Maps/Challenge4");
  // The value 7 matches none of the kinds above and falls back to the path of common levels.
  EXPECT_EQ(LevelManager::GetLevelTemplatePath(static_cast<LevelType>(7), 5), "MapsNew/Map5");
}

// The shipped configuration, reached the way the startup scene reaches it.
TEST_F(LevelManagerTest, ShippedConfigurationLoadsThroughTheProgressionComponent) {
  // The component types must be registered before the text is loaded, since the scene refers to
  // them by name.
  RegisterProgressionTypes();
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
  std::string previousRoot = sky::Resources::Root();
  sky::Resources::SetRoot(std::string(SKYSTAIRS_SOURCE_DIR) + "/assets");
  auto scene = sky::Resources::LoadFromText(
      R"({"name": "LevelManager", "components": [{"type": "Progression", "config": "Configs/ProgressionConfig"},
          {"type": "LevelManager"}]})",
      "Tests/ProgressionObject");
  ASSERT_NE(scene, nullptr) << log.Dump();
  sky::GameObject* object = sky::Resources::Instantiate(*scene);
  sky::Resources::SetRoot(previousRoot);
  ASSERT_NE(object, nullptr) << log.Dump();
  // The fixture has already added a Progression of its own, so this makes sure that the one just
  // loaded has taken over as the instance and that the values below come from the asset.
  ASSERT_EQ(Progression::instance.Get(), object->GetComponent<Progression>());
  const ProgressionConfig& config = Progression::Config();
  EXPECT_EQ(config.commonLevelCount, 30);
  EXPECT_EQ(config.uniqueLevels, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(config.bonusLevelCount, 3);
  EXPECT_GE(config.minLevelsPerBonus, 1) << "a bonus level never follows another";
  EXPECT_LE(config.minLevelsPerBonus, config.maxLevelsPerBonus);
  EXPECT_EQ(config.rateOfferLevel, 4);

  LevelManager* manager = object->GetComponent<LevelManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(LevelManager::instance.Get(), manager);
  EXPECT_EQ(manager->GetRepeatableCommonLevelCount(), 25);
  const std::vector<std::string>& queued = resources->QueuedNames();
  // Unlike the other tests, this one does not call Init. It must be queued exactly once under this
  // name, as a second entry would initialise the manager twice.
  EXPECT_EQ(std::count(queued.begin(), queued.end(), "LevelManager"), 1)
      << "its initialisation waits in the loading queue";
}

}  // namespace

}  // namespace sky::test
