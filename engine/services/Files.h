#pragma once
// The game's folders and whole-file I/O. Writes replace a file atomically (temporary file in the same folder,
// flushed to disk, renamed over the target), so a crash leaves the old content or the new one, never a mix.
#include <cstddef>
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
  // Whole regular file of at most `maxBytes` (see engine/core/BoundedFile.h for the caps); empty optional
  // (and `error`) when it is missing, not a regular file, too large or unreadable.
  [[nodiscard]] static std::optional<Bytes> ReadAll(const std::string& path, size_t maxBytes,
                                                    std::string* error = nullptr);
  [[nodiscard]] static std::optional<int64_t> Size(const std::string& path);
  static bool Remove(const std::string& path, std::string* error = nullptr);
  static bool Copy(const std::string& from, const std::string& to, std::string* error = nullptr);
  // Tests only: atomic replaces skip the two fsyncs. Renames stay atomic, so every state a test builds is
  // one a real run can reach; only durability across a power cut is given up, which no test causes.
  static void SetSyncToDisk(bool sync);
  // Atomic replace: temporary file, fsync, rename, fsync of the folder.
  static bool WriteAtomic(const std::string& path, std::span<const uint8_t> bytes,
                          std::string* error = nullptr);
  static bool WriteAtomic(const std::string& path, const std::string& text, std::string* error = nullptr);
  // Appends whole lines to a regular file, creating it; for logs such as analytics lines. Opened without
  // blocking, so a FIFO in its place is refused instead of stalling the caller. A failed or short write is
  // cut back to the size before it, so the file never keeps a torn line.
  static bool AppendLines(const std::string& path, const std::string& lines, std::string* error = nullptr);

  // A line log that does not end with a newline (a write cut by a crash) is cut back to its last whole line.
  // Refuses anything but a regular file of at most `maxBytes`; true when the file is whole afterwards.
  static bool CutTornLastLine(const std::string& path, size_t maxBytes, std::string* error = nullptr);

  // Whether `fileName` is a temporary of WriteAtomic (".<name>.tmp<pid>-<n>").
  [[nodiscard]] static bool IsAtomicWriteTemporary(const std::string& fileName);
  // Removes the temporaries that writes killed mid-way left in `folder` (not recursive); how many went.
  // Temporaries of other live processes are left alone; call it before this process writes there.
  static int RemoveLeftoverTemporaries(const std::string& folder);
};

}  // namespace sky
