/*
 * Keeps the player's gem total between zero and a fixed maximum, stores it in a save file and
 * announces changes. Events drive it: Awake subscribes and queues Init, which loads the total, and
 * a cloud save arriving later runs the same load again. The console commands and the keyboard
 * shortcut do not change the total themselves; they raise the same add and spend events as the
 * game, so the limits, saving and notifications apply to them too.
 */
#include "Framework/Progression/GemManager.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Framework/Core/DebugConsole.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/GameSave.h"
#include "Framework/Core/ResourceManager.h"
#include "Framework/Core/Singleton.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"

namespace sky {

sky::Ref<GemManager> GemManager::instance;

SKY_COMPONENT(GemManager, "GemManager") {}

namespace {

// What gems.bin may hold; anything else can only come from damage and is clamped, with a warning.
constexpr GameSave::IntRange GEM_COUNT_LIMIT = {"gemCount", 0, 0, GemManager::MAX_GEM_COUNT};

// The sum is taken in 64 bits and capped before narrowing: 999,999,990 + 2,000,000,000 would
// overflow an int but comes out as 1,000,000,000. Only the upper bound is applied, because
// OnAddGems has already refused counts below 1.
int SaturatingAdd(int total, int count) {
  const int64_t sum = int64_t{total} + int64_t{count};
  return static_cast<int>(std::min<int64_t>(sum, GemManager::MAX_GEM_COUNT));
}

}  // namespace

void GemManager::Awake() {
  Singleton::SetInstance(this, instance);
  EventManager::Listen<Events::Progression::AddGems>(
      this, [this](const Events::Progression::AddGems& add) { OnAddGems(add.count); });
  EventManager::Listen<Events::Progression::SpendGems>(
      this, [this](const Events::Progression::SpendGems& spend) { OnSpendGems(spend.count); });
  EventManager::Listen<Events::Progression::Start>(this, [this] { OnStart(); });
  EventManager::Listen<Events::Progression::Win>(this, [this] { OnLevelEnd(); });
  EventManager::Listen<Events::Progression::Fail>(this, [this] { OnLevelEnd(); });
  EventManager::Listen<Events::DataStorage::CloudSaveLoaded>(this, [this] { Load(); });
  ResourceManager::Queue([this] { Init(); }, "GemManager");
}

void GemManager::Update() {
  if (!sky::Input::GetKeyDown(sky::Key::G)) return;
  if (sky::Input::GetKey(sky::Key::LeftShift) || sky::Input::GetKey(sky::Key::RightShift)) {
    ConsoleSpendGems(SHORTCUT_GEM_COUNT);
  } else {
    ConsoleAddGems(SHORTCUT_GEM_COUNT);
  }
}

void GemManager::Init() {
  RegisterConsoleCommands();
  Load();
}

// ---- save file -----------------------------------------------------------------------------------------

void GemManager::Load() {
  // With no file the zero total is written at once, so later loads take the reading path.
  if (!GameSave::Exists(SAVE_FILE_NAME)) {
    InitFirstTime();
    return;
  }
  GameSave save(GameSave::Type::READ, -1);
  save.Load(SAVE_FILE_NAME);
  gemCount = save.ReadIntInRange(GEM_COUNT_LIMIT, GemManager::SAVE_FILE_NAME);
}

void GemManager::InitFirstTime() {
  gemCount = 0;
  Save();
}

// Writes the whole total, so a reward or purchase saved mid-level also stores the single gems
// picked up before it.
void GemManager::Save() {
  GameSave save(GameSave::Type::WRITE, SAVE_FILE_VERSION);
  save.WriteInt(gemCount);
  save.Save(SAVE_FILE_NAME);
}

// ---- income and expense ---------------------------------------------------------------------------------

void GemManager::OnAddGems(int count) {
  if (count <= 0) {
    sky::Log::Warning("AddGems with " + std::to_string(count) + " gems ignored", this);
    return;
  }
  // Kept to tell how much of the income fitted: at 999,999,950 an add of 100 gains 50, and the
  // warning reports the other 50.
  const int before = gemCount;
  gemCount = SaturatingAdd(gemCount, count);
  if (gemCount - before < count)
    sky::Log::Warning("Gem total reached its maximum " + std::to_string(MAX_GEM_COUNT) + "; " +
                          std::to_string(count - (gemCount - before)) + " gems not added",
                      this);
  // The size of one event is all that tells a reward from a pick-up: two gems in one event are
  // saved at once, while two events of one gem each wait for a later save.
  if (count > 1) {
    // A reward: worth keeping even if the app is closed mid-level.
    Save();
  } else {
    // A pick-up: written when the level ends, so quitting mid-level loses it.
    currentLevelGemsCollected = std::min(currentLevelGemsCollected, MAX_GEM_COUNT - 1) + 1;
  }
  // Raised even when the total was already at its maximum and did not move.
  EventManager::Raise(Events::Progression::GemCountChanged(gemCount));
}

// An expense is all or nothing: with 30 gems, a spend of 50 leaves 30, writes no file and raises
// no event. One that the total covers is saved at once.
void GemManager::OnSpendGems(int count) {
  if (count <= 0) {
    sky::Log::Warning("SpendGems with " + std::to_string(count) + " gems ignored", this);
    return;
  }
  // Buyers check affordability first; this only keeps the total from going negative.
  if (gemCount < count) return;
  gemCount -= count;
  Save();
  EventManager::Raise(Events::Progression::GemCountChanged(gemCount));
}

// Serves both win and fail, so pick-ups are kept however the level ends. The level's own count is
// left alone and stays readable until the next Start clears it.
void GemManager::OnLevelEnd() {
  Save();
  EventManager::Raise(Events::Progression::GemCountChanged(gemCount));
}

// ---- developer console ----------------------------------------------------------------------------------

namespace {

// The magnitude of a console argument, or -1 when no gem total could hold it (INT32_MIN included).
int64_t ConsoleMagnitude(int32_t count) {
  // Widened before the absolute value is taken, since the magnitude of INT32_MIN, 2,147,483,648,
  // does not fit in 32 bits.
  const int64_t magnitude = std::llabs(int64_t{count});
  return magnitude > GemManager::MAX_GEM_COUNT ? -1 : magnitude;
}

}  // namespace

// Turns the target into a difference: with 300 gems, a target of 1000 becomes an add of 700 and a
// target of 100 a spend of 200. A negative target counts as 0, and a target equal to the total
// does nothing.
void GemManager::ConsoleSetGems(int32_t count) {
  if (count > MAX_GEM_COUNT) {
    sky::Log::Warning("progression.setgems: " + std::to_string(count) + " is more than the maximum " +
                          std::to_string(MAX_GEM_COUNT),
                      this);
    return;
  }
  const int target = std::max(count, 0);
  if (target > gemCount) {
    ConsoleAddGems(target - gemCount);
  } else if (target < gemCount) {
    ConsoleSpendGems(gemCount - target);
  }
}

// The sign is dropped, so -50 adds 50 just as 50 does.
void GemManager::ConsoleAddGems(int32_t count) {
  const int64_t magnitude = ConsoleMagnitude(count);
  if (magnitude < 0) {
    sky::Log::Warning("progression.addgems: " + std::to_string(count) + " is beyond the maximum " +
                          std::to_string(MAX_GEM_COUNT),
                      this);
    return;
  }
  if (magnitude == 0) return;
  EventManager::Raise(Events::Progression::AddGems(static_cast<int>(magnitude)));
  // The particle count is fixed whatever the amount; a single gem shows none.
  if (magnitude >= 2)
    EventManager::Raise(Events::UI::AddGemParticlesWorld(sky::Vector3(100, 100, 0), CONSOLE_PARTICLE_COUNT));
}

void GemManager::ConsoleSpendGems(int32_t count) {
  // The request is capped at what the player owns, so asking for 1000 with 300 gems spends 300. A
  // negative count passes the cap unchanged and loses its sign afterwards. A result of 0 is still
  // raised, and OnSpendGems refuses it with a warning.
  const int64_t magnitude = ConsoleMagnitude(std::min(count, int32_t{gemCount}));
  if (magnitude < 0) {
    sky::Log::Warning("progression.spendgems: " + std::to_string(count) + " is beyond the maximum " +
                          std::to_string(MAX_GEM_COUNT),
                      this);
    return;
  }
  EventManager::Raise(Events::Progression::SpendGems(static_cast<int>(magnitude)));
}

void GemManager::RegisterConsoleCommands() {
  ConsoleRegistry& console = DebugConsole::Registry();
  console.AddIntCommand(this, CONSOLE_NAMESPACE, "setgems", "Sets the number of gems",
                        [this](int32_t count) { ConsoleSetGems(count); });
  console.AddIntCommand(this, CONSOLE_NAMESPACE, "addgems", "Adds the desired amount of gems",
                        [this](int32_t count) { ConsoleAddGems(count); });
  console.AddIntCommand(this, CONSOLE_NAMESPACE, "spendgems", "Spends the desired amount of gems",
                        [this](int32_t count) { ConsoleSpendGems(count); });
}

}  // namespace sky
