#pragma once
// What each save file held when the game last wrote it: its size and CRC-32, kept in one small manifest in
// the saves folder ("integrity.manifest"), replaced atomically after every change. A load compares a file
// with its record, so a file that is cut short, altered or emptied is told apart from a good one.
//
// A manifest beside the files rather than a trailer inside them: every .bin keeps its layout byte for byte,
// so the layout's own read rules (and any older build) read it unchanged, and an owner that adds fields in a
// later version can never mistake a trailer for them. A cut-short file loses nothing of its record either.
//
// While a write is in flight the file's record also accepts the new content, so a process killed between
// the rename and the manifest update leaves a file that still checks out.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sky {

struct SaveRecord {
  uint64_t size = 0;
  uint32_t crc = 0;
  friend bool operator==(const SaveRecord&, const SaveRecord&) = default;
};

[[nodiscard]] uint32_t Crc32(std::span<const uint8_t> bytes);
[[nodiscard]] SaveRecord RecordOf(std::span<const uint8_t> bytes);

class SaveManifest {
 public:
  static constexpr const char* FILE_NAME = "integrity.manifest";
  static constexpr const char* HEADER = "skystairs-saves 1";
  // Limits of what a manifest may hold; far above the dozen save files and their backups.
  static constexpr size_t MAX_FILE_BYTES = 64u << 10;  // 64 KiB
  static constexpr size_t MAX_ENTRIES = 256;
  static constexpr size_t MAX_NAME_LENGTH = 64;  // names of [A-Za-z0-9._-]

  enum class Check { NO_RECORD, MATCHES, DIFFERS };

  // The manifest of `savesFolder`; empty when there is none. A damaged one is logged and read as empty,
  // which makes every file read by the plain rules, as an older save would be.
  [[nodiscard]] static SaveManifest Load(const std::string& savesFolder);
  // Atomic replace; false with `error` when it cannot be written.
  [[nodiscard]] bool Write(const std::string& savesFolder, std::string* error) const;

  // Bytes to manifest and back; nothing when the text breaks any rule or limit above.
  [[nodiscard]] static std::optional<SaveManifest> Parse(std::string_view text);
  [[nodiscard]] std::string Format() const;

  [[nodiscard]] Check Verify(const std::string& fileName, std::span<const uint8_t> bytes) const;
  [[nodiscard]] bool HasRecord(const std::string& fileName) const { return entries_.count(fileName) != 0; }
  [[nodiscard]] std::optional<SaveRecord> Current(const std::string& fileName) const;
  // `record` becomes the only content accepted for the file.
  void Set(const std::string& fileName, SaveRecord record);
  // `record` is accepted beside the current content until Set or DropPending.
  void AllowPending(const std::string& fileName, SaveRecord record);
  void DropPending(const std::string& fileName);
  void Remove(const std::string& fileName) { entries_.erase(fileName); }
  [[nodiscard]] size_t Size() const { return entries_.size(); }
  [[nodiscard]] static bool IsValidName(std::string_view fileName);

 private:
  struct Entry {
    std::optional<SaveRecord> current;  // empty: the file did not exist before its first write
    std::optional<SaveRecord> pending;
  };
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace sky
