#pragma once
// Plays the player's character through the touch screen only, as a person would: taps to start, gathers
// blocks of its colour, picks a bridge, climbs it while its blocks last (going back down for more when they
// run out), passes the gate, and repeats on every stage until the podium. It reads the level as a player
// sees it (where the blocks, bridges and its own figure are) and steers with an invisible joystick: a
// finger held down with a small offset from where it first touched. On a bonus level it gathers the gem
// blocks, nearest first, until the countdown ends.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/services/SubtractiveRandom.h"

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

  static constexpr float START_TAP_DELAY = 0.5f;    // seconds after the level is ready
  static constexpr float RESTART_TAP_DELAY = 1.0f;  // a person reads the end screen before going on
  static constexpr float START_TAP_RETRY = 1.0f;    // seconds before a start tap that was taken is repeated
  static constexpr const char* AD_CLOSE_BUTTON = "CloseButton";
  static constexpr const char* CONTINUE_BUTTON = "ContinueButton";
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
  // Windowed runs keep playing level after level; headless runs stop at the first outcome.
  bool continueAfterEnd = false;

  Outcome outcome = Outcome::NONE;
  std::string failReason;
  float playSeconds = 0;  // game time from Start to the outcome
  int levelNumber = 0;    // the common level number being played
  std::string levelTemplate;
  int levelsWon = 0, levelsFailed = 0;

  [[nodiscard]] bool Finished() const { return outcome != Outcome::NONE && !continueAfterEnd; }
  // "won" / "failed (fell off)" etc., for the run summary.
  [[nodiscard]] std::string Summary() const;

  static void Describe(sky::FieldTable<AutoplayBot>& fields);

 protected:
  void Start() override;
  void Update() override;

 private:
  enum class Phase { GATHER, CLIMB, DESCEND };

  void OnLevelStart();
  void OnOutcome(Outcome result, const std::string& reason);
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

  bool startTapped_ = false;
  float lastStartTap_ = -1;
  sky::Ref<sky::HouseAdPresenter> houseAds_;
  float readySince_ = -1;
  float startTime_ = 0;
  float endTime_ = -1;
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
