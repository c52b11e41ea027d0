#pragma once
// Small helpers for files outside the save folder: the persistent data folder (writable) and the packaged
// data folder (read-only). Paths are relative, with "/" separators.
#include <cstdint>
#include <string>
#include <vector>

namespace sky {

namespace Utils {

class CFile {
 public:
  [[nodiscard]] static std::string GetPersistentDataPath(const std::string& path);
  // Creates every missing folder on the way, then tells whether the last element exists as a file.
  [[nodiscard]] static bool PersistentDataExists(const std::string& path);
  static void DeletePersistentData(const std::string& path);
  // Does nothing for empty bytes.
  static void WritePersistentData(const std::string& path, const std::vector<uint8_t>& bytes);

  [[nodiscard]] static std::string GetStreamingDataPath(const std::string& path);
  // The packaged file's bytes, or empty when it cannot be read.
  [[nodiscard]] static std::vector<uint8_t> ReadStreamingAsset(const std::string& path);
  [[nodiscard]] static bool StreamingAssetExists(const std::string& path);
  static void CopyFromStreamingToPersistent(const std::string& streamingPath,
                                            const std::string& persistentPath);
};

}  // namespace Utils

}  // namespace sky
