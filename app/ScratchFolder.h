#pragma once
// A folder of a run's own under the system's temporary folder, removed with everything in it when the run
// ends. Headless runs that were not given a data or config folder keep their saves and preferences here, so
// a demo or a check never touches a player's progress.
#include <string>

namespace sky::app {

class ScratchFolder {
 public:
  // `label` names the folder's use ("data", "config"); the name is made unique by mkdtemp, so no other
  // process (or a link planted in advance) can own it.
  explicit ScratchFolder(const std::string& label);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Empty when the folder could not be made.
  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace sky::app
