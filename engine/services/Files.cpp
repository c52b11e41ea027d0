/*
 * Offers two ways to write: replacing a whole file through a temporary and a rename, and appending
 * to line logs that are cut back to whole lines after a failure or crash. Both send their bytes
 * through one loop that copes with short writes. Functions with an error parameter fill it on
 * failure, and callers may pass null. Temporaries carry the writer's process id, which lets the
 * cleanup tell abandoned ones from those a live process may still rename.
 */
#include "engine/services/Files.h"

#include "engine/core/BoundedFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace sky {
namespace {

std::mutex pathsMutex;
// Atomic, so a thread that is writing a file can read it without taking pathsMutex, which guards
// the two paths below.
std::atomic<bool> syncToDisk{true};
std::string persistentDataPath = ".";
std::string packagedDataPath = "assets";

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Call it straight after the failing call, because a later system call may overwrite errno.
std::string ErrnoText() {
  return std::strerror(errno);
}

bool WriteAllToDescriptor(int fd, std::span<const uint8_t> bytes, std::string* error) {
  size_t written = 0;
  // Each pass writes at least one byte or fails, so the loop ends.
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      // A signal arrived before any byte was written, so the same range is tried again.
      if (errno == EINTR) continue;
      SetError(error, ErrnoText());
      return false;
    }
    // A write may take fewer bytes than asked: if 6 of 10 go out, the next pass offers the
    // remaining 4 from offset 6.
    written += static_cast<size_t>(n);
  }
  return true;
}

// The temporary's name carries its writer's process id: a live writer may still rename it.
bool WriterIsAlive(const std::string& temporaryName) {
  // Relies on the name having passed IsAtomicWriteTemporary, so digits follow the last ".tmp". In
  // ".save.tmp421-7" they start at index 9 and give 421.
  size_t digits = temporaryName.rfind(".tmp") + 4;
  long pid = 0;
  // At most 19 digits fit a long; real ids are far shorter.
  for (int count = 0; digits < temporaryName.size() && temporaryName[digits] != '-' && count < 18; ++count)
    pid = pid * 10 + (temporaryName[digits++] - '0');
  // An id of 0 would make kill address the caller's whole process group, and a larger number would
  // not fit a pid_t. No such writer can exist, so the file counts as a leftover.
  if (pid <= 0 || pid > 0x7FFFFFFF) return false;
  // The caller cleans before it writes anything, so its own id on a temporary is an earlier process's.
  if (static_cast<pid_t>(pid) == ::getpid()) return false;
  // Signal 0 delivers nothing and only tests whether the process exists. EPERM means it exists but
  // belongs to another user.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

void Files::SetPersistentDataPath(std::string path) {
  std::lock_guard lock(pathsMutex);
  persistentDataPath = std::move(path);
}
const std::string& Files::PersistentDataPath() {
  std::lock_guard lock(pathsMutex);
  return persistentDataPath;
}
void Files::SetPackagedDataPath(std::string path) {
  std::lock_guard lock(pathsMutex);
  packagedDataPath = std::move(path);
}
const std::string& Files::PackagedDataPath() {
  std::lock_guard lock(pathsMutex);
  return packagedDataPath;
}

void Files::SetSyncToDisk(bool sync) {
  syncToDisk = sync;
}

bool Files::Exists(const std::string& path) {
  std::error_code ec;
  // With an error code argument the call does not throw, so a path that is missing or cannot be
  // examined gives false.
  return std::filesystem::is_regular_file(path, ec);
}

bool Files::IsDirectory(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

bool Files::CreateDirectories(const std::string& path, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // Judged by the state afterwards, because create_directories also returns false when the folder
  // was already there.
  if (std::filesystem::is_directory(path)) return true;
  SetError(error, ec ? ec.message() : "not a folder");
  return false;
}

std::optional<Bytes> Files::ReadAll(const std::string& path, size_t maxBytes, std::string* error) {
  Bytes bytes;
  FileReadResult result = ReadBoundedFile(path, maxBytes, bytes);
  if (!result.Ok()) {
    SetError(error, result.problem);
    return std::nullopt;
  }
  return bytes;
}

std::optional<int64_t> Files::Size(const std::string& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  return static_cast<int64_t>(size);
}

bool Files::Remove(const std::string& path, std::string* error) {
  std::error_code ec;
  // Removing a file that does not exist sets no error, so it counts as success.
  std::filesystem::remove(path, ec);
  if (ec) {
    SetError(error, ec.message());
    return false;
  }
  return true;
}

bool Files::Copy(const std::string& from, const std::string& to, std::string* error) {
  std::error_code ec;
  // Without overwrite_existing, a target that is already there would be an error.
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    SetError(error, ec.message());
    return false;
  }
  return true;
}

bool Files::WriteAtomic(const std::string& path, std::span<const uint8_t> bytes, std::string* error) {
  // Shared by all calls in the process, so two threads replacing the same file get different
  // temporaries.
  static std::atomic<uint64_t> counter{0};
  std::filesystem::path target(path);
  std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  // Same folder as the target, so the rename never crosses file systems.
  std::string temporaryName = ".";
  temporaryName.append(target.filename().string());
  temporaryName.append(".tmp");
  temporaryName.append(std::to_string(::getpid()));
  temporaryName.push_back('-');
  temporaryName.append(std::to_string(counter++));
  std::string temporary = (folder / temporaryName).string();
  // O_TRUNC empties a leftover of the same name, which an earlier process with this id may have
  // left behind.
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetError(error, ErrnoText());
    return false;
  }
  bool ok = WriteAllToDescriptor(fd, bytes, error);
  // Must come before the rename, or a power cut could leave the final name on content that never
  // reached the disk.
  if (ok && syncToDisk && ::fsync(fd) != 0) {
    SetError(error, ErrnoText());
    ok = false;
  }
  // Closed even after a failure, to release the descriptor. Its own error is reported only if
  // nothing failed earlier, so the first cause is kept.
  if (::close(fd) != 0 && ok) {
    SetError(error, ErrnoText());
    ok = false;
  }
  // Until this step the target is untouched. The rename then swaps in the new content at once.
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
    SetError(error, ErrnoText());
    ok = false;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  // Make the rename itself durable.
  if (!syncToDisk) return true;
  // A failure from here on is not reported, because the target already holds the new content and
  // only its durability is in question.
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

bool Files::WriteAtomic(const std::string& path, const std::string& text, std::string* error) {
  return WriteAtomic(
      path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

bool Files::AppendLines(const std::string& path, const std::string& lines, std::string* error) {
  // O_NONBLOCK: opening a FIFO for writing would wait for a reader for ever (or fail with ENXIO, which is
  // what we want). The type is checked on the open descriptor, so a swap after a check cannot slip through.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    SetError(error, "cannot open " + path + ": " + ErrnoText());
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    SetError(error, path + " is not a regular file");
    ::close(fd);
    return false;
  }
  // Taken before writing, as the length to return to if only part of the lines goes out.
  const off_t sizeBefore = info.st_size;
  bool ok = WriteAllToDescriptor(
      fd, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(lines.data()), lines.size()), error);
  if (!ok) {
    // A full disk leaves part of a line; the next line must not be glued onto it.
    if (::ftruncate(fd, sizeBefore) != 0 && error) error->append("; and the torn line could not be cut back");
    // The text already holds the system's reason, so the path is put in front of it.
    if (error) *error = "cannot write " + path + ": " + *error;
  }
  if (::close(fd) != 0 && ok) {
    SetError(error, "cannot write " + path + ": " + ErrnoText());
    ok = false;
  }
  return ok;
}

bool Files::CutTornLastLine(const std::string& path, size_t maxBytes, std::string* error) {
  int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // A log that does not exist has no torn line. Without O_CREAT it is not created here either.
    if (errno == ENOENT) return true;
    SetError(error, "cannot open " + path + ": " + ErrnoText());
    return false;
  }
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (!ok) SetError(error, path + " is not a regular file");
  // Also bounds the memory used when the whole file is read below.
  if (ok && static_cast<uint64_t>(info.st_size) > maxBytes) {
    SetError(error, path + " is larger than " + std::to_string(maxBytes) + " bytes");
    ok = false;
  }
  // Starts as a newline so that an empty file, which is not read, counts as whole.
  char last = '\n';
  if (ok && info.st_size > 0 && ::pread(fd, &last, 1, info.st_size - 1) != 1) {
    SetError(error, "cannot read " + path + ": " + ErrnoText());
    ok = false;
  }
  if (ok && last != '\n') {
    // Rare (only after a crash mid-line), so reading the whole capped file here is fine.
    std::string text(static_cast<size_t>(info.st_size), '\0');
    // A short read counts as a failure and nothing is cut, since the last newline found in partial
    // text could be the wrong place.
    ok = ::pread(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
    const size_t newline = text.rfind('\n');
    // For "a\nbc" the last newline is at index 1, so 2 bytes stay. A file with no newline at all
    // is emptied.
    const off_t keep = newline == std::string::npos ? 0 : static_cast<off_t>(newline + 1);
    if (!ok || ::ftruncate(fd, keep) != 0) {
      SetError(error, "cannot cut the torn line of " + path + ": " + ErrnoText());
      ok = false;
    }
  }
  ::close(fd);
  return ok;
}

bool Files::IsAtomicWriteTemporary(const std::string& fileName) {
  // ".<name>.tmp<digits>-<digits>", as WriteAtomic names them.
  if (fileName.size() < 8 || fileName[0] != '.') return false;
  // Searches from the end, because the target's own name may contain ".tmp". Position 0 would mean
  // there is no separate leading dot.
  size_t tmp = fileName.rfind(".tmp");
  if (tmp == std::string::npos || tmp == 0) return false;
  size_t dash = fileName.find('-', tmp + 4);
  if (dash == std::string::npos || dash == tmp + 4 || dash + 1 >= fileName.size()) return false;
  auto digits = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
      if (fileName[i] < '0' || fileName[i] > '9') return false;
    return true;
  };
  // Both ranges exclude their end. A second dash falls into the last range and fails the digit
  // test.
  return digits(tmp + 4, dash) && digits(dash + 1, fileName.size());
}

int Files::RemoveLeftoverTemporaries(const std::string& folder) {
  // A folder holds a handful of files; the cap only guards against a folder flooded by something else.
  static constexpr int MAX_ENTRIES_LOOKED_AT = 10000;
  std::error_code ec;
  std::filesystem::directory_iterator entries(folder, ec);
  if (ec) return 0;
  // Collected first and removed after the walk, because deleting entries during it may or may not
  // affect what the iterator returns.
  std::vector<std::filesystem::path> leftovers;
  int looked = 0;
  for (const auto& entry : entries) {
    // Leftovers found before the cap are still removed.
    if (++looked > MAX_ENTRIES_LOOKED_AT) break;
    std::error_code typeError;
    const std::string name = entry.path().filename().string();
    // The name check must precede WriterIsAlive, which parses the name without checking its shape.
    if (entry.is_regular_file(typeError) && IsAtomicWriteTemporary(name) && !WriterIsAlive(name))
      leftovers.push_back(entry.path());
  }
  // A file that cannot be removed is skipped and not counted.
  int removed = 0;
  for (const auto& path : leftovers)
    if (std::filesystem::remove(path, ec)) ++removed;
  return removed;
}

}  // namespace sky
