#include "Framework/Progression/ScoreManager.h"

#include <algorithm>
#include <string>

#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/GameSave.h"
#include "Framework/Core/ResourceManager.h"
#include "Framework/Core/Singleton.h"
#include "Framework/Progression/LevelManager.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"

namespace sky {

sky::Ref<ScoreManager> ScoreManager::instance;

SKY_COMPONENT(ScoreManager, "ScoreManager") {}

namespace {

// What score.bin may hold; anything else can only come from damage and is clamped, with a warning.
constexpr GameSave::IntRange SCORE_LIMIT = {"score", 0, 0, ScoreManager::MAX_SCORE};
constexpr GameSave::IntRange HIGHSCORE_LIMIT = {"highscore", 0, 0, ScoreManager::MAX_SCORE};

// The multiplier grows by one every `interval` levels within each range; the last range is open-ended.
struct MultiplierRange {
  int start;
  int end;
  int interval;
};
constexpr MultiplierRange MULTIPLIER_RANGES[] = {
    {1, 10, 1}, {11, 30, 2}, {31, 60, 3}, {61, 100, 4}, {101, 200, 5}, {201, 1000, 10},
};

// The challenge link lives in the level sequence and stays active until the scene ends, so Win, Fail and
// Revive of the challenge level itself still see it.
bool IsChallengeActive() {
  return LevelManager::IsChallengeActive();
}

}  // namespace

void ScoreManager::Awake() {
  Singleton::SetInstance(this, instance);
  EventManager::Listen<Events::Progression::AddScore>(
      this, [this](const Events::Progression::AddScore& add) { OnAddScore(add.count); });
  EventManager::Listen<Events::Progression::Start>(this, [this] { OnStart(); });
  EventManager::Listen<Events::Progression::Win>(this, [this] { OnWin(); });
  EventManager::Listen<Events::Progression::Fail>(this, [this] { OnFail(); });
  EventManager::Listen<Events::Progression::Revive>(this, [this] { OnRevive(); });
  EventManager::Listen<Events::DataStorage::CloudSaveLoaded>(this, [this] { Load(); });
  ResourceManager::Queue([this] { Init(); }, "ScoreManager");
}

void ScoreManager::Init() {
  Load();
}

// ---- save file -----------------------------------------------------------------------------------------

void ScoreManager::Load() {
  if (!GameSave::Exists(SAVE_FILE_NAME)) {
    InitFirstTime();
    return;
  }
  GameSave save(GameSave::Type::READ, -1);
  save.Load(SAVE_FILE_NAME);
  score = save.ReadIntInRange(SCORE_LIMIT, ScoreManager::SAVE_FILE_NAME);
  highscore = save.ReadIntInRange(HIGHSCORE_LIMIT, ScoreManager::SAVE_FILE_NAME);
}

void ScoreManager::InitFirstTime() {
  score = 0;
  highscore = 0;
  Save();
}

void ScoreManager::Save() {
  GameSave save(GameSave::Type::WRITE, SAVE_FILE_VERSION);
  save.WriteInt(score);
  save.WriteInt(highscore);
  save.Save(SAVE_FILE_NAME);
}

// ---- the level cycle ------------------------------------------------------------------------------------

void ScoreManager::OnStart() {
  scoreBeforeFail = 0;
  const LevelManager* levels = LevelManager::instance.Get();
  scoreMultiplier = CalculateScoreMultiplier(levels != nullptr ? levels->GetCommonLevelNumber() : 1);
}

void ScoreManager::OnAddScore(int count) {
  if (IsChallengeActive()) return;
  // Praise only ever adds; a negative count would eat into a score the player already earned.
  if (count <= 0) {
    sky::Log::Warning("AddScore with " + std::to_string(count) + " ignored", this);
    return;
  }
  const int64_t sum = int64_t{score} + int64_t{count} * int64_t{std::max(scoreMultiplier, 0)};
  score = static_cast<int>(std::min<int64_t>(sum, MAX_SCORE));
  if (sum > MAX_SCORE) sky::Log::Warning("Score reached its maximum " + std::to_string(MAX_SCORE), this);
  EventManager::Raise(Events::Progression::ScoreChanged(score));
}

void ScoreManager::OnWin() {
  if (IsChallengeActive()) return;
  // The score is not reset: it keeps growing over consecutive won levels.
  UpdateHighscore();
  Save();
}

void ScoreManager::OnFail() {
  if (IsChallengeActive()) return;
  UpdateHighscore();
  scoreBeforeFail = score;
  score = 0;
  Save();
}

void ScoreManager::OnRevive() {
  if (IsChallengeActive()) return;
  score = scoreBeforeFail;
  scoreBeforeFail = 0;
  Save();
}

void ScoreManager::UpdateHighscore() {
  highscore = std::max(highscore, score);
}

bool ScoreManager::IsHighscore() const {
  return scoreBeforeFail > 0 && scoreBeforeFail >= highscore;
}

// ---- multiplier -----------------------------------------------------------------------------------------

int ScoreManager::CalculateScoreMultiplier(int levelNumber) {
  int multiplier = 0;
  for (const MultiplierRange& range : MULTIPLIER_RANGES) {
    const bool last = &range == &MULTIPLIER_RANGES[std::size(MULTIPLIER_RANGES) - 1];
    const int end = last ? std::max(range.end, levelNumber) : range.end;
    multiplier += GetAddedScoreMultiplierForRange(levelNumber, range.start, end, range.interval);
  }
  return multiplier;
}

int ScoreManager::GetAddedScoreMultiplierForRange(int levelNumber, int rangeStart, int rangeEnd,
                                                  int interval) {
  if (levelNumber < rangeStart || interval <= 0) return 0;
  const int last = std::min(rangeEnd, levelNumber);
  if (last < rangeStart) return 0;
  // Counted, not looped: a level number near the int limit must not run for billions of steps.
  const int64_t upTo = int64_t{last} / interval;
  const int64_t below = (int64_t{rangeStart} - 1) / interval;
  return static_cast<int>(upTo - below);
}

}  // namespace sky
