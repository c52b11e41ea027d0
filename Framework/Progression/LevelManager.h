#pragma once
// Which level is played next, and the player's place in the sequence across runs. Common levels count up
// from 1 without end; past the last template they are mapped onto a fixed shuffled order of the templates
// that may repeat. Bonus levels come after a drawn number of won common levels and cycle through their
// templates. Challenge levels are played while the challenges manager has one active. Every PreInit
// announces the level to build with LoadLevel.
//
// Saved in "progress.bin" (version 0): commonLevelNumber, currentLevelMaxProgressPercent, bonusLevelNumber.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Framework/Core/Events.h"
#include "Framework/Core/LevelType.h"
#include "Framework/Progression/ProgressionConfig.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {
template <class T>
class FieldTable;

class LevelManager : public sky::Component {
 public:
  using LevelType = sky::LevelType;

  struct Level {
    bool isUnique = false;
  };

  // What the sequence needs from the challenges manager. It links itself when it is created; the link
  // lasts as long as its owner, and without one no challenge is ever active.
  struct ChallengeLink {
    sky::Ref<sky::Object> owner;
    std::function<int()> activeChallengeIndex;  // -1 when none is active
    std::function<int()> challengeCount;
    std::function<void(int)> startChallenge;  // restarts the game scene itself
  };

  static constexpr const char* SAVE_FILE_NAME = "progress.bin";
  static constexpr int32_t SAVE_FILE_VERSION = 0;
  static constexpr const char* CONSOLE_NAMESPACE = "progression";
  // The order of the repeatable templates depends only on the configuration: the same on every device.
  static constexpr int32_t SHUFFLE_SEED = 1997;
  // Re-shuffling until the last template is not first can never succeed when it is the only repeatable
  // one, so the retries are capped.
  static constexpr int MAX_SHUFFLE_TRIES = 64;
  static constexpr int NO_CHEST_ROOM_CLOSE = -1000;
  static constexpr const char* COMMON_TEMPLATE_PATH = "MapsNew/Map";
  static constexpr const char* BONUS_TEMPLATE_PATH = "Maps/Bonus";
  static constexpr const char* CHALLENGE_TEMPLATE_PATH = "Maps/Challenge";

  static sky::Ref<LevelManager> instance;

  void Awake() override;

  // Loading step "LevelManager".
  void Init();
  void Load();
  void InitFirstTime();
  void Save();

  void OnPreInit();
  void OnWin();
  void OnFail(const Events::Progression::Fail& fail);
  void LoadCurrentLevel();
  void UpdateLevelStatus();

  [[nodiscard]] int GetRetargetedLevelNumber(LevelType levelType, int levelNumber);
  [[nodiscard]] int GetRetargetedCommonLevelNumber(int levelNumber);
  [[nodiscard]] int GetRetargetedBonusLevelNumber(int levelNumber) const;
  void InitShuffledLevelNumbers();
  // The template resource of a level kind and (retargeted) number; never empty.
  [[nodiscard]] static std::string GetLevelTemplatePath(LevelType levelType, int levelNumber);

  [[nodiscard]] bool IsBonusLevel() const { return bonusActivated; }
  [[nodiscard]] int GetLevelNumber() const { return commonLevelNumber; }
  [[nodiscard]] int GetCommonLevelNumber() const { return commonLevelNumber; }
  [[nodiscard]] int GetBonusLevelNumber() const { return bonusLevelNumber; }
  [[nodiscard]] int GetCommonLevelCount() const;
  [[nodiscard]] int GetBonusLevelCount() const;
  [[nodiscard]] int GetRepeatableCommonLevelCount() const;
  [[nodiscard]] int GetCurrentLevelMaxProgressPercent() const { return currentLevelMaxProgressPercent; }
  [[nodiscard]] int GetPlaythroughIndex();

  // Called by the chest-room screen when it is left, just before the game scene restarts.
  void OnChestRoomJustClosed() { chestRoomLastCloseInitCount = initCount; }

  // While suspended (a run started with a developer level override) Save writes nothing, win or lose.
  static void SuspendProgressSaving(bool suspended);
  [[nodiscard]] static bool IsProgressSavingSuspended() { return progressSavingSuspended_; }

  // Developer console only; nothing is saved.
  void _OverrideLevel(LevelType levelType, int level);

  static void LinkChallenges(ChallengeLink link);
  static void UnlinkChallenges() { challengeLink_ = {}; }
  // A challenge level is being played (it stays so until the scene ends after its win or fail).
  [[nodiscard]] static bool IsChallengeActive() { return ActiveChallengeIndex() >= 0; }
  // The number the player sees for the active challenge (its index + 1); -1 when none is active.
  [[nodiscard]] static int ActiveChallengeNumber() {
    const int index = ActiveChallengeIndex();
    return index >= 0 ? index + 1 : -1;
  }

  static void Describe(sky::FieldTable<LevelManager>& fields);

  // Saved.
  int commonLevelNumber = 1;
  int currentLevelMaxProgressPercent = 0;
  int bonusLevelNumber = 1;
  // Run time.
  bool bonusActivated = false;
  bool isChallengeActivated = false;
  bool wasBonusLevel = false;
  bool hasFailedLastLevel = false;
  int currentLevelPerBonusCount = 0;
  int commonLevelsPlayedInSequence = 0;
  std::vector<Level> levels;
  std::vector<int> shuffledLevelNumbers;
  LevelType loadedLevelType = LevelType::COMMON;
  int loadedLevelNumber = -1;
  int loadedRetargetedLevelNumber = -1;
  int initCount = 0;
  int chestRoomLastCloseInitCount = NO_CHEST_ROOM_CLOSE;

 private:
  void BuildLevels();
  void DrawLevelsPerBonus();
  void RegisterConsoleCommands();
  void ConsoleLoadLevel(int level);
  void ConsoleLoadBonusLevel(int level);
  void ConsoleLoadChallenge(int index);
  void ConsoleRestart();
  [[nodiscard]] static bool IsChallengeLinked();
  [[nodiscard]] static int ActiveChallengeIndex();

  bool shuffledLevelNumbersBuilt_ = false;
  static ChallengeLink challengeLink_;
  static bool progressSavingSuspended_;
};

}  // namespace sky
