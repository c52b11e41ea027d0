#pragma once
// An opponent: a character that walks on the navigation mesh with its agent. After a short start delay it
// alternates between gathering blocks of its colour and building on the bridge its stage suggests, walks
// back down when its stack runs out on a foreign piece, climbs ladder bridges along their navigation links,
// passes gates into the next stage and races on to the podium. It changes course when another colour takes
// over its bridge, and gives up its colour to the player when the player takes it.
#include "engine/core/Routine.h"
#include "engine/core/Vector.h"
#include "game/Characters/Character.h"

namespace sky {
class NavMeshAgent;

class CraftableBridge;

class NonPlayerCharacter : public Character {
 public:
  static constexpr float MIN_START_DELAY = 0.0f;
  static constexpr float MAX_START_DELAY = 0.5f;
  // The stack size at which it stops gathering is drawn from these, both included, at every decision.
  static constexpr int MIN_GATHER_THRESHOLD = 5;
  static constexpr int MAX_GATHER_THRESHOLD = 9;
  // Closer than this to its destination counts as arrived.
  static constexpr float ARRIVAL_DISTANCE = 1.0f;
  // Beyond a bridge's end: where the gate lets characters through.
  static constexpr sky::Vector3 BRIDGE_END_OFFSET{0, 0, 1};
  // An agent whose path ends this close to where it stands has gone as far as the mesh lets it.
  static constexpr float PATH_END_DISTANCE = 0.05f;
  // On the way up a bridge, getting no higher by this much for that many seconds means someone blocks the
  // way.
  static constexpr float HELD_UP_SECONDS = 2.0f;
  static constexpr float HELD_UP_RISE = 0.3f;  // more than a step; a climb rises metres a second

  sky::Ref<sky::NavMeshAgent> agent;
  bool started = false;
  float playTime = 0;
  float startDelay = 0;
  float initialSpeed = 3.5f;
  sky::Vector3 destination{};
  sky::Ref<CraftableBridge> bridgeDestination;
  bool isOnBridge = false;
  bool isReturningBridge = false;
  bool isBridgeLadder = false;

  // ---- Character overrides ----------------------------------------------------------------------------
  [[nodiscard]] float GetAnimatorSpeed() const override;
  [[nodiscard]] float GetKnockdownInterval() const override { return 1; }
  void OnCollectiblesFinished() override;
  void OnBridgeDoorPassed(sky::Vector3 position) override;
  void OnAllBridgesBlocked() override;
  void SetMovementComponentActive(bool active) override;
  void MultiplySpeed(float factor) override;

  // ---- decisions --------------------------------------------------------------------------------------
  // Whether opponents may act: the race runs, or the fallen player may still come back.
  [[nodiscard]] static bool MayAct();
  // The next goal: gather while the stack is below a freshly drawn threshold, else build.
  void ChooseDestination();
  // The same decision with a given threshold.
  void ChooseDestination(int gatherThreshold);
  // A uniform draw from MIN_GATHER_THRESHOLD to MAX_GATHER_THRESHOLD.
  [[nodiscard]] static int DrawGatherThreshold();
  // One of the stage's candidate bridges for this colour, drawn uniformly; null without one.
  [[nodiscard]] CraftableBridge* GetDestinationBridge() const;
  void SetDestination(sky::Vector3 position);
  void ResetDestination();
  void SetRandomHatSkin();
  // The ladder climb is being undone by hand (the agent cannot turn round on a link).
  [[nodiscard]] bool IsClimbingDown() const { return climbingDown_; }

  static void Describe(sky::FieldTable<NonPlayerCharacter>& fields);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  // The stage's candidates for this colour that lead on (a return bridge's gate is never passed).
  [[nodiscard]] std::vector<CraftableBridge*> CandidateBridges() const;
  void HeadForBridge(CraftableBridge* bridge);
  void OnArrived();
  void StandUpright();
  void RaceOnChecks();
  // Out of blocks halfway up a ladder link: down the ladder to its foot, then the agent takes over again.
  void ClimbDownLadder(sky::Vector3 foot);
  [[nodiscard]] bool PathEndedShort() const;
  [[nodiscard]] bool HeldUpOnTheWayUp();

  bool climbingDown_ = false;
  float climbCheckTime_ = -1;  // when the climb last got higher; negative when not climbing
  float climbCheckY_ = 0;      // the height it got to then
  sky::Tween climbDownTween_;
};

}  // namespace sky
