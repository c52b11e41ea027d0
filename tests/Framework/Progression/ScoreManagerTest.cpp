/*
 * Checks how score is multiplied, announced, saved and reloaded, mostly by raising progression
 * events and then comparing the manager's state with the exact bytes on disk. The save holds three
 * integers in order: version, score, highscore. A level sequence must exist before the Start event
 * is raised, because that is when the multiplier is taken from the level. Tests also write the
 * manager's fields directly to set up a state without playing up to it.
 */
#include "Framework/Progression/ScoreManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "tests/Framework/Progression/ProgressionFixture.h"

namespace sky::test {

namespace {

using sky::LogLevel;
using AddScore = Events::Progression::AddScore;
using ScoreChanged = Events::Progression::ScoreChanged;

constexpr const char* SCORE = ScoreManager::SAVE_FILE_NAME;

class ScoreManagerTest : public ProgressionFixture {
 protected:
  // The base constructor has already created the managers object that owns this listener.
  // Announced scores collect in order, so a test can check both the totals and how many
  // announcements were made.
  ScoreManagerTest() {
    EventManager::Listen<ScoreChanged>(
        managers, [this](const ScoreChanged& changed) { announced.push_back(changed.score); });
  }

  // Init is run by hand and reads the save file, so a manager started later in the same test sees
  // what an earlier one wrote.
  ScoreManager* StartManager() {
    ScoreManager* manager = sky::GameObject::Create("ScoreManager")->AddComponent<ScoreManager>();
    manager->Init();
    return manager;
  }

  std::vector<int> announced;
};

// The expected values follow bands: one more per level up to 10, then one per 2 levels up to 30,
// per 3 up to 60, per 4 up to 100, per 5 up to 200 and per 10 beyond. Level 12 gives 10 + 2/2 =
// 11, and level 1000 gives 60 + 800/10 = 140. Levels of zero or less give 0, and INT_MAX must not
// overflow.
TEST(ScoreMultiplierTest, GrowsByOneEveryIntervalOfItsRange) {
  struct Case {
    int level;
    int multiplier;
  };
  const std::vector<Case> cases = {
      {1, 1},
      {2, 2},
      {10, 10},
      {11, 10},
      {12, 11},
      {30, 20},
      {33, 21},
      {60, 30},
      {64, 31},
      {100, 40},
      {105, 41},
      {200, 60},
      {210, 61},
      {1000, 140},
      {1010, 141},
      {1000000, 100040},
      {INT_MAX, 214748404},
      {0, 0},
      {-3, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScoreManager::CalculateScoreMultiplier(c.level), c.multiplier) << "level " << c.level;

  struct Range {
    int level, start, end, interval, added;
  };
  // Levels count from the start of the range inclusive and stop at its end: level 12 in 11..30 has
  // covered two levels, 2/2 = 1, while level 45 counts as 30 and gives 20/2 = 10. A level below
  // the start adds nothing, and an interval of 0 must give 0 instead of dividing by it.
  const std::vector<Range> ranges = {
      {5, 11, 30, 2, 0}, {11, 11, 30, 2, 0}, {12, 11, 30, 2, 1}, {45, 11, 30, 2, 10}, {7, 1, 10, 0, 0},
  };
  for (const Range& r : ranges)
    EXPECT_EQ(ScoreManager::GetAddedScoreMultiplierForRange(r.level, r.start, r.end, r.interval), r.added)
        << r.level << " in " << r.start << ".." << r.end << " every " << r.interval;
}

TEST_F(ScoreManagerTest, ScoreGrowsOverWinsFallsToZeroOnAFailAndAReviveRestoresIt) {
  StartLevels(12);
  {
    ScoreManager* manager = StartManager();
    EXPECT_EQ(SavedBytes(SCORE), IntBytes({0, 0, 0})) << "a first run writes version 0, score and best 0";
    EXPECT_EQ(manager->GetScoreMultiplier(), 1) << "before any level starts";
    // Level 12 gives the multiplier 11, so the counts below add 25 * 11 = 275 and 100 * 11 = 1100,
    // which makes 1375.
    EventManager::Raise<Events::Progression::Start>();
    EXPECT_EQ(manager->GetScoreMultiplier(), 11);
    EventManager::Raise(AddScore(25));
    EventManager::Raise(AddScore(100));
    EXPECT_EQ(manager->GetScore(), 1375);
    EXPECT_EQ(announced, (std::vector<int>{275, 1375}));
    EXPECT_EQ(SavedBytes(SCORE), IntBytes({0, 0, 0})) << "added score is not saved by itself";
    EventManager::Raise<Events::Progression::Win>();
    EXPECT_EQ(manager->GetHighscore(), 1375);
    EXPECT_EQ(manager->GetScore(), 1375) << "a win keeps the score";
    EXPECT_EQ(SavedBytes(SCORE), IntBytes({0, 1375, 1375}));

    // A score above the best makes the next fail set a new best. The fail must take over 300 as
    // the highscore before it clears the score.
    manager->score = 300;
    manager->highscore = 250;
    EventManager::Raise(Events::Progression::Fail(50, true));
    EXPECT_EQ(manager->GetHighscore(), 300);
    EXPECT_EQ(manager->GetScore(), 0);
    EXPECT_TRUE(manager->IsHighscore());
    EXPECT_EQ(SavedBytes(SCORE), IntBytes({0, 0, 300}));
    EventManager::Raise<Events::Progression::Revive>();
    EXPECT_EQ(manager->GetScore(), 300);
    EXPECT_FALSE(manager->IsHighscore()) << "nothing was lost after the revive";
    EXPECT_EQ(SavedBytes(SCORE), IntBytes({0, 300, 300}));

    // The best is raised in memory alone; the fail below writes it out, which is why the next
    // manager reads 500.
    manager->highscore = 500;
    EventManager::Raise(Events::Progression::Fail(50, false));
    EXPECT_FALSE(manager->IsHighscore()) << "300 lost does not beat 500";
    // The first manager is destroyed before the second starts, so that the two do not both answer
    // the events that follow.
    sky::GameObject::Destroy(&manager->gameObject());
  }
  ScoreManager* next = StartManager();
  EXPECT_EQ(next->GetScore(), 0);
  EXPECT_EQ(next->GetHighscore(), 500);
  // The file changes behind the running manager, which keeps its old values until the event makes
  // it load again.
  WriteRaw(SCORE, IntBytes({0, 40, 90}));
  EventManager::Raise<Events::DataStorage::CloudSaveLoaded>();
  EXPECT_EQ(next->GetScore(), 40) << "a cloud save rereads the file";
  EXPECT_EQ(next->GetHighscore(), 90);
}

TEST_F(ScoreManagerTest, ScoreStandsStillWhileAChallengeIsPlayed) {
  StartLevels(30);
  ScoreManager* manager = StartManager();
  // The link refers to this variable, so the assignment near the end of the test ends the
  // challenge without linking again.
  bool challengeActive = true;
  LinkChallenge(challengeActive);
  EventManager::Raise<Events::Progression::Start>();
  manager->score = 120;
  manager->highscore = 100;
  // Saving now puts 120 and 100 on disk. Any step that saved a changed score would then differ
  // from these bytes.
  manager->Save();
  const Bytes before = SavedBytes(SCORE);

  struct Step {
    const char* what;
    // The lambdas in the table capture nothing, which lets them convert to plain function
    // pointers.
    void (*raise)();
  };
  const Step steps[] = {
      {"AddScore", [] { EventManager::Raise(AddScore(50)); }},
      {"Win", [] { EventManager::Raise<Events::Progression::Win>(); }},
      {"Fail", [] { EventManager::Raise(Events::Progression::Fail(20, true)); }},
      {"Revive", [] { EventManager::Raise<Events::Progression::Revive>(); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.raise();
    EXPECT_EQ(manager->GetScore(), 120);
    EXPECT_EQ(manager->GetHighscore(), 100);
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(SavedBytes(SCORE), before);
  }

  challengeActive = false;
  // No second Start is raised here: level 30 still multiplies by 20, so 120 + 50 * 20 = 1120.
  EventManager::Raise(AddScore(50));
  EXPECT_EQ(manager->GetScore(), 120 + 50 * 20) << "the common level counts again";
  EventManager::Raise<Events::Progression::Win>();
  EXPECT_EQ(manager->GetHighscore(), 1120);
}

TEST_F(ScoreManagerTest, StoredFilesReadWithTheirFallbacksAndImpossibleValuesClamped) {
  struct Case {
    const char* what;
    Bytes file;
    int score, highscore;
    bool warned;
  };
  // A field that is missing or cut short reads as 0 without a warning, and the complete fields
  // before it still count: nine bytes hold the version, the score 40 and one stray byte of the
  // highscore. Complete values outside the range from 0 to MAX_SCORE are clamped with a warning.
  const std::vector<Case> cases = {
      {"current layout", IntBytes({0, 40, 90}), 40, 90, false},
      {"cut after the score", IntBytes({0, 40}), 40, 0, false},
      {"cut inside the highscore", Bytes{0, 0, 0, 0, 40, 0, 0, 0, 9}, 40, 0, false},
      {"only a version", IntBytes({0}), 0, 0, false},
      {"zero bytes and no backup", Bytes{}, 0, 0, false},
      {"negative values", IntBytes({0, -1, INT32_MIN}), 0, 0, true},
      {"more than any score may reach", IntBytes({0, INT32_MAX, 1000000001}), ScoreManager::MAX_SCORE,
       ScoreManager::MAX_SCORE, true},
  };
  ScoreManager* manager = StartManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteRaw(SCORE, c.file);
    log.Clear();
    // 77 is not expected by any case, so a load that leaves a field untouched shows up.
    manager->score = manager->highscore = 77;
    manager->Load();
    EXPECT_EQ(manager->GetScore(), c.score);
    EXPECT_EQ(manager->GetHighscore(), c.highscore);
    EXPECT_EQ(log.Contains(LogLevel::Warning, "score.bin: "), c.warned) << log.Dump();
  }
}

TEST_F(ScoreManagerTest, AddedScoreSaturatesAndCountsOfZeroOrLessAreIgnored) {
  StartLevels(1000);
  ScoreManager* manager = StartManager();
  EventManager::Raise<Events::Progression::Start>();
  ASSERT_EQ(manager->GetScoreMultiplier(), 140);

  struct Case {
    int score;
    int count;
    int expected;
    bool announced;
  };
  // The first case has room for 5 but would add 100 * 140 = 14000, so it stops at MAX_SCORE. With
  // INT_MAX the product itself no longer fits in 32 bits. Counts of zero or less leave the score
  // alone and announce nothing.
  const std::vector<Case> cases = {
      {ScoreManager::MAX_SCORE - 5, 100, ScoreManager::MAX_SCORE, true},
      {10, INT_MAX, ScoreManager::MAX_SCORE, true},
      {10, 0, 10, false},
      {10, -25, 10, false},
      {10, INT_MIN, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.score) + " + " + std::to_string(c.count));
    manager->score = c.score;
    announced.clear();
    EventManager::Raise(AddScore(c.count));
    EXPECT_EQ(manager->GetScore(), c.expected);
    EXPECT_EQ(announced.size(), c.announced ? 1u : 0u);
  }
}

}  // namespace

}  // namespace sky::test
