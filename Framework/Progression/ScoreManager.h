#pragma once
// The running score of praise bonuses on common levels and the best score ever reached. Added score is
// scaled by a multiplier that grows with the common level number. A fail zeroes the score but keeps it
// aside so that a revive can restore it. While a challenge is played the score stands still.
//
// Saved in "score.bin" (version 0): score, highscore.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {
template <class T>
class FieldTable;

class ScoreManager : public sky::Component {
 public:
  static constexpr const char* SAVE_FILE_NAME = "score.bin";
  static constexpr int32_t SAVE_FILE_VERSION = 0;
  // Far beyond any real play; sums saturate here so that score × multiplier never overflows an int.
  static constexpr int32_t MAX_SCORE = 1'000'000'000;

  static sky::Ref<ScoreManager> instance;

  void Awake() override;

  // Loading step "ScoreManager".
  void Init();
  void Load();
  void InitFirstTime();
  void Save();

  void OnStart();
  void OnAddScore(int count);
  void OnWin();
  void OnFail();
  void OnRevive();

  [[nodiscard]] int GetScore() const { return score; }
  [[nodiscard]] int GetHighscore() const { return highscore; }
  [[nodiscard]] int GetScoreMultiplier() const { return scoreMultiplier; }
  // highscore = max(highscore, score); not saved.
  void UpdateHighscore();
  // The score lost at the last fail equals or beats the best; asked by the fail menu.
  [[nodiscard]] bool IsHighscore() const;

  [[nodiscard]] static int CalculateScoreMultiplier(int levelNumber);
  // How many k with rangeStart <= k <= min(rangeEnd, levelNumber) are divisible by interval.
  [[nodiscard]] static int GetAddedScoreMultiplierForRange(int levelNumber, int rangeStart, int rangeEnd,
                                                           int interval);

  static void Describe(sky::FieldTable<ScoreManager>& fields);

  // Saved.
  int score = 0;
  int highscore = 0;
  // Run time, rebuilt per level.
  int scoreMultiplier = 1;
  int scoreBeforeFail = 0;
};

}  // namespace sky
