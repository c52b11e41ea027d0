#include "Framework/Core/GameSave.h"

#include <algorithm>

#include "Framework/Core/CloudSaveManagerBase.h"
#include "Framework/Core/GameSaveManager.h"
#include "Framework/Core/SaveIntegrity.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"
#include "engine/services/Files.h"

namespace sky {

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

namespace {

// One file of the saves folder as the loader sees it: what could be read and whether it checks out.
struct SaveFileState {
  sky::FileReadResult read;
  std::vector<uint8_t> bytes;
  sky::SaveManifest::Check check = sky::SaveManifest::Check::NO_RECORD;

  [[nodiscard]] bool Readable() const { return read.Ok(); }
  [[nodiscard]] bool Empty() const { return Readable() && bytes.empty(); }
  // Intact: readable, not empty, and equal to its record when it has one. Without a record (an older save)
  // a non-empty file is all the plain rules can ask for.
  [[nodiscard]] bool Intact() const {
    return Readable() && !bytes.empty() && check != sky::SaveManifest::Check::DIFFERS;
  }
};

SaveFileState Inspect(const sky::SaveManifest& manifest, const std::string& fileName,
                      const std::string& path) {
  SaveFileState state;
  state.read = sky::ReadBoundedFile(path, sky::MAX_SAVE_FILE_BYTES, state.bytes);
  if (state.Readable()) state.check = manifest.Verify(fileName, state.bytes);
  return state;
}

std::string BackupName(const std::string& name) {
  return name + "1";
}

}  // namespace

void GameSave::LoadLocal(const std::string& name) {
  const std::string path = GetSaveFilePath(name);
  sky::SaveManifest manifest = sky::SaveManifest::Load(GetSavesDirectory());
  SaveFileState main = Inspect(manifest, name, path);
  // A main file that checks out, or an older save without records that is not empty: read as it is.
  if (main.Intact()) {
    data_ = std::move(main.bytes);
    StartReading();
    return;
  }
  SaveFileState backup = Inspect(manifest, BackupName(name), GetBackupFilePath(name));
  const bool backupGood = backup.Intact();
  if (main.Empty()) {
    // The plain rules: an empty file is damaged and goes; its backup is read when it is not empty too.
    if (!backupGood) {
      std::string error;
      if (!Files::Remove(path, &error))
        Log::Error("Could not close and delete corrupt save " + Quoted(name) + ": " + error);
      if (backup.read.status == sky::FileReadStatus::MISSING) {
        Log::Error("File " + Quoted(name) + " is 0 bytes and no backup is available");
        return;
      }
      if (backup.Empty()) {
        Log::Error("Backup for file " + Quoted(name) + " is 0 bytes");
        return;
      }
      if (!backup.Readable()) {
        Log::Error("File " + Quoted(name) +
                   " is 0 bytes and its backup cannot be read: " + backup.read.problem);
        return;
      }
      // The backup differs from its record: the plain rules still read it, but it is not written back.
      Log::Error("File " + Quoted(name) +
                 " was 0 bytes; its backup does not match what was saved and is read as it is");
      data_ = std::move(backup.bytes);
      StartReading();
      return;
    }
    Log::Error("File " + Quoted(name) + " was 0 bytes but a backup was used successfully");
  } else if (backupGood) {
    Log::Error("File " + Quoted(name) + " " +
               (main.Readable()
                    ? "does not match what was saved (" + std::to_string(main.bytes.size()) + " bytes)"
                    : "could not be read (" + main.read.problem + ")") +
               " but a backup was used successfully");
  } else if (main.Readable()) {
    // Nothing better to offer: the plain rules read the file, the owner's range checks do the rest.
    Log::Warning("File " + Quoted(name) +
                 " does not match what was saved and no intact backup is available; it is read as it is");
    data_ = std::move(main.bytes);
    StartReading();
    return;
  } else {
    if (main.read.status != sky::FileReadStatus::MISSING)
      Log::Error("Could not read save " + Quoted(name) + ": " + main.read.problem);
    return;
  }
  RestoreFromBackup(name, manifest, backup.bytes);
  data_ = std::move(backup.bytes);
  StartReading();
}

void GameSave::RestoreFromBackup(const std::string& name, sky::SaveManifest& manifest,
                                 const std::vector<uint8_t>& backupBytes) {
  // Written back at once: otherwise the next start finds the damage again, and the next save would have
  // only the damaged file to rotate.
  std::string error;
  if (!Files::WriteAtomic(GetSaveFilePath(name), backupBytes, &error)) {
    Log::Error("Save file " + Quoted(name) + " could not be restored from its backup: " + error);
    return;
  }
  manifest.Set(name, sky::RecordOf(backupBytes));
  manifest.Set(BackupName(name), sky::RecordOf(backupBytes));
  if (!manifest.Write(GetSavesDirectory(), &error)) {
    Log::Error("Save integrity records not updated after restoring " + Quoted(name) + ": " + error);
    return;
  }
  Log::Info("Save file " + Quoted(name) + " restored from its backup");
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

int32_t GameSave::ReadCount(int32_t fallback, int32_t maximum) {
  const int32_t count = ReadInt(fallback);
  const int32_t bounded = count < 0 ? 0 : (count > maximum ? maximum : count);
  if (bounded != count)
    Log::Warning("Save count " + std::to_string(count) + " is outside 0.." + std::to_string(maximum) +
                 "; read as " + std::to_string(bounded));
  return bounded;
}

int32_t GameSave::ReadIntInRange(const IntRange& range, const std::string& fileName) {
  const int32_t value = ReadInt(range.fallback);
  const int32_t bounded = std::clamp(value, range.minimum, range.maximum);
  if (bounded != value)
    Log::Warning(fileName + ": " + range.field + " " + std::to_string(value) + " is outside " +
                 std::to_string(range.minimum) + ".." + std::to_string(range.maximum) + "; read as " +
                 std::to_string(bounded));
  return bounded;
}

bool GameSave::Exists(const std::string& name) {
  if (IsCloudSaveAvailable()) return CloudSaveManagerBase::instance->Exists(name);
  if (Files::Exists(GetSaveFilePath(name))) return true;
  // Saved but not written yet: Load reads those bytes, so the file exists for its owner.
  if (Internal::GameSaveManager* saves = Internal::GameSaveManager::instance.Get())
    if (saves->PendingBytes(name) != nullptr) return true;
  // A file the game wrote (it has a record) that is gone, or no longer a regular file, while its backup is
  // intact is damage, not a first run: Load restores it.
  sky::SaveManifest manifest = sky::SaveManifest::Load(GetSavesDirectory());
  if (!manifest.HasRecord(name)) return false;
  SaveFileState backup = Inspect(manifest, BackupName(name), GetBackupFilePath(name));
  return backup.Intact() && backup.check == sky::SaveManifest::Check::MATCHES;
}

void GameSave::Delete(const std::string& name) {
  if (!Exists(name)) return;
  if (IsCloudSaveAvailable()) return CloudSaveManagerBase::instance->Delete(name);
  std::string error;
  if (!Files::Remove(GetSaveFilePath(name), &error)) {
    Log::Error("Could not delete " + Quoted(name) + ": " + error);
    return;
  }
  // Without its record a deleted file stays deleted; the backup and its record are left in place.
  sky::SaveManifest manifest = sky::SaveManifest::Load(GetSavesDirectory());
  if (!manifest.HasRecord(name)) return;
  manifest.Remove(name);
  if (!manifest.Write(GetSavesDirectory(), &error))
    Log::Error("Save integrity records not updated after deleting " + Quoted(name) + ": " + error);
}

void GameSave::CreateBackup(const std::string& name) {
  sky::SaveManifest manifest = sky::SaveManifest::Load(GetSavesDirectory());
  if (RotateBackup(name, manifest)) {
    std::string error;
    if (!manifest.Write(GetSavesDirectory(), &error))
      Log::Error("Could not back up " + Quoted(name) + ": the integrity records cannot be written: " + error);
  }
}

bool GameSave::RotateBackup(const std::string& name, sky::SaveManifest& manifest) {
  std::string path = GetSaveFilePath(name);
  if (!Files::Exists(path)) return false;
  SaveFileState main = Inspect(manifest, name, path);
  if (!main.Readable()) {
    Log::Error("Could not back up " + Quoted(name) + ": " + main.read.problem);
    return false;
  }
  // A damaged file must never replace a good backup: the backup is then all that is left.
  if (main.bytes.empty() || main.check == sky::SaveManifest::Check::DIFFERS) {
    Log::Warning("Save file " + Quoted(name) + " is damaged; it is not copied over its backup");
    return false;
  }
  std::string error;
  // The backup is replaced atomically too, so it is never a half-copied file.
  if (!Files::WriteAtomic(GetBackupFilePath(name), main.bytes, &error)) {
    Log::Error("Could not back up " + Quoted(name) + ": " + error);
    return false;
  }
  manifest.Set(BackupName(name), sky::RecordOf(main.bytes));
  return true;
}

bool GameSave::BeginWrite(const std::string& name, const std::vector<uint8_t>& bytes) {
  sky::SaveManifest manifest = sky::SaveManifest::Load(GetSavesDirectory());
  RotateBackup(name, manifest);
  manifest.AllowPending(name, sky::RecordOf(bytes));
  std::string error;
  if (manifest.Write(GetSavesDirectory(), &error)) return true;
  Log::Error("Save integrity records cannot be written before saving " + Quoted(name) + ": " + error);
  return false;
}

void GameSave::FinishWrite(const std::string& name, const std::vector<uint8_t>& bytes, bool written) {
  sky::SaveManifest manifest = sky::SaveManifest::Load(GetSavesDirectory());
  if (written) {
    manifest.Set(name, sky::RecordOf(bytes));
  } else {
    manifest.DropPending(name);
  }
  std::string error;
  if (!manifest.Write(GetSavesDirectory(), &error))
    Log::Error("Save integrity records cannot be written after saving " + Quoted(name) + ": " + error);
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

}  // namespace sky
