#pragma once
// Reading a whole file that came from outside the program: only regular files (a FIFO, a device or a folder
// put in place of a save or an asset must never block or flood the main thread), opened without blocking,
// and never more than the caller's cap. Every reader of saves, preferences, configurations, templates, sounds
// and analytics goes through here so that one place decides what a file may be.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sky {

// Caps by kind of file, in bytes. Each is far above what the game writes or ships (the largest level template
// is about 1 MB, the largest sound about 2 MB, a save a few KB) and far below what would hurt.
inline constexpr size_t MAX_SAVE_FILE_BYTES = 1u << 20;         // 1 MiB
inline constexpr size_t MAX_PREFERENCES_FILE_BYTES = 1u << 20;  // 1 MiB
inline constexpr size_t MAX_CONFIG_FILE_BYTES = 8u << 20;       // 8 MiB: configurations, templates, layers
inline constexpr size_t MAX_SOUND_FILE_BYTES = 32u << 20;       // 32 MiB
inline constexpr size_t MAX_FONT_FILE_BYTES = 32u << 20;        // 32 MiB
inline constexpr size_t MAX_ANALYTICS_FILE_BYTES = 4u << 20;    // 4 MiB, then the file rotates

enum class FileReadStatus {
  OK,
  MISSING,      // no such file
  NOT_REGULAR,  // a folder, FIFO, device or socket
  TOO_LARGE,    // bigger than the cap; nothing was read
  READ_ERROR,   // could not open or read (permissions, I/O error)
};

struct FileReadResult {
  FileReadStatus status = FileReadStatus::READ_ERROR;
  std::string problem;  // for the log: what went wrong, with the path
  [[nodiscard]] bool Ok() const { return status == FileReadStatus::OK; }
};

// Reads the whole regular file at `path` into `out` when it holds at most `maxBytes` bytes. On any failure
// `out` is left empty and the result says why.
[[nodiscard]] FileReadResult ReadBoundedFile(const std::string& path, size_t maxBytes, std::string& out);
[[nodiscard]] FileReadResult ReadBoundedFile(const std::string& path, size_t maxBytes,
                                             std::vector<uint8_t>& out);

}  // namespace sky
