/*
 * Turns a sequence of typed values into the bytes of one save file and back. A WRITE object
 * collects values in its writer, and Save passes the bytes to the cloud hook, if available, and to
 * the local save queue. A READ object must Load first, which fills data_ from the cloud, the
 * queue's pending bytes, the disk or the backup, and then opens the reader. Values carry no names
 * here, so they must be read in the order they were written, with the version always first.
 */
#include "Framework/Core/GameSave.h"

#include "Framework/Core/CloudSaveManagerBase.h"
#include "Framework/Core/GameSaveManager.h"
#include "engine/core/Log.h"
#include "engine/services/Files.h"

using sky::Files;
using sky::Log;

namespace {
std::string Quoted(const std::string& name) {
  std::string quoted(1, '"');
  quoted.append(name);
  quoted.push_back('"');
  return quoted;
}
}  // namespace

// For WRITE the version becomes the first integer of the file, which StartReading takes off again
// before the owner reads anything. READ callers pass a negative number such as -1, since their
// version comes from the file. A wrong version argument is logged but does not stop the object
// from being used.
GameSave::GameSave(Type type, int32_t version) : type_(type) {
  if (type_ == Type::WRITE) {
    writer_.emplace();
    if (version < 0) Log::Error("You should provide a valid version number for a WRITE game save file");
    version_ = version;
    writer_->WriteInt(version);
  } else if (version >= 0) {
    Log::Error("You should not provide a version number for a READ game save file");
  }
  CheckSavesDirectory();
}

// The writer exists only in WRITE objects, so on a READ object this and the other Write methods
// log a warning and drop the value.
void GameSave::WriteBool(bool value) {
  if (!writer_) return Log::Warning("Game save not ready to write.");
  writer_->WriteBool(value);
}

void GameSave::WriteInt(int32_t value) {
  if (!writer_) return Log::Warning("Game save not ready to write.");
  writer_->WriteInt(value);
}

void GameSave::WriteLong(int64_t value) {
  if (!writer_) return Log::Warning("Game save not ready to write.");
  writer_->WriteLong(value);
}

void GameSave::WriteString(const std::string& value) {
  if (!writer_) return Log::Warning("Game save not ready to write.");
  writer_->WriteString(value);
}

// The local copy is queued even when the cloud took the bytes. The disk write happens later, from
// GameSaveManager's routine or its Drain.
void GameSave::Save(const std::string& name) {
  if (type_ != Type::WRITE) return Log::Warning("Save() called on READ game save.");
  data_ = writer_->Bytes();
  if (IsCloudSaveAvailable()) CloudSaveManagerBase::instance->Save(name, data_);
  if (Internal::GameSaveManager* manager = Internal::GameSaveManager::instance.Get()) {
    manager->Save(name, data_);
  } else {
    Log::Error("Save file " + Quoted(name) + " not saved: there is no save queue");
  }
}

void GameSave::Load(const std::string& name) {
  if (type_ != Type::READ) return Log::Warning("Load() called on WRITE game save.");
  if (!IsCloudSaveAvailable()) {
    // Pending bytes are looked up before Exists, because a file saved for the first time may still
    // be waiting in the queue with nothing on disk.
    if (Internal::GameSaveManager* saves = Internal::GameSaveManager::instance.Get()) {
      if (const std::vector<uint8_t>* pending = saves->PendingBytes(name)) {
        data_ = *pending;
        StartReading();
        return;
      }
    }
  }
  // On this return no reader is opened, so every later Read call gives its fallback and the
  // version stays 0.
  if (!Exists(name)) {
    Log::Warning("Attempted to load nonexistent save file " + Quoted(name) + ".");
    return;
  }
  if (IsCloudSaveAvailable()) {
    data_ = CloudSaveManagerBase::instance->GetSaveData(name);
    StartReading();
    return;
  }
  LoadLocal(name);
}

void GameSave::LoadLocal(const std::string& name) {
  std::string path = GetSaveFilePath(name);
  std::optional<int64_t> size = sky::Files::Size(path);
  // If the size cannot be obtained, the code goes on to ReadAll, which reports the failure.
  if (size && *size == 0) {
    // Only an empty file counts as damaged: it is what an interrupted write of the old kind left behind.
    std::string error;
    if (!Files::Remove(path, &error)) {
      Log::Error("Could not close and delete corrupt save " + Quoted(name) + ": " + error);
    }
    std::string backup = GetBackupFilePath(name);
    if (!Files::Exists(backup)) {
      Log::Error("File " + Quoted(name) + " is 0 bytes and no backup is available");
      return;
    }
    // A backup whose size cannot be read counts as empty here.
    if (Files::Size(backup).value_or(0) == 0) {
      Log::Error("Backup for file " + Quoted(name) + " is 0 bytes");
      return;
    }
    Log::Error("File " + Quoted(name) + " was 0 bytes but a backup was used successfully");
    path = backup;
  }
  std::string error;
  std::optional<sky::Bytes> bytes = Files::ReadAll(path, &error);
  if (!bytes) {
    Log::Error("Could not read save " + Quoted(name) + ": " + error);
    return;
  }
  data_ = std::move(*bytes);
  StartReading();
}

// The reader has to be opened before ReadInt, which checks CanRead. Taking the version here leaves
// the reader at the owner's first value; a file too short to hold one gives version 0.
void GameSave::StartReading() {
  reader_.emplace(data_);
  version_ = ReadInt(0);
}

// Shared path of the Read methods: the lambda picks the decoder, and an empty result is logged and
// replaced by the fallback.
template <class T, class Read>
T GameSave::ReadValue(T fallback, Read&& read) {
  if (!CanRead()) return fallback;
  std::string error;
  auto value = read(*reader_, error);
  if (!value) {
    Log::Error(error);
    return fallback;
  }
  return *value;
}

bool GameSave::ReadBool(bool fallback) {
  return ReadValue(fallback, [](Utils::SaveReader& r, std::string& e) { return r.ReadBool(e); });
}

int32_t GameSave::ReadInt(int32_t fallback) {
  return ReadValue(fallback, [](Utils::SaveReader& r, std::string& e) { return r.ReadInt(e); });
}

int64_t GameSave::ReadLong(int64_t fallback) {
  return ReadValue(fallback, [](Utils::SaveReader& r, std::string& e) { return r.ReadLong(e); });
}

std::string GameSave::ReadString(const std::string& fallback) {
  return ReadValue(fallback, [](Utils::SaveReader& r, std::string& e) { return r.ReadString(e); });
}

// With a maximum of 50, a stored -3 gives 0, 12 stays 12 and 70 gives 50. The fallback is clamped
// in the same way.
int32_t GameSave::ReadCount(int32_t fallback, int32_t maximum) {
  int32_t count = ReadInt(fallback);
  if (count < 0) return 0;
  return count > maximum ? maximum : count;
}

// Asks the cloud alone when it is available, otherwise the disk; saves still waiting in the queue
// are not counted.
bool GameSave::Exists(const std::string& name) {
  if (IsCloudSaveAvailable()) return CloudSaveManagerBase::instance->Exists(name);
  return Files::Exists(GetSaveFilePath(name));
}

void GameSave::Delete(const std::string& name) {
  if (!Exists(name)) return;
  if (IsCloudSaveAvailable()) return CloudSaveManagerBase::instance->Delete(name);
  std::string error;
  if (!Files::Remove(GetSaveFilePath(name), &error))
    Log::Error("Could not delete " + Quoted(name) + ": " + error);
}

// GameSaveManager calls this just before it starts a write, so the backup holds the content about
// to be replaced. Before a file's first save there is nothing to copy.
void GameSave::CreateBackup(const std::string& name) {
  std::string path = GetSaveFilePath(name);
  if (!Files::Exists(path)) return;
  std::string error;
  // The backup is replaced atomically too, so it is never a half-copied file.
  std::optional<sky::Bytes> bytes = Files::ReadAll(path, &error);
  if (!bytes || !Files::WriteAtomic(GetBackupFilePath(name), *bytes, &error)) {
    Log::Error("Could not back up " + Quoted(name) + ": " + error);
  }
}

std::string GameSave::GetSavesDirectory() {
  return Files::PersistentDataPath() + "/Saves";
}

std::string GameSave::GetSaveFilePath(const std::string& name) {
  return GetSavesDirectory() + "/" + name;
}

bool GameSave::CheckSavesDirectory() {
  std::string error;
  if (Files::CreateDirectories(GetSavesDirectory(), &error)) return true;
  Log::Error("Saves folder " + GetSavesDirectory() + " cannot be created: " + error);
  return false;
}

// The null check comes first, so a true result also tells callers that they may use
// CloudSaveManagerBase::instance directly.
bool GameSave::IsCloudSaveAvailable() {
  CloudSaveManagerBase* hook = CloudSaveManagerBase::instance.Get();
  return hook && hook->IsCloudSaveAvailable();
}
