#include "game/Bot/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "Framework/Core/CMath.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Progression/GemManager.h"
#include "Framework/Progression/LevelManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/houseads/HouseAdPresenter.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "game/Blocks/Collectible.h"
#include "game/Bot/ScreenTapper.h"
#include "game/Bridges/CraftPiece.h"
#include "game/Bridges/CraftableBridge.h"
#include "game/Camera/CameraController.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Flow/GameManager.h"
#include "game/Islands/LevelStage.h"
#include "game/Level/Dummy.h"
#include "game/Props/Elevator.h"
#include "game/Props/Trampoline.h"
#include "game/Race/RaceState.h"

namespace sky {

namespace {

constexpr int FINGER = 0;

// Distances and headings are measured on the ground plane, so height differences between a target
// and the player do not count.
sky::Vector3 Flat(sky::Vector3 v) {
  return {v.x, 0, v.z};
}

float FlatDistance(sky::Vector3 a, sky::Vector3 b) {
  return Flat(a - b).Magnitude();
}

sky::InputModule* InputOrNull() {
  return sky::InputModule::Current();
}

}  // namespace

SKY_COMPONENT(AutoplayBot, "AutoplayBot") {}

std::string AutoplayBot::Summary() const {
  switch (outcome) {
    case Outcome::WON:
      return "won";
    case Outcome::FAILED:
      // The reason is optional, so the brackets appear only when one was recorded.
      return failReason.empty() ? std::string("failed") : "failed (" + failReason + ")";
    case Outcome::NONE:
      break;
  }
  return "still playing";
}

bool AutoplayBot::Finished() const {
  if (stuck_ && giveUpWhenStuck) return true;
  if (!continueAfterEnd) return outcome != Outcome::NONE;
  return levelsToPlay > 0 && levelsOver >= levelsToPlay;
}

void AutoplayBot::Start() {
  lastProgress_ = sky::Time::unscaledTime();
  levelLoadedAt_ = lastProgress_;
  EventManager::Listen<Events::Progression::Start>(this, [this] { OnLevelStart(); });
  EventManager::Listen<Events::Progression::Win>(this, [this] { OnOutcome(Outcome::WON, {}); });
  EventManager::Listen<Events::Progression::Fail>(this, [this](const Events::Progression::Fail& fail) {
    std::string reason = fail.canRevive ? "fell off" : "an opponent finished first or every place was taken";
    const sky::RaceState* race = sky::RaceState::Current();
    Character* player = race != nullptr ? race->player.Get() : nullptr;
    if (player != nullptr && player->HasFailed() && !fail.canRevive)
      reason = "every place of the next stage was taken";
    OnOutcome(Outcome::FAILED, reason);
  });
  EventManager::Listen<Events::Progression::Revive>(this, [this] { OnRevive(); });
  EventManager::Listen<Events::Core::PreInit>(this, [this] { OnPreInit(); });
}

void AutoplayBot::OnPreInit() {
  startTapped_ = false;
  readySince_ = -1;
  phaseStage_ = -1;
  bridge_.Reset();
  NoteProgress();
  CloseLevel();
  OpenLevel();
  if (continueAfterEnd) outcome = Outcome::NONE;
}

int64_t AutoplayBot::GemTotal() {
  const GemManager* gems = GemManager::instance.Get();
  return gems != nullptr ? gems->GetGemCount() : 0;
}

void AutoplayBot::OpenLevel() {
  levelOpen_ = true;
  levelStarted_ = false;
  gemsAtLevelStart_ = GemTotal();
  levelLoadedAt_ = sky::Time::unscaledTime();
  // What the sequence announces now; the first tap reads it again, once the level is surely chosen.
  if (const LevelManager* levels = LevelManager::instance.Get()) {
    levelType_ = levels->loadedLevelType;
    levelShownNumber_ = levels->loadedLevelNumber;
  }
}

void AutoplayBot::CloseLevel() {
  if (!levelOpen_) return;
  levelOpen_ = false;
  // A level reloaded before anyone played it (start-up, a developer command) is no level played.
  if (!levelStarted_ && outcome == Outcome::NONE) return;
  finished_.push_back(RecordSoFar());
  ++levelsOver;
}

AutoplayLevel AutoplayBot::RecordSoFar() const {
  AutoplayLevel level;
  level.type = levelType_;
  level.number = levelShownNumber_;
  level.gems = GemTotal() - gemsAtLevelStart_;
  switch (outcome) {
    case Outcome::WON:
      level.result = AutoplayLevel::Result::WON;
      level.seconds = playSeconds;
      break;
    case Outcome::FAILED:
      level.result = AutoplayLevel::Result::FAILED;
      level.seconds = playSeconds;
      break;
    case Outcome::NONE:
      level.result = AutoplayLevel::Result::UNFINISHED;
      level.seconds = levelStarted_ ? sky::Time::time() - startTime_ : 0;
      break;
  }
  return level;
}

std::vector<AutoplayLevel> AutoplayBot::TakeFinishedLevels() {
  return std::exchange(finished_, {});
}

bool AutoplayBot::CurrentLevel(AutoplayLevel& level) const {
  if (!levelOpen_) return false;
  level = RecordSoFar();
  return true;
}

float AutoplayBot::SecondsOnLevel() const {
  return sky::Time::unscaledTime() - levelLoadedAt_;
}

void AutoplayBot::OnLevelStart() {
  startTime_ = sky::Time::time();
  outcome = Outcome::NONE;
  failReason.clear();
  phase_ = Phase::GATHER;
  phaseStage_ = -1;
  levelStarted_ = true;
  NoteProgress();
  if (LevelManager* levels = LevelManager::instance.Get()) {
    levelNumber = levels->GetCommonLevelNumber();
    levelTemplate =
        LevelManager::GetLevelTemplatePath(levels->loadedLevelType, levels->loadedRetargetedLevelNumber);
    levelType_ = levels->loadedLevelType;
    levelShownNumber_ = levels->loadedLevelNumber;
  }
  lastCheckTime_ = sky::Time::time();
  sidestepUntil_ = -1;
}

void AutoplayBot::OnOutcome(Outcome result, const std::string& reason) {
  NoteProgress();
  if (outcome != Outcome::NONE) return;
  outcome = result;
  failReason = reason;
  playSeconds = sky::Time::time() - startTime_;
  (result == Outcome::WON ? levelsWon : levelsFailed)++;
}

void AutoplayBot::OnRevive() {
  NoteProgress();
  // The second chance continues the same level: the fall was not its outcome.
  if (outcome != Outcome::FAILED) return;
  outcome = Outcome::NONE;
  failReason.clear();
  --levelsFailed;
  // Back on a stage's spawn place: the way on is chosen afresh.
  phase_ = Phase::GATHER;
  phaseStage_ = -1;
  lastCheckTime_ = sky::Time::time();
  sidestepUntil_ = -1;
}

void AutoplayBot::Update() {
  if (releaseTapNextFrame_) {
    releaseTapNextFrame_ = false;
    if (sky::InputModule* input = InputOrNull())
      input->PushPointer({FINGER, sky::PointerEventKind::Up, stickCentre_});
    fingerDown_ = false;
    return;
  }
  const sky::RaceState* race = sky::RaceState::Current();
  PlayerCharacter* player = race != nullptr ? race->player.Get() : nullptr;
  const GameManager::State state = GameManager::CurrentState();

  // A full-screen ad is in the way of everything else. A person watches a rewarded one to the end (it
  // pays only then) and closes any other as soon as it may be closed.
  if (sky::GameObject* card = ShowingAdCard()) {
    Release();
    NoteProgress();
    lastAdBusy_ = sky::Time::unscaledTime();
    if (PromisesReward(*card) && CountdownRunning(*card)) return;
    sky::Transform* close = card->transform().Find(AD_CLOSE_BUTTON);
    sky::Vector2 point;
    if (close != nullptr && sky::ScreenTapper::IsTappable(close->gameObject(), point)) TapAt(point);
    return;
  }
  const bool ended = state == GameManager::State::WON || state == GameManager::State::FAILED;
  if (static_cast<int>(state) != lastState_ || state == GameManager::State::PLAYING ||
      state == GameManager::State::PAUSED) {
    lastState_ = static_cast<int>(state);
    NoteProgress();
  }
  WatchProgress(ended && continueAfterEnd);
  // Each showing of a menu is new to a person, even of the same screen after a second chance.
  if (!ended) menuScreen_.Reset();
  if (state == GameManager::State::READY_TO_PLAY) {
    if (race == nullptr || !race->levelReady || player == nullptr) return;
    if (readySince_ < 0) readySince_ = sky::Time::unscaledTime();
    // A tap that something took (an ad closing, a screen fading) did not start the level: tap again.
    if (sky::Time::unscaledTime() - readySince_ >= START_TAP_DELAY &&
        (!startTapped_ || sky::Time::unscaledTime() - lastStartTap_ >= START_TAP_RETRY)) {
      startTapped_ = true;
      lastStartTap_ = sky::Time::unscaledTime();
      Tap();
    }
    return;
  }
  if (ended) {
    Release();
    if (continueAfterEnd) PlayMenus();
    return;
  }
  if (state != GameManager::State::PLAYING || player == nullptr || mode == Mode::IDLE) {
    Release();
    return;
  }
  sky::Vector3 direction;
  if (!ChooseDirection(*player, direction)) {
    Release();
    return;
  }
  direction = AvoidBeingStuck(*player, direction);
  // On a ladder the stick climbs: there is no ground ahead to look for.
  if (!player->IsClimbingLadder() && !GroundAhead(*player, direction)) {
    Release();
    return;
  }
  Steer(direction);
}

sky::GameObject* AutoplayBot::ShowingAdCard() {
  // Looked up once: the ads' screen lives in the start-up scene for the whole run.
  if (!houseAds_) {
    sky::Engine* engine = sky::Engine::CurrentOrNull();
    if (engine != nullptr) houseAds_ = engine->FindObjectOfType<sky::HouseAdPresenter>(true);
  }
  const sky::HouseAdPresenter* ads = houseAds_.Get();
  return ads != nullptr ? ads->card() : nullptr;
}

void AutoplayBot::Tap() {
  TapAt({sky::Screen::width() * 0.5f, sky::Screen::height() * 0.35f});
}

void AutoplayBot::TapAt(sky::Vector2 point) {
  sky::InputModule* input = InputOrNull();
  if (input == nullptr) return;
  stickCentre_ = point;
  input->PushPointer({FINGER, sky::PointerEventKind::Down, stickCentre_});
  fingerDown_ = true;
  releaseTapNextFrame_ = true;
}

void AutoplayBot::Release() {
  // Lets Update call this every frame: an Up is pushed only when a Down is outstanding.
  if (!fingerDown_) return;
  if (sky::InputModule* input = InputOrNull())
    input->PushPointer({FINGER, sky::PointerEventKind::Up, stickCentre_});
  fingerDown_ = false;
}

// The player turns a drag by the camera's sideways swing h (counter-clockwise), so the drag for a world
// direction d is d turned back by h. The finger stays inside the stick radius, so the joystick centre never
// moves and the drag direction is exactly the one wanted.
void AutoplayBot::Steer(sky::Vector3 worldDirection) {
  sky::InputModule* input = InputOrNull();
  if (input == nullptr) return;
  sky::Vector2 flat{worldDirection.x, worldDirection.z};
  if (flat.Magnitude() < 1e-4f) {
    Release();
    return;
  }
  flat = flat.Normalized();
  float swing = 0;
  if (sky::Camera* camera = sky::Camera::main()) {
    if (auto* controller = camera->gameObject().GetComponent<CameraController>()) {
      const sky::RaceState* race = sky::RaceState::Current();
      if (race != nullptr && race->player)
        swing = controller->GetHorizontal(race->player->transform().position().x);
    }
  }
  const sky::Vector2 drag = Utils::CMath::RotateVector(flat, -swing);
  const float radius = PlayerCharacter::StickRadiusFor(static_cast<float>(sky::Screen::height()));
  if (!fingerDown_) {
    stickCentre_ = {sky::Screen::width() * 0.5f, sky::Screen::height() * 0.35f};
    input->PushPointer({FINGER, sky::PointerEventKind::Down, stickCentre_});
    fingerDown_ = true;
    return;
  }
  input->PushPointer({FINGER, sky::PointerEventKind::Move, stickCentre_ + drag * (radius * STICK_OFFSET)});
}

// Counts every piece not in the given colour, including those built by others: 20 pieces with 5 in
// this colour leave 15.
int AutoplayBot::PiecesStillToBuild(const CraftableBridge& bridge, const sky::Color& color) {
  int total = static_cast<int>(bridge.pieces.size());
  return total - bridge.GetColorCraftPiecesCount(color);
}

CraftableBridge* AutoplayBot::ChooseBridge(PlayerCharacter& player, LevelStage& stage) {
  // A person goes for the bridge that costs the fewest blocks, and among equals the nearest one.
  CraftableBridge* best = nullptr;
  int bestCost = std::numeric_limits<int>::max();
  float bestDistance = std::numeric_limits<float>::max();
  for (const sky::Ref<CraftableBridge>& candidate : stage.bridges) {
    CraftableBridge* bridge = candidate.Get();
    if (bridge == nullptr || bridge->canReturn || bridge->completedColor == player.GetColor()) continue;
    int cost = PiecesStillToBuild(*bridge, player.GetColor());
    float distance = FlatDistance(bridge->startPosition(), player.transform().position());
    if (cost < bestCost || (cost == bestCost && distance < bestDistance)) {
      best = bridge;
      bestCost = cost;
      bestDistance = distance;
    }
  }
  return best;
}

bool AutoplayBot::ChooseDirection(PlayerCharacter& player, sky::Vector3& direction) {
  const sky::RaceState* race = sky::RaceState::Current();
  LevelStage* stage = sky::RaceStage(race, player.CurrentStageIndex());
  if (stage == nullptr || !player.IsControllable() || player.IsOnElevator()) return false;
  if (race->wasBonus && ChooseGemBlock(player, *stage, direction)) return true;
  sky::Vector3 shortcut;
  if (!player.IsClimbingLadder() && ChooseShortcut(player, *stage, shortcut)) {
    direction = AvoidDummies(player.transform().position(), shortcut);
    return direction.Magnitude() > 0.05f;
  }
  if (phaseStage_ != player.CurrentStageIndex() || !bridge_) {
    phaseStage_ = player.CurrentStageIndex();
    phase_ = Phase::GATHER;
    bridge_ = ChooseBridge(player, *stage);
    dummies_.clear();
    if (race->level)
      for (Dummy* dummy : race->level->GetComponentsInChildren<Dummy>())
        dummies_.push_back(dummy);
  }
  CraftableBridge* bridge = bridge_.Get();
  if (bridge == nullptr) return false;

  const sky::Vector3 position = player.transform().position();
  const sky::Vector3 start = bridge->startPosition();
  const sky::Vector3 end = bridge->endPosition();
  const sky::Vector3 forward = Flat(end - start).Normalized();
  const float along = sky::Vector3::Dot(Flat(position - start), forward);
  const int carried = player.GetCollectiblesCount();
  const int toBuild = PiecesStillToBuild(*bridge, player.GetColor());

  std::vector<Collectible*> blocks;
  for (Collectible* block : stage->GetColoredCollectibles(player.GetColor())) {
    if (!block->collected && block->transform().localScale().x > 0.5f * block->initialScale.x)
      blocks.push_back(block);
  }

  switch (phase_) {
    case Phase::GATHER:
      if (carried >= toBuild || (blocks.empty() && carried > 0)) phase_ = Phase::CLIMB;
      break;
    case Phase::CLIMB:
      if (carried == 0 && toBuild > 0) phase_ = Phase::DESCEND;
      break;
    case Phase::DESCEND:
      if (along < -APPROACH_DISTANCE * 0.5f) phase_ = Phase::GATHER;
      break;
  }

  sky::Vector3 target;
  if (phase_ == Phase::GATHER) {
    if (blocks.empty()) return false;  // the spent ones are growing back
    float nearest = std::numeric_limits<float>::max();
    for (Collectible* block : blocks) {
      float d = FlatDistance(block->transform().position(), position);
      if (d < nearest) {
        nearest = d;
        target = block->transform().position();
      }
    }
  } else if (phase_ == Phase::CLIMB) {
    // Line up in front of the foot first, then walk straight up and through the gate.
    const sky::Vector3 approach = start - forward * APPROACH_DISTANCE;
    const float sideways = FlatDistance(position, start + forward * along);
    target = (along < 0 && sideways > 0.4f) ? approach : end + forward * 2.0f;
  } else {
    target = start - forward * (APPROACH_DISTANCE * 1.5f);
  }
  direction = AvoidDummies(position, target);
  return direction.Magnitude() > 0.05f;
}

// A bonus level is a race against the clock for gems: every block carries one, so the bot runs from each
// block to the nearest one left, and only a cleared stage sends it on over a bridge.
bool AutoplayBot::ChooseGemBlock(PlayerCharacter& player, LevelStage& stage, sky::Vector3& direction) const {
  const sky::Vector3 position = player.transform().position();
  const Collectible* nearest = nullptr;
  float nearestDistance = std::numeric_limits<float>::max();
  for (const Collectible* block : stage.GetColoredCollectibles(player.GetColor())) {
    if (block->collected) continue;
    const float d = FlatDistance(block->transform().position(), position);
    if (d < nearestDistance) {
      nearestDistance = d;
      nearest = block;
    }
  }
  if (nearest == nullptr) return false;
  direction = AvoidDummies(position, nearest->transform().position());
  return direction.Magnitude() > 0.05f;
}

const AutoplayBot::StageShortcuts& AutoplayBot::ShortcutsOf(LevelStage& stage) const {
  for (const StageShortcuts& known : shortcuts_)
    if (known.stage.Get() == &stage) return known;
  // The stages of a rebuilt level are new; those of the old one are gone.
  std::erase_if(shortcuts_, [](const StageShortcuts& known) { return !known.stage; });
  StageShortcuts& found = shortcuts_.emplace_back();
  found.stage = &stage;
  for (Elevator* elevator : stage.gameObject().GetComponentsInChildren<Elevator>(true))
    found.elevators.emplace_back(elevator);
  for (Trampoline* trampoline : stage.gameObject().GetComponentsInChildren<Trampoline>(true))
    found.trampolines.emplace_back(trampoline);
  return found;
}

template <class T>
std::vector<T*> AutoplayBot::ActiveOf(const std::vector<sky::Ref<T>>& list) {
  std::vector<T*> active;
  for (const sky::Ref<T>& entry : list)
    if (T* component = entry.Get(); component != nullptr && component->gameObject().activeInHierarchy() &&
                                    !component->IsDestroyRequested())
      active.push_back(component);
  return active;
}

bool AutoplayBot::LeaveElevator(PlayerCharacter& player, LevelStage& stage, sky::Vector3& target) const {
  // The cabin that brought the player up stands on the stage below.
  const sky::Vector3 position = player.transform().position();
  LevelStage* below = sky::RaceStage(sky::RaceState::Current(), player.CurrentStageIndex() - 1);
  for (LevelStage* candidate : {&stage, below}) {
    if (candidate == nullptr) continue;
    for (Elevator* elevator : ActiveOf(ShortcutsOf(*candidate).elevators)) {
      const sky::GameObject* end = elevator->end.Get();
      if (end == nullptr || FlatDistance(position, elevator->transform().position()) > ELEVATOR_CABIN_REACH ||
          position.y < elevator->transform().position().y + Elevator::HEIGHT_TOLERANCE)
        continue;
      target = end->transform().position() + elevator->transform().forward() * ELEVATOR_EXIT_AHEAD;
      return true;
    }
  }
  return false;
}

bool AutoplayBot::ChooseShortcut(PlayerCharacter& player, LevelStage& stage, sky::Vector3& target) const {
  if (LeaveElevator(player, stage, target)) return true;
  const sky::Vector3 position = player.transform().position();
  float nearest = std::numeric_limits<float>::max();
  bool found = false;
  auto consider = [&](sky::Vector3 at, sky::Vector3 aim) {
    const float distance = FlatDistance(at, position);
    if (distance >= nearest) return;
    nearest = distance;
    target = aim;
    found = true;
  };
  const StageShortcuts& shortcuts = ShortcutsOf(stage);
  for (Trampoline* trampoline : ActiveOf(shortcuts.trampolines))
    if (!trampoline->used) consider(trampoline->transform().position(), trampoline->transform().position());
  for (Elevator* elevator : ActiveOf(shortcuts.elevators)) {
    if (elevator->currentState != Elevator::State::DOWN || elevator->player) continue;
    // In through the start door: line up behind the cabin first.
    const sky::Vector3 centre = elevator->transform().position();
    const sky::Vector3 forward = Flat(elevator->transform().forward()).Normalized();
    const sky::Vector3 approach = centre - forward * ELEVATOR_APPROACH;
    const float along = sky::Vector3::Dot(Flat(position - centre), forward);
    const float sideways = Flat(position - (centre + forward * along)).Magnitude();
    const bool lined = sideways < 0.4f;
    const bool atDoor = along > -0.5f * ELEVATOR_APPROACH && sideways < 0.8f;
    consider(centre, lined || atDoor ? centre : approach);
  }
  return found;
}

// Walks round a spinning dummy that lies on the way: when the straight line to the target passes closer than
// the clearance, head along the tangent of the clearance circle on the target's side instead.
sky::Vector3 AutoplayBot::AvoidDummies(sky::Vector3 position, sky::Vector3 target) const {
  sky::Vector3 way = Flat(target - position);
  const float length = way.Magnitude();
  if (length < 1e-4f) return way;
  const sky::Vector3 along = way * (1.0f / length);
  for (const sky::Ref<Dummy>& ref : dummies_) {
    const Dummy* dummy = ref.Get();
    if (dummy == nullptr || !dummy->gameObject().activeInHierarchy()) continue;
    const sky::Vector3 toDummy = Flat(dummy->transform().position() - position);
    const float ahead = sky::Vector3::Dot(toDummy, along);
    if (ahead < -DUMMY_CLEARANCE || ahead > length) continue;  // behind us or beyond the target
    // Clamping keeps the nearest point on the stretch still to be walked, so a dummy slightly
    // behind is measured from the player itself.
    const sky::Vector3 closest = along * std::clamp(ahead, 0.0f, length);
    if (Flat(toDummy - closest).Magnitude() >= DUMMY_CLEARANCE) continue;
    // Sideways away from the dummy, on the side of the line the dummy is not on.
    const float cross = along.x * toDummy.z - along.z * toDummy.x;
    // Walking along +z with a dummy 3 ahead and 1 towards +x, cross is -1 and side points to -x,
    // away from it. A dummy exactly on the line takes the second branch.
    const sky::Vector3 side =
        cross > 0 ? sky::Vector3{along.z, 0, -along.x} : sky::Vector3{-along.z, 0, along.x};
    const float distance = toDummy.Magnitude();
    // Close to it: mostly sideways; farther: a gentle bend.
    const float bend = distance < DUMMY_CLEARANCE ? 2.0f : 0.8f;
    // The first dummy in the way decides. The original length is kept because ChooseDirection
    // reads it as the distance left.
    return (along + side * bend).Normalized() * length;
  }
  return way;
}

// A person stops short of an edge. The look-ahead is what the character covers before the bot sees the
// next frame (one stick step per physics step), so slow frame rates look further ahead.
bool AutoplayBot::GroundAhead(PlayerCharacter& player, sky::Vector3 direction) const {
  const float frame = std::max(sky::Time::deltaTime(), sky::Time::fixedDeltaTime());
  // Rounds up to whole physics steps: a 0.033 s frame with 0.02 s steps gives 2. The small
  // subtraction keeps a ratio of 1.0001 from counting as 2.
  const float steps = std::ceil(frame / sky::Time::fixedDeltaTime() - 1e-3f);
  const float lookAhead = PlayerCharacter::MOVEMENT * steps + EDGE_MARGIN;
  const sky::Vector3 ahead = player.transform().position() + Flat(direction).Normalized() * lookAhead;
  static const sky::LayerMask walkable = sky::LayerMask::GetMask({"Ground", "BridgePiece"});
  // The ray starts 1 unit above the player's height and is 2.5 long, so it finds ground up to 1.5
  // below. Triggers are ignored, as they carry nobody.
  return sky::Physics::Raycast(ahead + sky::Vector3{0, 1.0f, 0}, {0, -1, 0}, EDGE_PROBE_DEPTH + 1.0f,
                               walkable, sky::QueryTriggerInteraction::Ignore);
}

sky::Vector3 AutoplayBot::AvoidBeingStuck(PlayerCharacter& player, sky::Vector3 direction) {
  const float now = sky::Time::time();
  // A sidestep runs its full time in a fixed direction, even if the target changes meanwhile.
  if (now < sidestepUntil_) return sidestep_;
  if (now - lastCheckTime_ >= STUCK_CHECK_INTERVAL) {
    const sky::Vector3 position = player.transform().position();
    // In full space: on a ladder the player moves only up or down.
    const bool stuck = sky::Vector3::Distance(position, lastCheckPosition_) < STUCK_DISTANCE;
    lastCheckPosition_ = position;
    lastCheckTime_ = now;
    if (stuck) {
      // Step to one side for a moment, as a person would around whatever is in the way.
      const float side = random_.Next(2) == 0 ? 1.0f : -1.0f;
      // For a direction of (0, 0, 5) and side 1 this gives (-5, 0, -1.5): mostly sideways and a
      // little back, to come free of the obstacle.
      sidestep_ = sky::Vector3{-direction.z * side, 0, direction.x * side} + direction * -0.3f;
      sidestepUntil_ = now + SIDESTEP_DURATION;
      return sidestep_;
    }
  }
  return direction;
}

}  // namespace sky
