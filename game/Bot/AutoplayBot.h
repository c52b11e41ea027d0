#pragma once
// Plays the player's character through the touch screen only, as a person would: taps to start, gathers
// blocks of its colour, picks a bridge, climbs it while its blocks last (going back down for more when they
// run out), passes the gate, and repeats on every stage until the podium. It reads the level as a player
// sees it (where the blocks, bridges and its own figure are) and steers with an invisible joystick: a
// finger held down with a small offset from where it first touched. On a bonus level it gathers the gem
// blocks, nearest first, until the countdown ends.
//
// At the end of a level it goes on through the menus as a person would (see MenuPolicy for which button),
// watching rewarded ads to the end and closing other ads as soon as they may be closed, and it keeps a line
// for every level it played (AutoplayReport). When nothing moves for a long time outside play, it says what
// is on the screen and taps the most likely way on; headless it then gives up rather than hang.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/services/SubtractiveRandom.h"
#include "game/Bot/AutoplayReport.h"
#include "game/Bot/MenuPolicy.h"

namespace sky {
template <class T>
class FieldTable;
class HouseAdPresenter;

class CraftableBridge;
class Dummy;
class Elevator;
class Trampoline;
class LevelStage;
class PlayerCharacter;

class AutoplayBot : public sky::Component {
 public:
  enum class Mode { PLAY, IDLE };  // IDLE taps to start and then never touches the screen again
  enum class Outcome { NONE, WON, FAILED };

  static constexpr float START_TAP_DELAY = 0.5f;  // seconds after the level is ready
  static constexpr float START_TAP_RETRY = 1.0f;  // seconds before a start tap that was taken is repeated
  static constexpr const char* AD_CLOSE_BUTTON = "CloseButton";
  // A rewarded card says what it pays ("Reward in 3 s"), and its countdown shows until it has run out.
  static constexpr const char* AD_STATUS_TEXT = "Status";
  static constexpr const char* AD_COUNTDOWN = "Countdown";
  static constexpr const char* MESSAGE_OK_BUTTON = "OkButton";
  // Real seconds: a person looks at a menu before the first tap, and waits for a tap to take effect.
  static constexpr float MENU_READ_DELAY = 1.0f;
  static constexpr float MENU_TAP_INTERVAL = 1.0f;
  // After an ad's card closed its answer still has to reach the menu.
  static constexpr float AD_SETTLE_DELAY = 0.5f;
  // The win menu's pointer: the multiplier of the bar's centre, and how long a person waits for it there
  // (one swing over and back takes 2 s).
  static constexpr int BEST_MULTIPLIER = 5;
  static constexpr float CLAIM_AIM_SECONDS = 3.0f;
  static constexpr const char* CLAIM_MULTIPLIER_TEXT = "MultiplierIndicator/Text";
  // Real seconds outside play with nothing happening: first a warning and the most likely tap, then (when
  // told to) giving up.
  static constexpr float NO_PROGRESS_WARNING = 30.0f;
  static constexpr float NO_PROGRESS_GIVE_UP = 120.0f;
  static constexpr float STICK_OFFSET = 0.8f;  // of the stick radius: a firm push, centre never dragged
  static constexpr float STUCK_CHECK_INTERVAL = 1.0f;
  static constexpr float STUCK_DISTANCE = 0.25f;
  static constexpr float SIDESTEP_DURATION = 0.45f;
  static constexpr float WAYPOINT_REACHED = 0.6f;
  static constexpr float APPROACH_DISTANCE = 1.2f;  // in front of the bridge foot
  static constexpr float EDGE_MARGIN = 0.15f;
  static constexpr float DUMMY_CLEARANCE = 2.0f;    // the dummy knocks within 1.2; a person keeps well clear
  static constexpr float EDGE_PROBE_DEPTH = 1.5f;   // ground this far below still counts (steps, ledges)
  static constexpr float ELEVATOR_APPROACH = 2.4f;  // behind the cabin's centre, in line with its door
  static constexpr float ELEVATOR_CABIN_REACH = 1.4f;
  static constexpr float ELEVATOR_EXIT_AHEAD = 3.0f;

  Mode mode = Mode::PLAY;
  // Windowed runs keep playing level after level; headless runs stop at the first outcome unless told how
  // many levels to play.
  bool continueAfterEnd = false;
  // With continueAfterEnd: done once this many levels are over (0: never).
  int levelsToPlay = 0;
  // A run that made no progress for NO_PROGRESS_GIVE_UP is over (headless); otherwise the bot keeps trying.
  bool giveUpWhenStuck = false;

  Outcome outcome = Outcome::NONE;
  std::string failReason;
  float playSeconds = 0;  // game time from Start to the outcome
  int levelNumber = 0;    // the common level number being played
  std::string levelTemplate;
  int levelsWon = 0, levelsFailed = 0;  // a fall that was revived is not a failed level
  int levelsOver = 0;                   // levels that led on to the next level or to a retry

  [[nodiscard]] bool Finished() const;
  [[nodiscard]] bool stuck() const { return stuck_; }
  // The levels that are over since the last call, oldest first.
  [[nodiscard]] std::vector<AutoplayLevel> TakeFinishedLevels();
  // The level being played, with its outcome and gems so far; false before the first one was loaded.
  [[nodiscard]] bool CurrentLevel(AutoplayLevel& level) const;
  // Real seconds since the level being played was loaded (before the first, since the bot started).
  [[nodiscard]] float SecondsOnLevel() const;
  // "won" / "failed (fell off)" etc., for the run summary.
  [[nodiscard]] std::string Summary() const;

  static void Describe(sky::FieldTable<AutoplayBot>& fields);

 protected:
  void Start() override;
  void Update() override;

 private:
  enum class Phase { GATHER, CLIMB, DESCEND };

  void OnPreInit();
  void OnLevelStart();
  void OnOutcome(Outcome result, const std::string& reason);
  void OnRevive();
  // The level record: opened when a level is loaded, closed when the next one is.
  void OpenLevel();
  void CloseLevel();
  [[nodiscard]] AutoplayLevel RecordSoFar() const;
  [[nodiscard]] static int64_t GemTotal();

  // The end-of-level menus, one tap at a time.
  void PlayMenus();
  // Nothing has happened outside play for a long time: say what is up, tap the likeliest way on.
  void WatchProgress(bool menus);
  void NoteProgress();
  void TapMostLikelyButton();
  [[nodiscard]] static std::string ScreensUp();
  // The multiplier the claim button shows, 0 when it shows none.
  [[nodiscard]] static int ClaimMultiplier(GameObject& menu);
  void Tap();
  void TapAt(sky::Vector2 point);
  void Steer(sky::Vector3 worldDirection);
  void Release();
  [[nodiscard]] bool ChooseDirection(PlayerCharacter& player, sky::Vector3& direction);
  CraftableBridge* ChooseBridge(PlayerCharacter& player, LevelStage& stage);
  // Bonus levels: straight to the nearest gem block left on the stage; false when none is left.
  [[nodiscard]] bool ChooseGemBlock(PlayerCharacter& player, LevelStage& stage,
                                    sky::Vector3& direction) const;
  [[nodiscard]] static int PiecesStillToBuild(const CraftableBridge& bridge, const sky::Color& color);
  [[nodiscard]] sky::Vector3 AvoidDummies(sky::Vector3 position, sky::Vector3 target) const;
  [[nodiscard]] bool GroundAhead(PlayerCharacter& player, sky::Vector3 direction) const;
  [[nodiscard]] sky::Vector3 AvoidBeingStuck(PlayerCharacter& player, sky::Vector3 direction);
  // A free way on from this stage (an elevator waiting at the bottom, a trampoline not yet used), taken
  // before any bridge as a person would; false when there is none. Leaving an elevator's cabin at the top
  // comes first, whatever the stage.
  [[nodiscard]] bool ChooseShortcut(PlayerCharacter& player, LevelStage& stage, sky::Vector3& target) const;
  [[nodiscard]] bool LeaveElevator(PlayerCharacter& player, LevelStage& stage, sky::Vector3& target) const;
  // The shortcuts under a stage, found once: props are part of the level template and never move in the
  // hierarchy, so the lists (inactive ones included) stand until the stage is gone.
  struct StageShortcuts {
    sky::Ref<LevelStage> stage;
    std::vector<sky::Ref<Elevator>> elevators;
    std::vector<sky::Ref<Trampoline>> trampolines;
  };
  [[nodiscard]] const StageShortcuts& ShortcutsOf(LevelStage& stage) const;
  // Those of the list that the stage's hierarchy has active now, in hierarchy order.
  template <class T>
  [[nodiscard]] static std::vector<T*> ActiveOf(const std::vector<sky::Ref<T>>& list);

  bool fingerDown_ = false;
  bool releaseTapNextFrame_ = false;
  sky::Vector2 stickCentre_{};
  // The full-screen house ad on screen, if any.
  [[nodiscard]] sky::GameObject* ShowingAdCard();
  [[nodiscard]] static bool PromisesReward(sky::GameObject& card);
  [[nodiscard]] static bool CountdownRunning(sky::GameObject& card);

  bool startTapped_ = false;
  float lastStartTap_ = -1;
  sky::Ref<sky::HouseAdPresenter> houseAds_;

  // The level being played.
  bool levelOpen_ = false;
  bool levelStarted_ = false;  // the first tap started it
  LevelType levelType_ = LevelType::COMMON;
  int levelShownNumber_ = 0;
  int64_t gemsAtLevelStart_ = 0;
  float levelLoadedAt_ = 0;
  std::vector<AutoplayLevel> finished_;

  // The menu on top: when this showing began, whether it had its ad, the last tap.
  sky::Ref<sky::GameObject> menuScreen_;
  float menuShownAt_ = 0;
  float claimSeenAt_ = -1;  // when this showing's claim button could first be tapped
  bool menuAdAsked_ = false;
  float lastMenuTap_ = -1;
  float lastAdBusy_ = -1;
  // Progress outside play.
  int lastState_ = -1;
  float lastProgress_ = 0;
  float lastWarning_ = -1;
  bool stuck_ = false;
  float readySince_ = -1;
  float startTime_ = 0;
  Phase phase_ = Phase::GATHER;
  int phaseStage_ = -1;
  sky::Ref<CraftableBridge> bridge_;
  std::vector<sky::Ref<Dummy>> dummies_;
  mutable std::vector<StageShortcuts> shortcuts_;
  sky::Vector3 lastCheckPosition_{};
  float lastCheckTime_ = 0;
  float sidestepUntil_ = -1;
  sky::Vector3 sidestep_{};
  sky::SubtractiveRandom random_{7};
};

}  // namespace sky
