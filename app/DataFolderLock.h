#pragma once
// One running game per data folder: two games writing the same saves lose each other's updates (each keeps
// its own idea of the progress and writes it over the other's). The lock is an advisory lock on
// "<data dir>/.lock", held for the life of the object and dropped by the system if the process dies.
#include <string>

namespace sky {

class DataFolderLock {
 public:
  static constexpr const char* FILE_NAME = ".lock";

  enum class Outcome {
    HELD,         // this game owns the folder
    IN_USE,       // another running game holds it
    UNAVAILABLE,  // the lock file cannot be made (read-only folder): nothing is locked
  };

  DataFolderLock() = default;
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  [[nodiscard]] Outcome Acquire(const std::string& dataDir, std::string& problem);
  void Release();
  [[nodiscard]] bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace sky
