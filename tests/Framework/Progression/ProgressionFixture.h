/*
 * Gives each test a running engine on a temporary data folder, with one object carrying the event,
 * message, resource and save managers. Tests use the helpers to start a level sequence, link a
 * challenge and exchange raw bytes with the save folder. Both byte helpers drain the save manager
 * before touching the disk. The challenge link lives outside the fixture object, so the destructor
 * takes it down again.
 */
#pragma once
// The long-lived managers the progression owners need, with a save folder of their own. The loading queue
// is never processed: tests run a manager's Init themselves.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "Framework/Core/EventManager.h"
#include "Framework/Core/GameSave.h"
#include "Framework/Core/GameSaveManager.h"
#include "Framework/Core/MessageManager.h"
#include "Framework/Core/ResourceManager.h"
#include "Framework/Progression/LevelManager.h"
#include "Framework/Progression/ProgressionConfig.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/Files.h"
#include "tests/support/TestApp.h"

namespace sky::test {

// Writes four bytes per value, lowest byte first: 1375 is 0x055F and becomes 5F 05 00 00. The cast
// to unsigned keeps the shift well defined for negative values, so -1 becomes four FF bytes.
inline sky::Bytes IntBytes(std::initializer_list<int32_t> values) {
  sky::Bytes bytes;
  for (int32_t value : values)
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<uint8_t>(uint32_t(value) >> shift));
  return bytes;
}

class ProgressionFixture : public ::testing::Test {
 protected:
  ProgressionFixture() {
    sky::Files::SetPersistentDataPath(folder.path().string());
    engine.UseVirtualClock(1.0f / 60.0f);
    managers = sky::GameObject::Create("Managers");
    managers->AddComponent<EventManager>();
    managers->AddComponent<MessageManager>();
    managers->AddComponent<ResourceManager>();
    saves = managers->AddComponent<Internal::GameSaveManager>();
  }
  ~ProgressionFixture() override { LevelManager::UnlinkChallenges(); }

  // A level sequence standing on `commonLevel`, as the score multiplier reads it at Start.
  LevelManager* StartLevels(int commonLevel) {
    Progression* progression = managers->AddComponent<Progression>();
    ProgressionConfig config;
    config.commonLevelCount = 30;
    progression->config = sky::AssetRef<ProgressionConfig>(std::make_shared<ProgressionConfig>(config));
    LevelManager* levels = sky::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    levels->Init();
    // Set after Init, so that the caller's level replaces whatever Init put there.
    levels->commonLevelNumber = commonLevel;
    return levels;
  }

  // A challenge stays active for as long as the link says so.
  void LinkChallenge(const bool& active) {
    // The callback keeps a reference to the caller's bool, so flipping it later changes the answer
    // at once. The bool must live as long as the link is used.
    LevelManager::LinkChallenges({sky::Ref<sky::Object>(managers), [&active] { return active ? 0 : -1; },
                                  [] { return 15; }, [](int) {}});
  }

  void WriteRaw(const std::string& name, const sky::Bytes& bytes) {
    saves->Drain();
    // Without a backup, a damaged or empty file cannot be answered from an older copy.
    sky::Files::Remove(GameSave::GetBackupFilePath(name));
    sky::Files::CreateDirectories(GameSave::GetSavesDirectory());
    ASSERT_TRUE(sky::Files::WriteAtomic(GameSave::GetSaveFilePath(name), bytes));
  }
  sky::Bytes SavedBytes(const std::string& name) {
    saves->Drain();
    return sky::Files::ReadAll(GameSave::GetSaveFilePath(name), sky::MAX_SAVE_FILE_BYTES)
        .value_or(sky::Bytes{});
  }

  // Members are destroyed in reverse order: the engine goes first, while the log sink and the
  // folder still exist.
  sky::test::TemporaryFolder folder;
  sky::CaptureLogSink log;
  sky::ScopedLogSink logScope{log};
  sky::Engine engine;
  sky::GameObject* managers = nullptr;
  Internal::GameSaveManager* saves = nullptr;
};

}  // namespace sky::test
