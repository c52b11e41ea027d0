#pragma once
// A headless engine with the long-lived managers the skins collection needs (events, queries, the loading
// queue, the save queue), a save folder of its own, every skin event recorded, and helpers to build save
// files byte by byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/GameSave.h"
#include "Framework/Core/GameSaveManager.h"
#include "Framework/Core/MessageManager.h"
#include "Framework/Core/ResourceManager.h"
#include "Framework/Core/SaveCodec.h"
#include "Framework/Core/SaveIntegrity.h"
#include "Framework/Skins/SkinsConfig.h"
#include "Framework/Skins/SkinsManager.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/Files.h"
#include "engine/tween/TweenModule.h"

namespace sky::test {

// A folder of its own under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("skystairs-skins-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline SkinPack MakePack(std::string id, std::vector<std::string> skinIds, std::vector<int> prices = {100},
                         std::string legacySaveFile = "") {
  SkinPack pack;
  pack.id = std::move(id);
  for (std::string& skinId : skinIds) {
    UnlockableSkin skin;
    skin.id = std::move(skinId);
    pack.skins.push_back(std::move(skin));
  }
  pack.prices = std::move(prices);
  pack.legacySaveFile = std::move(legacySaveFile);
  return pack;
}

// Two packs as the game has them in small: colours and hats, each with an old per-pack file name.
inline SkinsConfig SmallConfig() {
  SkinsConfig config;
  config.skinPacks.push_back(
      MakePack("color", {"default", "red", "green", "purple"}, {250, 500, 1000}, "colorskins.bin"));
  config.skinPacks.push_back(MakePack("hat", {"default", "crown", "cap"}, {300}, "hatskins.bin"));
  return config;
}

// One skin record of a save file.
struct SkinRecord {
  std::string id;
  bool locked = false;
  bool selectedOnce = false;
  int32_t progress = 0;
};

struct PackRecord {
  std::string id;
  std::string current;
  std::vector<SkinRecord> skins;
};

inline void WriteSkinRecords(Utils::SaveWriter& out, const std::vector<SkinRecord>& skins) {
  out.WriteInt(static_cast<int32_t>(skins.size()));
  for (const SkinRecord& skin : skins) {
    out.WriteString(skin.id);
    out.WriteBool(skin.locked);
    out.WriteBool(skin.selectedOnce);
    out.WriteInt(skin.progress);
  }
}

// "skins.bin" as the manager writes it.
inline sky::Bytes SkinsFile(const std::vector<PackRecord>& packs, int32_t version = 100) {
  Utils::SaveWriter out;
  out.WriteInt(version);
  out.WriteInt(static_cast<int32_t>(packs.size()));
  for (const PackRecord& pack : packs) {
    out.WriteString(pack.id);
    out.WriteString(pack.current);
    WriteSkinRecords(out, pack.skins);
  }
  return out.Bytes();
}

// An old per-pack file: the current skin id, then the skin records.
inline sky::Bytes LegacyFile(int32_t version, const std::string& current,
                             const std::vector<SkinRecord>& skins) {
  Utils::SaveWriter out;
  out.WriteInt(version);
  out.WriteString(current);
  WriteSkinRecords(out, skins);
  return out.Bytes();
}

class SkinsTest : public ::testing::Test {
 protected:
  SkinsTest() {
    sky::Files::SetPersistentDataPath(folder.path().string());
    engine.UseVirtualClock(1.0f / 60.0f);
    engine.AddModule<sky::TweenModule>();
    managers = sky::GameObject::Create("Managers");
    managers->AddComponent<EventManager>();
    managers->AddComponent<MessageManager>();
    resources = managers->AddComponent<ResourceManager>();
    saves = managers->AddComponent<Internal::GameSaveManager>();
    EventManager::Listen<Events::Skins::SkinUnlocked>(
        managers, [this](const Events::Skins::SkinUnlocked& event) { unlocked.push_back(event.id); });
    EventManager::Listen<Events::Skins::SkinChanged>(
        managers,
        [this](const Events::Skins::SkinChanged& event) { changed.emplace_back(event.type, event.skin); });
  }

  // Created as a scene would create it: the configuration is in place before the manager wakes up.
  SkinsManager* CreateManager(const SkinsConfig& config = SmallConfig()) {
    engine.BeginCreationBatch();
    auto* manager = sky::GameObject::Create("SkinsManager")->AddComponent<SkinsManager>();
    manager->config = sky::AssetRef<SkinsConfig>(std::make_shared<SkinsConfig>(config));
    engine.EndCreationBatch();
    return manager;
  }
  // Created and initialised, as the loading queue leaves it.
  SkinsManager* StartManager(const SkinsConfig& config = SmallConfig()) {
    SkinsManager* manager = CreateManager(config);
    manager->Init();
    return manager;
  }

  static std::string PathOf(const std::string& file) { return GameSave::GetSaveFilePath(file); }
  void WriteFile(const std::string& file, const sky::Bytes& bytes) {
    saves->Drain();
    sky::Files::CreateDirectories(GameSave::GetSavesDirectory());
    ASSERT_TRUE(sky::Files::WriteAtomic(PathOf(file), bytes));
    // As a file of an earlier run: without records, so it is read as it stands instead of being taken for
    // damage to what this test's game wrote and restored from the backup.
    sky::Files::Remove(GameSave::GetSavesDirectory() + "/" + sky::SaveManifest::FILE_NAME);
  }
  // What "skins.bin" holds once everything waiting has been written.
  sky::Bytes SavedBytes() {
    saves->Drain();
    return sky::Files::ReadAll(PathOf(SkinsManager::SAVE_FILE_NAME), sky::MAX_SAVE_FILE_BYTES)
        .value_or(sky::Bytes{});
  }
  [[nodiscard]] bool SkinsFileQueued() const {
    for (const Internal::SaveQueueElement& element : saves->saveQueue())
      if (element.name == SkinsManager::SAVE_FILE_NAME) return true;
    return false;
  }

  TemporaryFolder folder;
  sky::CaptureLogSink log;
  sky::ScopedLogSink logScope{log};
  sky::Engine engine;
  sky::GameObject* managers = nullptr;
  ResourceManager* resources = nullptr;
  Internal::GameSaveManager* saves = nullptr;
  std::vector<std::string> unlocked;
  std::vector<std::pair<std::string, const UnlockableSkin*>> changed;
};

}  // namespace sky::test
