/*
 * Joins relative paths to the persistent or packaged data folder and passes the work to Files.
 * Failures to write, delete or create a folder while checking are logged rather than returned, so
 * callers get no error value. Copying builds on the other helpers: check, read, then write.
 */
#include "Framework/Core/CFile.h"

#include <filesystem>

#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"
#include "engine/services/Files.h"

namespace sky {

using sky::Files;

namespace Utils {

std::string CFile::GetPersistentDataPath(const std::string& path) {
  return Files::PersistentDataPath() + "/" + path;
}

bool CFile::PersistentDataExists(const std::string& path) {
  std::filesystem::path full(GetPersistentDataPath(path));
  std::string error;
  // Even a plain existence check creates the parent folders; if that fails, the error is logged
  // and the check still runs.
  if (full.has_parent_path() && !Files::CreateDirectories(full.parent_path().string(), &error)) {
    sky::Log::Error("Folder for " + path + " cannot be created: " + error);
  }
  return Files::Exists(full.string());
}

void CFile::DeletePersistentData(const std::string& path) {
  std::string error;
  if (!Files::Remove(GetPersistentDataPath(path), &error))
    sky::Log::Error("Could not delete " + path + ": " + error);
}

void CFile::WritePersistentData(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return;
  std::string full = GetPersistentDataPath(path);
  std::string error;
  std::filesystem::path folder = std::filesystem::path(full).parent_path();
  // This result is not tested, because the write below reports its own failure.
  if (!folder.empty()) Files::CreateDirectories(folder.string(), &error);
  if (!Files::WriteAtomic(full, bytes, &error)) sky::Log::Error("Could not write " + path + ": " + error);
}

std::string CFile::GetStreamingDataPath(const std::string& path) {
  return Files::PackagedDataPath() + "/" + path;
}

std::vector<uint8_t> CFile::ReadStreamingAsset(const std::string& path) {
  // The read is given a size limit, and a missing result becomes an empty vector.
  std::optional<sky::Bytes> bytes = Files::ReadAll(GetStreamingDataPath(path), sky::MAX_CONFIG_FILE_BYTES);
  return bytes ? std::move(*bytes) : std::vector<uint8_t>{};
}

bool CFile::StreamingAssetExists(const std::string& path) {
  return Files::Exists(GetStreamingDataPath(path));
}

void CFile::CopyFromStreamingToPersistent(const std::string& streamingPath,
                                          const std::string& persistentPath) {
  // An existing file is kept, so player data is not overwritten. An unreadable source yields empty
  // bytes, which the write ignores, so no empty file appears.
  if (PersistentDataExists(persistentPath)) return;
  WritePersistentData(persistentPath, ReadStreamingAsset(streamingPath));
}

}  // namespace Utils

}  // namespace sky
