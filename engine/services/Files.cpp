/*
 * Wraps std::filesystem, streams and POSIX calls in functions that report failure through their
 * result, with the reason in an optional string. WriteAtomic takes the most steps: it fills a
 * temporary file, syncs it and renames it over the target, so a reader finds either the old
 * content or the new.
 */
#include "engine/services/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace sky {
namespace {

std::mutex pathsMutex;
std::string persistentDataPath = ".";
std::string packagedDataPath = "assets";

// Callers that do not want the reason pass null.
void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

std::string ErrnoText() {
  return std::strerror(errno);
}

// write() may take fewer bytes than asked: if 6 of 10 are taken, the next pass starts at offset 6
// with 4 left.
bool WriteAllToDescriptor(int fd, std::span<const uint8_t> bytes, std::string* error) {
  size_t written = 0;
  // Each pass writes at least one byte or fails, so the loop ends.
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      // A signal arrived before anything was written, so the same range is tried again.
      if (errno == EINTR) continue;
      SetError(error, ErrnoText());
      return false;
    }
    written += static_cast<size_t>(n);
  }
  return true;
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

// The error_code overload turns a failed lookup into false instead of an exception. A folder gives
// false as well.
bool Files::Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool Files::IsDirectory(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

bool Files::CreateDirectories(const std::string& path, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // create_directories returns false for a folder that already exists, so success is judged by
  // what is there afterwards.
  if (std::filesystem::is_directory(path)) return true;
  SetError(error, ec ? ec.message() : "not a folder");
  return false;
}

std::optional<Bytes> Files::ReadAll(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SetError(error, "cannot open " + path + ": " + ErrnoText());
    return std::nullopt;
  }
  // The extra parentheses keep this from being parsed as a function declaration. An empty file
  // gives empty bytes, not nullopt.
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    SetError(error, "cannot read " + path);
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
  std::filesystem::remove(path, ec);
  // Removing a missing file sets no error code, so it counts as success.
  if (ec) {
    SetError(error, ec.message());
    return false;
  }
  return true;
}

bool Files::Copy(const std::string& from, const std::string& to, std::string* error) {
  std::error_code ec;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    SetError(error, ec.message());
    return false;
  }
  return true;
}

// Until the rename the target is untouched, so a failure in an earlier step leaves the previous
// file as it was.
bool Files::WriteAtomic(const std::string& path, std::span<const uint8_t> bytes, std::string* error) {
  static std::atomic<uint64_t> counter{0};
  std::filesystem::path target(path);
  std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  // Same folder as the target, so the rename never crosses file systems.
  std::string temporaryName = ".";
  // The process id separates processes and the counter separates calls within one: for save.json,
  // process 1234 starts with ".save.json.tmp1234-0".
  temporaryName.append(target.filename().string());
  temporaryName.append(".tmp");
  temporaryName.append(std::to_string(::getpid()));
  temporaryName.push_back('-');
  temporaryName.append(std::to_string(counter++));
  std::string temporary = (folder / temporaryName).string();
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetError(error, ErrnoText());
    return false;
  }
  bool ok = WriteAllToDescriptor(fd, bytes, error);
  // The data must reach the disk before the rename, or a crash could leave the new name on
  // incomplete content.
  if (ok && ::fsync(fd) != 0) {
    SetError(error, ErrnoText());
    ok = false;
  }
  // The descriptor is closed on failure too, but a close error is reported only if nothing failed
  // before, so the first reason is kept.
  if (::close(fd) != 0 && ok) {
    SetError(error, ErrnoText());
    ok = false;
  }
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
    SetError(error, ErrnoText());
    ok = false;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  // Make the rename itself durable.
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened does not change the result, because the new file is already in
  // place.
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

// Creates the file if it is missing.
bool Files::Append(const std::string& path, const std::string& text, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out) {
    SetError(error, "cannot open " + path + ": " + ErrnoText());
    return false;
  }
  out << text;
  // Pushes the buffered text out now, so a failed write shows in the stream's state before the
  // check below.
  out.flush();
  if (!out) {
    SetError(error, "cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace sky
