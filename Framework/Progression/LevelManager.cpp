/*
 * Decides which level is played next, keeps the progress in a save file and maps level numbers
 * onto a limited set of templates. Each PreInit event starts a cycle: the status is updated, a
 * challenge, bonus or common level is chosen in that order of priority, and LoadLevel goes out
 * with the template number. Win and Fail then move the counters, save, and set the flags that the
 * next cycle reads. Common levels past the first pass come from a shuffled list, built on first
 * use from a constant seed. Console overrides change the same counters and restart the scene.
 */
#include "Framework/Progression/LevelManager.h"

#include <algorithm>

#include "Framework/Core/CRandom.h"
#include "Framework/Core/DebugConsole.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/GameSave.h"
#include "Framework/Core/MessageManager.h"
#include "Framework/Core/ResourceManager.h"
#include "Framework/Core/SceneTransitionManager.h"
#include "Framework/Core/Singleton.h"
#include "Framework/Progression/ProgressionLimits.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"

namespace sky {

sky::Ref<LevelManager> LevelManager::instance;
// Static like its accessors, so challenges can be linked whether or not a manager instance exists.
LevelManager::ChallengeLink LevelManager::challengeLink_;

SKY_COMPONENT(LevelManager, "LevelManager") {}

namespace {

// Takes a template number, which counts from 1; callers holding an index into levels add 1 first.
bool IsUniqueTemplate(const ProgressionConfig& config, int templateNumber) {
  return std::find(config.uniqueLevels.begin(), config.uniqueLevels.end(), templateNumber) !=
         config.uniqueLevels.end();
}

// What progress.bin may hold; anything else can only come from damage and is clamped, with a warning.
struct SavedIntLimit {
  const char* field;
  int32_t fallback;
  int32_t minimum;
  int32_t maximum;
};
constexpr SavedIntLimit COMMON_LEVEL_LIMIT = {"commonLevelNumber", 1, sky::MIN_LEVEL_NUMBER,
                                              sky::MAX_LEVEL_NUMBER};
constexpr SavedIntLimit PROGRESS_PERCENT_LIMIT = {"currentLevelMaxProgressPercent", 1,
                                                  sky::MIN_PROGRESS_PERCENT, sky::MAX_PROGRESS_PERCENT};
constexpr SavedIntLimit BONUS_LEVEL_LIMIT = {"bonusLevelNumber", 1, sky::MIN_LEVEL_NUMBER,
                                             sky::MAX_LEVEL_NUMBER};

// Clamps the value instead of rejecting the file, so one damaged field does not cost the player
// the other two.
int ReadSavedInt(GameSave& save, const SavedIntLimit& limit) {
  const int32_t value = save.ReadInt(limit.fallback);
  const int32_t bounded = std::clamp(value, limit.minimum, limit.maximum);
  if (bounded != value)
    sky::Log::Warning(std::string("progress.bin: ") + limit.field + " " + std::to_string(value) +
                      " is outside " + std::to_string(limit.minimum) + ".." + std::to_string(limit.maximum) +
                      "; read as " + std::to_string(bounded));
  return bounded;
}

// Console and flag arguments name levels within the same range as the save.
bool IsPlayableLevelNumber(int level) {
  return level >= sky::MIN_LEVEL_NUMBER && level <= sky::MAX_LEVEL_NUMBER;
}

}  // namespace

void LevelManager::Awake() {
  Singleton::SetInstance(this, instance);
  EventManager::Listen<Events::Core::PreInit>(this, [this] { OnPreInit(); });
  EventManager::Listen<Events::Progression::Win>(this, [this] { OnWin(); });
  EventManager::Listen<Events::Progression::Fail>(
      this, [this](const Events::Progression::Fail& fail) { OnFail(fail); });
  // Reloading the save is enough here: the level table and the shuffled list come from the config,
  // not from the file.
  EventManager::Listen<Events::DataStorage::CloudSaveLoaded>(this, [this] { Load(); });
  ResourceManager::Queue([this] { Init(); }, "LevelManager");
}

void LevelManager::Init() {
  BuildLevels();
  DrawLevelsPerBonus();
  commonLevelsPlayedInSequence = 0;
  // Stands for nothing loaded yet: the comparison in LoadCurrentLevel then sees a new level on the
  // first load and works out its template number.
  loadedLevelNumber = -1;
  loadedRetargetedLevelNumber = -1;
  hasFailedLastLevel = false;
  // Reset together with initCount because UpdateLevelStatus compares the two; a stale value on one
  // side could hold a bonus level back at the wrong load.
  chestRoomLastCloseInitCount = NO_CHEST_ROOM_CLOSE;
  initCount = 0;
  RegisterConsoleCommands();
  Load();
  // The answers outlive nothing: they read through a weak handle and fall back to the neutral value.
  sky::Ref<LevelManager> self(this);
  MessageManager::Answer("CommonLevel", [self] { return self ? self->commonLevelNumber : 0; });
  MessageManager::Answer("IsBonusLevel", [self] { return self ? self->bonusActivated : false; });
}

void LevelManager::BuildLevels() {
  const ProgressionConfig& config = Progression::Config();
  // A negative count would turn into a huge size_t, so it is raised to 0 before the cast.
  levels.assign(static_cast<size_t>(std::max(0, config.commonLevelCount)), Level{});
  for (size_t i = 0; i < levels.size(); ++i)
    levels[i].isUnique = IsUniqueTemplate(config, int(i) + 1);
}

// Drawn at Init and again after each won bonus level, so the gap between bonus levels varies
// within the configured limits. The draw is not saved.
void LevelManager::DrawLevelsPerBonus() {
  const ProgressionConfig& config = Progression::Config();
  currentLevelPerBonusCount = Utils::CRandom::Range(config.minLevelsPerBonus, config.maxLevelsPerBonus + 1);
}

// ---- save file -----------------------------------------------------------------------------------------

void LevelManager::Load() {
  if (!GameSave::Exists(SAVE_FILE_NAME)) {
    InitFirstTime();
    return;
  }
  GameSave save(GameSave::Type::READ, -1);
  save.Load(SAVE_FILE_NAME);
  // Every layout so far has the same three fields; the version is not needed to read them.
  commonLevelNumber = ReadSavedInt(save, COMMON_LEVEL_LIMIT);
  currentLevelMaxProgressPercent = ReadSavedInt(save, PROGRESS_PERCENT_LIMIT);
  bonusLevelNumber = ReadSavedInt(save, BONUS_LEVEL_LIMIT);
}

void LevelManager::InitFirstTime() {
  commonLevelNumber = 1;
  currentLevelMaxProgressPercent = 0;
  bonusLevelNumber = 1;
  Save();
}

bool LevelManager::progressSavingSuspended_ = false;

// Suspends only the file write. The counters in memory still move, so the following loads go on
// from the overridden level.
void LevelManager::SuspendProgressSaving(bool suspended) {
  progressSavingSuspended_ = suspended;
}

void LevelManager::Save() {
  // A developer override plays levels out of order; the player's place must not move because of it.
  if (progressSavingSuspended_) return;
  GameSave save(GameSave::Type::WRITE, SAVE_FILE_VERSION);
  // The values are written without names, so this order must match the reads in Load: common
  // level, percentage, bonus level.
  save.WriteInt(commonLevelNumber);
  save.WriteInt(currentLevelMaxProgressPercent);
  save.WriteInt(bonusLevelNumber);
  save.Save(SAVE_FILE_NAME);
}

// ---- the level cycle ------------------------------------------------------------------------------------

void LevelManager::OnPreInit() {
  // Counted before the load, because UpdateLevelStatus compares it with the count stored for the
  // chest room's closing: with 7 stored, load 8 cannot start a bonus level and load 9 can.
  ++initCount;
  LoadCurrentLevel();
}

// Switches a due bonus level on but never off; that is left to a win or an override, so a failed
// bonus level comes back on the next load. With 3 drawn as the gap, the load after the third
// common win turns it on. A fail does not reset the sequence count; it only holds a due bonus back
// until the next win.
void LevelManager::UpdateLevelStatus() {
  // The load that directly follows leaving the chest room is never a bonus level; the next one may be.
  if (GetBonusLevelCount() > 0 && !hasFailedLastLevel &&
      commonLevelsPlayedInSequence >= currentLevelPerBonusCount &&
      initCount != chestRoomLastCloseInitCount + 1) {
    bonusActivated = true;
    commonLevelsPlayedInSequence = 0;
  }
  // Asked afresh on each load. A bonus that is already due can stay set underneath a challenge and
  // gets its turn once no challenge is active.
  isChallengeActivated = ActiveChallengeIndex() >= 0;
  wasBonusLevel = bonusActivated;
}

void LevelManager::LoadCurrentLevel() {
  UpdateLevelStatus();
  LevelType levelType = LevelType::COMMON;
  int levelNumber = commonLevelNumber;
  if (isChallengeActivated) {
    levelType = LevelType::CHALLENGE;
    // The challenge index counts from 0 and level numbers from 1, so index 2 loads challenge level
    // 3.
    levelNumber = ActiveChallengeIndex() + 1;
  } else if (bonusActivated) {
    levelType = LevelType::BONUS;
    levelNumber = bonusLevelNumber;
  }
  // On a retry neither type nor number has changed, so the stored template number is used again
  // and the player gets the same template.
  if (levelType != loadedLevelType || levelNumber != loadedLevelNumber) {
    loadedLevelType = levelType;
    loadedLevelNumber = levelNumber;
    loadedRetargetedLevelNumber = GetRetargetedLevelNumber(levelType, levelNumber);
  }
  EventManager::Raise(Events::Progression::LoadLevel(levelType, loadedRetargetedLevelNumber));
}

// Only the mode that was played advances. A challenge win moves no saved counter, a bonus win
// moves the bonus number and restarts the count towards the next bonus, and a common win clears
// the percentage and adds to that count.
void LevelManager::OnWin() {
  if (isChallengeActivated) {
    isChallengeActivated = false;
  } else if (bonusActivated) {
    bonusActivated = false;
    commonLevelsPlayedInSequence = 0;
    // The last level number stays the last: past it the counter would overflow.
    bonusLevelNumber = std::min(bonusLevelNumber, sky::MAX_LEVEL_NUMBER - 1) + 1;
    DrawLevelsPerBonus();
  } else {
    currentLevelMaxProgressPercent = 0;
    // At the maximum, min gives MAX_LEVEL_NUMBER - 1 and the + 1 leads back to the maximum, so the
    // last level repeats.
    commonLevelNumber = std::min(commonLevelNumber, sky::MAX_LEVEL_NUMBER - 1) + 1;
    ++commonLevelsPlayedInSequence;
  }
  Save();
  hasFailedLastLevel = false;
}

void LevelManager::OnFail(const Events::Progression::Fail& fail) {
  // The best attempt is kept: 40 followed by 25 stays 40, and a reported 130 counts as 100.
  // Failing a bonus level leaves the value as it was.
  if (!bonusActivated) {
    currentLevelMaxProgressPercent =
        std::max(currentLevelMaxProgressPercent, std::clamp(fail.progressPercent, 0, 100));
  }
  Save();
  hasFailedLastLevel = true;
}

// ---- retargeting ----------------------------------------------------------------------------------------

int LevelManager::GetRetargetedLevelNumber(LevelType levelType, int levelNumber) {
  switch (levelType) {
    case LevelType::CHALLENGE:
      return levelNumber;
    case LevelType::BONUS:
      return GetRetargetedBonusLevelNumber(levelNumber);
    case LevelType::COMMON:
      return GetRetargetedCommonLevelNumber(levelNumber);
  }
  // Reached only by a value outside the three named types, which is then treated as a common
  // level.
  return GetRetargetedCommonLevelNumber(levelNumber);
}

int LevelManager::GetRetargetedBonusLevelNumber(int levelNumber) const {
  // Bonus levels cycle 1..B, 1..B, ...; the remainder is what repeated subtraction of B would leave.
  int bonusCount = GetBonusLevelCount();
  // With 5 bonus templates, level 5 stays 5, level 6 gives 5 % 5 + 1 = 1 and level 12 gives 11 % 5
  // + 1 = 2. With none the number passes through, which also avoids a remainder by zero.
  if (bonusCount < 1 || levelNumber <= bonusCount) return levelNumber;
  return (levelNumber - 1) % bonusCount + 1;
}

// With 10 templates, 2 of them unique, level 10 plays template 10. Level 11 takes index 10 % 8 =
// 2, the third entry of the shuffled list, so the repeated part does not begin at the list's
// front; level 17 is the first to reach index 0.
int LevelManager::GetRetargetedCommonLevelNumber(int levelNumber) {
  if (!shuffledLevelNumbersBuilt_) InitShuffledLevelNumbers();
  int commonCount = GetCommonLevelCount();
  // The first pass plays every template in order, unique ones included.
  if (commonCount < 1 || levelNumber <= commonCount) return levelNumber;
  int repeatableCount = static_cast<int>(shuffledLevelNumbers.size());
  // With every template unique there is nothing to shuffle: the sequence starts over with template 1.
  if (repeatableCount == 0) return (levelNumber - 1) % commonCount + 1;
  // The reduction works on the level number itself, not on how far it is past the last template.
  int index = (levelNumber - 1) % repeatableCount;
  return shuffledLevelNumbers[static_cast<size_t>(index)];
}

void LevelManager::InitShuffledLevelNumbers() {
  // Rebuilds the table when its size does not match the config, which also covers a call made
  // before Init has filled it.
  if (levels.size() != static_cast<size_t>(std::max(0, GetCommonLevelCount()))) BuildLevels();
  shuffledLevelNumbers.clear();
  for (size_t i = 0; i < levels.size(); ++i)
    if (!levels[i].isUnique) shuffledLevelNumbers.push_back(static_cast<int>(i) + 1);
  // Set before the loop because the loop has several ways out; the list is then kept and not built
  // again by the getters.
  shuffledLevelNumbersBuilt_ = true;

  // The last template should not open the repeated part right after it closed the first pass: shuffle
  // again, each time with the next lower seed, while it comes first.
  int commonCount = GetCommonLevelCount();
  int32_t seed = SHUFFLE_SEED;
  for (int attempt = 0; attempt < MAX_SHUFFLE_TRIES; ++attempt) {
    // Each try shuffles the outcome of the one before, so the final order depends on the whole
    // chain of seeds. Refilling the list between tries would change which template a saved level
    // number leads to.
    Utils::CRandom::Shuffle(shuffledLevelNumbers, seed);
    // The empty test must come first, as front() on an empty vector is undefined. With 10
    // templates, a list that starts with 4 is accepted and one that starts with 10 is shuffled
    // again.
    if (shuffledLevelNumbers.empty() || shuffledLevelNumbers.front() != commonCount) return;
    // With one or two templates the order stands even when the last template comes first.
    if (commonCount <= 2) return;
    --seed;
  }
}

// Appends the number as given, without retargeting, so callers pass a template number and not the
// player's level number.
std::string LevelManager::GetLevelTemplatePath(LevelType levelType, int levelNumber) {
  const char* prefix = COMMON_TEMPLATE_PATH;
  if (levelType == LevelType::BONUS) prefix = BONUS_TEMPLATE_PATH;
  if (levelType == LevelType::CHALLENGE) prefix = CHALLENGE_TEMPLATE_PATH;
  return prefix + std::to_string(levelNumber);
}

// ---- getters --------------------------------------------------------------------------------------------

int LevelManager::GetCommonLevelCount() const {
  return Progression::Config().commonLevelCount;
}

int LevelManager::GetBonusLevelCount() const {
  return Progression::Config().bonusLevelCount;
}

// Counts directly from the config, so unlike GetPlaythroughIndex it can stay const and does not
// trigger the building of the shuffled list.
int LevelManager::GetRepeatableCommonLevelCount() const {
  // Counted from the templates, so a unique number listed twice or naming no template changes nothing.
  const ProgressionConfig& config = Progression::Config();
  int repeatable = 0;
  for (int number = 1; number <= config.commonLevelCount; ++number)
    if (!IsUniqueTemplate(config, number)) ++repeatable;
  return repeatable;
}

// Gives 0 during the first pass and then one more for each run through the repeatable templates.
// With 10 templates, 8 of them repeatable, level 10 gives 0, levels 11 to 18 give 1, and level 19
// gives 1 + 8 / 8 = 2.
int LevelManager::GetPlaythroughIndex() {
  if (!shuffledLevelNumbersBuilt_) InitShuffledLevelNumbers();
  int commonCount = GetCommonLevelCount();
  if (commonCount < 1 || commonLevelNumber <= commonCount) return 0;
  int perPass = static_cast<int>(shuffledLevelNumbers.size());
  if (perPass == 0) perPass = commonCount;  // every template repeats when none is repeatable
  return 1 + (commonLevelNumber - commonCount - 1) / perPass;
}

// ---- challenges -----------------------------------------------------------------------------------------

void LevelManager::LinkChallenges(ChallengeLink link) {
  challengeLink_ = std::move(link);
}

// Requires the owner and all three callbacks, so after this one check a caller may use whichever
// callback it needs; calling an empty std::function would throw.
bool LevelManager::IsChallengeLinked() {
  return challengeLink_.owner && challengeLink_.activeChallengeIndex && challengeLink_.challengeCount &&
         challengeLink_.startChallenge;
}

// Folds "nothing linked" and "no challenge active" into -1, so callers need only test for 0 or
// above.
int LevelManager::ActiveChallengeIndex() {
  if (!IsChallengeLinked()) return -1;
  int index = challengeLink_.activeChallengeIndex();
  return index >= 0 ? index : -1;
}

// ---- developer console ----------------------------------------------------------------------------------

void LevelManager::_OverrideLevel(LevelType levelType, int level) {
  SceneTransitionManager* transitions = SceneTransitionManager::instance.Get();
  // A missing manager counts as not loaded, which also guarantees a valid pointer for the restart
  // at the end.
  if (transitions == nullptr || transitions->GetSceneLoadProgress() < 1) {
    sky::Log::Warning("Level override ignored: the game scene has not finished loading", this);
    return;
  }
  switch (levelType) {
    case LevelType::BONUS:
      bonusLevelNumber = level;
      // Set directly, so the override does not wait for the count of common levels that normally
      // makes a bonus due.
      bonusActivated = true;
      break;
    case LevelType::COMMON:
      commonLevelNumber = level;
      bonusActivated = false;
      break;
    case LevelType::CHALLENGE:
      bonusActivated = false;
      if (IsChallengeLinked()) challengeLink_.startChallenge(level);
      // Leaves before the shared restart: what follows is up to the linked callback, which
      // receives the index counted from 0.
      return;
    default:
      bonusActivated = false;
      break;
  }
  transitions->RestartGameScene();
}

void LevelManager::ConsoleLoadLevel(int level) {
  // The limit is the range of level numbers, not the number of templates; a level past the last
  // template is accepted and retargeted when it loads.
  if (!IsPlayableLevelNumber(level)) {
    sky::Log::Warning("progression.level: level " + std::to_string(level) + " does not exist; levels are " +
                          std::to_string(sky::MIN_LEVEL_NUMBER) + " to " +
                          std::to_string(sky::MAX_LEVEL_NUMBER),
                      this);
    return;
  }
  _OverrideLevel(LevelType::COMMON, level);
}

void LevelManager::ConsoleLoadBonusLevel(int level) {
  // Tested first because with no bonus templates the retargeting would pass the number through and
  // name a template the config does not count.
  if (GetBonusLevelCount() < 1) {
    sky::Log::Warning("progression.bonus: there are no bonus levels", this);
    return;
  }
  if (!IsPlayableLevelNumber(level)) {
    sky::Log::Warning("progression.bonus: bonus level " + std::to_string(level) +
                          " does not exist; bonus levels are " + std::to_string(sky::MIN_LEVEL_NUMBER) +
                          " to " + std::to_string(sky::MAX_LEVEL_NUMBER),
                      this);
    return;
  }
  _OverrideLevel(LevelType::BONUS, level);
}

void LevelManager::ConsoleLoadChallenge(int index) {
  if (!IsChallengeLinked()) {
    sky::Log::Warning("progression.challenge: there are no challenges", this);
    return;
  }
  // Asked only after the link check, since the count comes from one of its callbacks. With 5
  // challenges the valid indices are 0 to 4.
  int count = challengeLink_.challengeCount();
  if (index < 0 || index >= count) {
    sky::Log::Warning("progression.challenge: challenge " + std::to_string(index) +
                          " does not exist; use 0 to " + std::to_string(count - 1),
                      this);
    return;
  }
  _OverrideLevel(LevelType::CHALLENGE, index);
}

void LevelManager::ConsoleRestart() {
  EventManager::Raise<Events::Progression::Restart>();
  // Nothing else acts on Restart, so the command restarts the level itself.
  if (SceneTransitionManager* transitions = SceneTransitionManager::instance.Get())
    transitions->RestartGameScene();
}

void LevelManager::RegisterConsoleCommands() {
  ConsoleRegistry& console = DebugConsole::Registry();
  console.AddIntCommand(this, CONSOLE_NAMESPACE, "level", "Loads the desired level",
                        [this](int32_t level) { ConsoleLoadLevel(level); });
  console.AddIntCommand(this, CONSOLE_NAMESPACE, "bonus", "Loads the desired bonus level",
                        [this](int32_t level) { ConsoleLoadBonusLevel(level); });
  console.AddIntCommand(this, CONSOLE_NAMESPACE, "challenge", "Loads the desired challenge level",
                        [this](int32_t index) { ConsoleLoadChallenge(index); });
  // Raises SkipLevel and not Win, so the counters here move only when a Win event arrives.
  console.AddCommand(this, CONSOLE_NAMESPACE, "win", "Wins the current level",
                     [] { EventManager::Raise<Events::Progression::SkipLevel>(); });
  // Reports 0 percent, which the max in OnFail keeps from lowering the best attempt so far.
  console.AddCommand(this, CONSOLE_NAMESPACE, "fail", "Fails the current level",
                     [] { EventManager::Raise(Events::Progression::Fail(0, true)); });
  console.AddCommand(this, CONSOLE_NAMESPACE, "restart", "Restarts the current level",
                     [this] { ConsoleRestart(); });
}

}  // namespace sky
