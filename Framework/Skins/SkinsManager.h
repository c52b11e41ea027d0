#pragma once
// The player's collection of skins: packs of looks ("color", "hat", "block"), one current skin per pack,
// which skins are locked and which are new (unlocked, never selected). Every skin is unlocked by completing
// its challenge; whoever grants a skin completes it (FindChallenge). Gameplay reads the current skins and
// listens to Events::Skins::SkinChanged.
//
// Saved in "skins.bin" (version 100): pack count, then per pack its id, the current skin id and the skin
// count, then per skin its id, locked, selected once and challenge progress. Versions below 100 were one
// file per pack (the pack's legacySaveFile: current skin id, skin count, skin records); such a file is
// converted once and deleted after the converted "skins.bin" is on disk.
//
// The skins live in `skinPacks`, copied from the configuration when the manager is created and never resized
// afterwards, so pointers to skins (current skins, event payloads, menu cells) stay valid for its lifetime.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Framework/Skins/SkinChallenge.h"
#include "Framework/Skins/SkinPack.h"
#include "Framework/Skins/SkinsConfig.h"
#include "Framework/Skins/SkinsMenuPageElement.h"
#include "Framework/Skins/UnlockableSkin.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/data/ResourceRef.h"

namespace sky {
template <class T>
class FieldTable;

class GameSave;

class SkinsManager : public sky::Component {
 public:
  using SkinPack = sky::SkinPack;
  using SkinList = sky::SkinList;
  using SkinAnimation = SkinsMenuPageElement::SkinAnimation;

  static constexpr const char* SAVE_FILE_NAME = "skins.bin";
  static constexpr int32_t SAVE_FILE_VERSION = 100;
  // Files of a lower version are the old one-file-per-pack saves.
  static constexpr int32_t SAVE_FILE_VERSION_MODULAR_START = 100;
  static constexpr const char* CONSOLE_NAMESPACE = "skins";
  // Skins with this id are left alone by the lock-all, unlock-all and pack commands.
  static constexpr const char* DEFAULT_SKIN_ID = "default";
  // Far more than the game holds; a damaged count can never make loading run away.
  static constexpr int32_t MAX_PACK_RECORDS = 64;
  static constexpr int32_t MAX_SKIN_RECORDS = 1024;

  static sky::Ref<SkinsManager> instance;

  // Authored: "config": "Configs/SkinsConfig".
  sky::AssetRef<SkinsConfig> config;
  std::vector<SkinPack> skinPacks;
  // Pack id -> current skin; asking for a pack with none adds the key with no skin.
  std::map<std::string, UnlockableSkin*, std::less<>> currentSkin;
  // One buy challenge per skin of every pack, in pack order then skin order.
  std::vector<std::unique_ptr<SampleSkinChallengeBuy>> challenges;

  void Awake() override;
  // Loading step "SkinsManager": the starting state, the challenges, the console commands, then Load().
  void Init();
  // Reads the old per-pack files and "skins.bin" into the collection, then writes "skins.bin" once if
  // anything changed (nothing is written while reading).
  void Load();
  void Save();

  // Null when the pack has no current skin (or does not exist).
  [[nodiscard]] UnlockableSkin* GetCurrentSkin(const std::string& type);
  // Makes the skin current, marks it selected and announces it; nothing when it is already current or
  // does not exist.
  void SetCurrentSkin(const std::string& type, const std::string& id);
  [[nodiscard]] int GetSkinCount(const std::string& type);
  // Null for an index outside the pack.
  [[nodiscard]] UnlockableSkin* GetSkin(const std::string& type, int index);
  [[nodiscard]] UnlockableSkin* FindSkin(const std::string& type, const std::string& id);
  [[nodiscard]] UnlockableSkin* GetCustomSkin(const std::string& type, const std::string& id);
  [[nodiscard]] SkinChallenge* FindChallenge(const std::string& skinType, const std::string& skinId);
  // Unlocks a locked skin; it becomes new. Nothing for an unknown or already unlocked skin.
  void UnlockSkin(const std::string& type, const std::string& id);
  // Unlocked skins never selected, in one pack or in all of them.
  [[nodiscard]] int GetNewUnplayedSkinCount(std::optional<std::string> packId = std::nullopt);
  [[nodiscard]] int GetUnlockedSkinCount();

  [[nodiscard]] int GetSkinPackCount() const { return static_cast<int>(skinPacks.size()); }
  // Empty for an index outside the packs.
  [[nodiscard]] const std::string& GetSkinPackId(int index) const;
  [[nodiscard]] SkinPack* FindSkinPack(std::string_view id);
  // Zero rotation for an unknown pack.
  [[nodiscard]] sky::Vector3 GetSkinPackMenuRotation(const std::string& id);
  [[nodiscard]] SkinAnimation GetSkinPackMenuElementAnimation(const std::string& id);
  // The price of a skin on that page of the pack in the skins menu; the last price past the list.
  [[nodiscard]] int GetSkinPrice(const std::string& pack, int pageIndex);

  void OnSkinAdWatched() { Save(); }

  static void Describe(sky::FieldTable<SkinsManager>& fields);

 private:
  // Saves asked for while loading wait for its end.
  class LoadScope;

  void OnInit();
  void ResetSkins();
  void BuildChallenges();
  void RegisterConsoleCommands();
  // Console commands: `locked` true locks and makes not new; false unlocks as already seen.
  void SetAllSkinsLocked(bool locked);
  void SetPackLocked(const std::string& command, const std::string& text, bool locked);
  void SetOneSkinLocked(const std::string& command, const std::string& text, bool locked);
  static void SetPackSkinsLocked(SkinPack& pack, bool locked);

  // Each returns the names of the old files it applied.
  std::vector<std::string> ConvertLegacySaveFiles();
  // False when the file could not be read at all.
  bool ReadSaveFile();
  // Applies `count` skin records to `pack` (all skipped when it is null); false when the data ran out.
  bool ReadSkinRecords(GameSave& save, SkinPack* pack, int32_t count);
  void SetCurrentFromSave(SkinPack& pack, const std::string& skinId);
  [[nodiscard]] GameSave BuildSaveFile();
  // The old files go only once "skins.bin" demonstrably holds what replaces them.
  void DeleteLegacyFilesOnceSaved(const std::vector<std::string>& legacyFiles, const GameSave& written);

  int loadDepth_ = 0;
  bool savePending_ = false;
};

}  // namespace sky
