#include "app/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sky {

DataFolderLock::~DataFolderLock() {
  Release();
}

DataFolderLock::Outcome DataFolderLock::Acquire(const std::string& dataDir, std::string& problem) {
  Release();
  const std::string path = dataDir + "/" + FILE_NAME;
  // O_NOFOLLOW and O_NONBLOCK: a link or a FIFO put in its place is refused, never followed or waited on.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) {
    problem = "cannot open " + path + ": " + std::strerror(errno);
    return Outcome::UNAVAILABLE;
  }
  // flock locks belong to the open file, so a second game (or a second host in one process) is refused too.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      problem = "the data folder " + dataDir + " is in use by another running Skystairs";
      return Outcome::IN_USE;
    }
    problem = "cannot lock " + path + ": " + std::strerror(error);
    return Outcome::UNAVAILABLE;
  }
  fd_ = fd;
  return Outcome::HELD;
}

void DataFolderLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing drops the lock
  fd_ = -1;
}

}  // namespace sky
