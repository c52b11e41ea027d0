#include "engine/core/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sky {
namespace {

std::string ErrnoText() {
  return std::strerror(errno);
}

// Closes the descriptor on every way out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  [[nodiscard]] int Get() const { return fd_; }

 private:
  int fd_;
};

template <class Buffer>
FileReadResult ReadInto(const std::string& path, size_t maxBytes, Buffer& out) {
  out.clear();
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever. The file type is then
  // checked on the open descriptor, so a file swapped between a check and the open cannot slip through.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.Get() < 0) {
    const bool missing = errno == ENOENT || errno == ENOTDIR;
    return {missing ? FileReadStatus::MISSING : FileReadStatus::READ_ERROR,
            "cannot open " + path + ": " + ErrnoText()};
  }
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0)
    return {FileReadStatus::READ_ERROR, "cannot inspect " + path + ": " + ErrnoText()};
  if (!S_ISREG(info.st_mode)) return {FileReadStatus::NOT_REGULAR, path + " is not a regular file"};
  if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > maxBytes)
    return {FileReadStatus::TOO_LARGE, path + " is " + std::to_string(info.st_size) +
                                           " bytes, more than the " + std::to_string(maxBytes) + " allowed"};
  out.resize(static_cast<size_t>(info.st_size));
  size_t filled = 0;
  // A file that grows while it is read is cut at the size seen by fstat; one that shrinks ends early. Each
  // pass reads at least one byte or stops, so the loop is bounded by the size.
  while (filled < out.size()) {
    const ssize_t got = ::read(file.Get(), out.data() + filled, out.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      out.clear();
      return {FileReadStatus::READ_ERROR, "cannot read " + path + ": " + ErrnoText()};
    }
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  out.resize(filled);
  return {FileReadStatus::OK, {}};
}

}  // namespace

FileReadResult ReadBoundedFile(const std::string& path, size_t maxBytes, std::string& out) {
  return ReadInto(path, maxBytes, out);
}

FileReadResult ReadBoundedFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out) {
  return ReadInto(path, maxBytes, out);
}

}  // namespace sky
