/*
 * Loads a JSON object into a typed in-memory map, serves lookups and edits from that map, and
 * writes the whole map back on request. Edits reach the disk through Flush alone, so a caller that
 * skips it loses them at exit or at the next Open. Shared gives one process-wide instance, and
 * Flush needs an earlier Open to supply the path.
 */
#include "engine/services/PreferenceStore.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/Files.h"

namespace sky {

PreferenceStore& PreferenceStore::Shared() {
  static PreferenceStore store;
  return store;
}

void PreferenceStore::Open(std::string path) {
  // The path is kept before any check, so after a missing or damaged file a later Flush still
  // writes there.
  path_ = std::move(path);
  values_.clear();
  if (!Files::Exists(path_)) return;
  std::string error;
  auto bytes = Files::ReadAll(path_, &error);
  if (!bytes) {
    Log::Warning("Preferences cannot be read (" + error + "); using defaults");
    return;
  }
  // The last argument turns parse exceptions off; bad input yields a discarded value, tested next.
  nlohmann::json document = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    Log::Warning("Preferences file " + path_ + " is damaged; using defaults");
    return;
  }
  // Other JSON kinds, such as true or 1.5, are skipped, and the next successful Flush writes the
  // file without them.
  for (auto& [key, value] : document.items()) {
    if (value.is_number_integer()) {
      values_[key] = value.get<int>();
    } else if (value.is_string()) {
      values_[key] = value.get<std::string>();
    }
  }
}

bool PreferenceStore::HasKey(const std::string& key) const {
  return values_.count(key) != 0;
}

void PreferenceStore::SetString(const std::string& key, std::string value) {
  values_[key] = std::move(value);
}

void PreferenceStore::SetInt(const std::string& key, int value) {
  values_[key] = value;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const std::string* text = std::get_if<std::string>(&it->second);
  return text ? *text : fallback;
}

int PreferenceStore::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const int* number = std::get_if<int>(&it->second);
  return number ? *number : fallback;
}

void PreferenceStore::DeleteKey(const std::string& key) {
  values_.erase(key);
}

void PreferenceStore::DeleteAll() {
  values_.clear();
}

bool PreferenceStore::Flush() {
  // Counts attempts, including those that fail below.
  ++flushCount_;
  if (path_.empty()) return false;
  nlohmann::json document = nlohmann::json::object();
  for (const auto& [key, value] : values_) {
    if (const int* number = std::get_if<int>(&value)) {
      document[key] = *number;
    } else {
      document[key] = std::get<std::string>(value);
    }
  }
  std::string error;
  // A bare file name has an empty parent path, and then there is no folder to create.
  std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  if (!folder.empty() && !Files::CreateDirectories(folder.string(), &error)) {
    Log::Error("Preferences cannot be saved: folder " + folder.string() + ": " + error);
    return false;
  }
  if (!Files::WriteAtomic(path_, document.dump(2) + "\n", &error)) {
    Log::Error("Preferences cannot be saved to " + path_ + ": " + error);
    return false;
  }
  return true;
}

}  // namespace sky
