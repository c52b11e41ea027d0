/*
 * Makes a uniquely named folder in the constructor and deletes it with its contents in the
 * destructor. An empty path_ means mkdtemp failed, and the destructor then has nothing to remove.
 */
#include "app/ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace sky::app {

ScratchFolder::ScratchFolder(const std::string& label) {
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) base = "/tmp";
  std::string pattern = (base / ("skystairs-" + label + "-XXXXXX")).string();
  // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) != nullptr) path_ = name.data();
}

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

}  // namespace sky::app
