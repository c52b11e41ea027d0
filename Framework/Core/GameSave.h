#pragma once
// One read or one write of one save file. A write collects the values in memory and hands the whole file to
// the save queue; a read loads the whole file at once and answers every value with the caller's fallback when
// it is missing. See SaveCodec.h for the encodings.
//
//   GameSave save(GameSave::Type::WRITE, SAVE_FILE_VERSION);
//   save.WriteInt(levelNumber);
//   save.Save(SAVE_FILE_NAME);
//
//   GameSave load(GameSave::Type::READ, -1);
//   load.Load(SAVE_FILE_NAME);
//   levelNumber = load.ReadInt(1);
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Framework/Core/SaveCodec.h"

namespace sky {
class SaveManifest;

class GameSave {
 public:
  enum class Type : int32_t { READ = 0, WRITE = 1 };

  GameSave(Type type, int32_t version);

  void WriteBool(bool value);
  void WriteInt(int32_t value);
  void WriteLong(int64_t value);
  void WriteString(const std::string& value);
  void Save(const std::string& name);

  void Load(const std::string& name);
  [[nodiscard]] bool ReadBool(bool fallback);
  [[nodiscard]] int32_t ReadInt(int32_t fallback);
  [[nodiscard]] int64_t ReadLong(int64_t fallback);
  [[nodiscard]] std::string ReadString(const std::string& fallback);
  // A count of records: negative reads as 0 and anything above `maximum` as `maximum`, so a damaged file can
  // never make its owner loop or allocate without bound. Owners read and discard records beyond their cap.
  [[nodiscard]] int32_t ReadCount(int32_t fallback, int32_t maximum);

  // What one saved number may hold; a value outside can only come from damage.
  struct IntRange {
    const char* field;  // for the log: "gemCount"
    int32_t fallback;
    int32_t minimum;
    int32_t maximum;
  };
  // A number clamped to its range, with a warning naming `fileName` and the field when it was outside.
  [[nodiscard]] int32_t ReadIntInRange(const IntRange& range, const std::string& fileName);

  [[nodiscard]] bool CanRead() const { return type_ == Type::READ && reader_.has_value(); }
  [[nodiscard]] int32_t GetVersion() const { return version_; }
  [[nodiscard]] Type type() const { return type_; }
  [[nodiscard]] const std::vector<uint8_t>& data() const { return data_; }

  [[nodiscard]] static bool Exists(const std::string& name);
  static void Delete(const std::string& name);
  // Copies the file over its backup unless it is damaged (empty, or not what its record says).
  static void CreateBackup(const std::string& name);
  // The save queue's two steps around one write of `bytes`: rotate the backup and accept the new content in
  // the integrity records (false when they cannot be written), then record the outcome.
  static bool BeginWrite(const std::string& name, const std::vector<uint8_t>& bytes);
  static void FinishWrite(const std::string& name, const std::vector<uint8_t>& bytes, bool written);
  [[nodiscard]] static std::string GetSavesDirectory();
  [[nodiscard]] static std::string GetSaveFilePath(const std::string& name);
  [[nodiscard]] static std::string GetBackupFilePath(const std::string& name) {
    return GetSaveFilePath(name) + "1";
  }
  static bool CheckSavesDirectory();
  [[nodiscard]] static bool IsCloudSaveAvailable();

 private:
  void LoadLocal(const std::string& name);
  static void RestoreFromBackup(const std::string& name, sky::SaveManifest& manifest,
                                const std::vector<uint8_t>& backupBytes);
  // True when the backup was replaced (and its record updated in `manifest`).
  static bool RotateBackup(const std::string& name, sky::SaveManifest& manifest);
  void StartReading();
  template <class T, class Read>
  T ReadValue(T fallback, Read&& read);

  Type type_;
  int32_t version_ = 0;
  std::vector<uint8_t> data_;
  std::optional<Utils::SaveWriter> writer_;
  std::optional<Utils::SaveReader> reader_;
};

}  // namespace sky
