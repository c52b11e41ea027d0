#pragma once
// The gem currency. Every income arrives as AddGems and every expense as SpendGems; the new total goes out
// as GemCountChanged. A single gem picked up in a level is saved only when the level ends; a reward of two
// or more is saved at once.
//
// Saved in "gems.bin" (version 0): gemCount.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {
template <class T>
class FieldTable;

class GemManager : public sky::Component {
 public:
  static constexpr const char* SAVE_FILE_NAME = "gems.bin";
  static constexpr int32_t SAVE_FILE_VERSION = 0;
  static constexpr const char* CONSOLE_NAMESPACE = "progression";
  // No player earns this many; the total saturates here so that sums of rewards never overflow an int.
  static constexpr int32_t MAX_GEM_COUNT = 1'000'000'000;
  static constexpr int CONSOLE_PARTICLE_COUNT = 20;
  // The developer shortcut: G adds this many gems, shift+G spends them.
  static constexpr int32_t SHORTCUT_GEM_COUNT = 1000;

  static sky::Ref<GemManager> instance;

  void Awake() override;
  void Update() override;

  // Loading step "GemManager".
  void Init();
  void Load();
  void InitFirstTime();
  void Save();

  void OnAddGems(int count);
  void OnSpendGems(int count);
  void OnStart() { currentLevelGemsCollected = 0; }
  void OnLevelEnd();

  [[nodiscard]] int GetGemCount() const { return gemCount; }
  [[nodiscard]] int GetCurrentLevelCollectedGemCount() const { return currentLevelGemsCollected; }

  static void Describe(sky::FieldTable<GemManager>& fields);

  // Saved.
  int gemCount = 0;
  // Run time: single gems picked up since the level's Start.
  int currentLevelGemsCollected = 0;

 private:
  void RegisterConsoleCommands();
  void ConsoleSetGems(int32_t count);
  void ConsoleAddGems(int32_t count);
  void ConsoleSpendGems(int32_t count);
};

}  // namespace sky
