#pragma once
// The game's folders and whole-file I/O. Writes replace a file atomically (temporary file in the same folder,
// flushed to disk, renamed over the target), so a crash leaves the old content or the new one, never a mix.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sky {

using Bytes = std::vector<uint8_t>;

class Files {
 public:
  // Saves and other writable data ("--data-dir"); read-only packaged data (the assets folder).
  static void SetPersistentDataPath(std::string path);
  [[nodiscard]] static const std::string& PersistentDataPath();
  static void SetPackagedDataPath(std::string path);
  [[nodiscard]] static const std::string& PackagedDataPath();

  [[nodiscard]] static bool Exists(const std::string& path);
  [[nodiscard]] static bool IsDirectory(const std::string& path);
  // Creates the folder and its parents; true when it exists afterwards.
  static bool CreateDirectories(const std::string& path, std::string* error = nullptr);
  // Whole file; empty optional (and `error`) when it cannot be read.
  [[nodiscard]] static std::optional<Bytes> ReadAll(const std::string& path, std::string* error = nullptr);
  [[nodiscard]] static std::optional<int64_t> Size(const std::string& path);
  static bool Remove(const std::string& path, std::string* error = nullptr);
  static bool Copy(const std::string& from, const std::string& to, std::string* error = nullptr);
  // Atomic replace: temporary file, fsync, rename, fsync of the folder.
  static bool WriteAtomic(const std::string& path, std::span<const uint8_t> bytes,
                          std::string* error = nullptr);
  static bool WriteAtomic(const std::string& path, const std::string& text, std::string* error = nullptr);
  // Appends, creating the file; for logs such as analytics lines.
  static bool Append(const std::string& path, const std::string& text, std::string* error = nullptr);
};

}  // namespace sky
