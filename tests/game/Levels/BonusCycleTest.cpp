// The shipped level sequence on the real scenes: a few won common levels, then a bonus level from its own
// template, then common levels again and the next bonus level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/Core/DebugConsole.h"
#include "Framework/Core/SceneTransitionManager.h"
#include "Framework/Progression/LevelManager.h"
#include "Framework/Progression/ProgressionConfig.h"
#include "game/Flow/GameManager.h"
#include "game/Level/LevelGenerator.h"
#include "tests/support/TestApp.h"

namespace sky::test {

namespace {

using State = GameManager::State;

constexpr sky::Vector2 OPEN_GROUND{288, 448};  // no button there
constexpr int MAX_LEVELS = 20;

TEST(BonusCycleTest, TheShippedSequenceSlipsInEachBonusLevelAfterAFewWins) {
  TestApp app;
  ASSERT_TRUE(app.Boot());
  // No interstitial between the levels: this is about which level comes, not about ads.
  ASSERT_TRUE(DebugConsole::Execute("ads.fill 0"));
  auto stepUntil = [&app](auto&& done, float seconds) {
    for (int frame = 0; frame < int(seconds * 60) && !done(); ++frame)
      app.StepFrames(1);
    return done();
  };
  auto ready = [] {
    LevelGenerator* generator = LevelGenerator::instance.Get();
    return GameManager::CurrentState() == State::READY_TO_PLAY && generator && generator->IsLevelReady();
  };
  const ProgressionConfig& config = Progression::Config();
  ASSERT_EQ(config.bonusLevelCount, 3);

  // Common wins before each bonus level, and the bonus templates played.
  std::vector<int> winsBefore;
  std::vector<std::string> bonusTemplates;
  int wins = 0;
  for (int level = 0; level < MAX_LEVELS && bonusTemplates.size() < 2; ++level) {
    ASSERT_TRUE(stepUntil(ready, 20)) << "level " << level << " is ready";
    const LevelManager& sequence = *LevelManager::instance;
    if (sequence.IsBonusLevel()) {
      ASSERT_EQ(sequence.loadedLevelType, LevelType::BONUS);
      bonusTemplates.push_back(
          LevelManager::GetLevelTemplatePath(sequence.loadedLevelType, sequence.loadedRetargetedLevelNumber));
      winsBefore.push_back(wins);
      wins = 0;
    } else {
      ++wins;
    }
    app.StepSeconds(1);
    app.Tap(OPEN_GROUND);
    ASSERT_EQ(GameManager::CurrentState(), State::PLAYING);
    ASSERT_TRUE(DebugConsole::Execute("progression.win"));
    app.StepSeconds(0.5f);
    SceneTransitionManager::instance->RestartGameScene();
    app.StepFrames(2);
  }
  ASSERT_EQ(bonusTemplates, (std::vector<std::string>{"Maps/Bonus1", "Maps/Bonus2"}));
  for (int count : winsBefore) {
    EXPECT_GE(count, config.minLevelsPerBonus);
    EXPECT_LE(count, config.maxLevelsPerBonus);
  }
  EXPECT_FALSE(app.log().Contains(sky::LogLevel::Error, "")) << app.log().Dump();
}

}  // namespace

}  // namespace sky::test
