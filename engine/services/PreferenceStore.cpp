/*
 * Keeps integer and string settings in memory and stores them as one JSON object. Open replaces
 * the contents with what ParsePreferences accepts from the file. Setters and deletions then change
 * memory only, until Flush writes the whole set back atomically. Keys whose stored value was
 * refused are remembered separately until they are set, deleted or cleared. The getters do not
 * convert between types and return the fallback for a missing key or one of the other type.
 */
#include "engine/services/PreferenceStore.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"
#include "engine/services/Files.h"

namespace sky {

PreferenceStore& PreferenceStore::Shared() {
  static PreferenceStore store;
  return store;
}

// Returns false only when the bytes are not a JSON object. A bad entry adds a problem and parsing
// goes on, so one wrong value does not cost the others. The values are cleared first, while
// problems and unusableKeys are added to.
bool ParsePreferences(std::string_view bytes, PreferenceValues& values, std::vector<std::string>& problems,
                      std::set<std::string>* unusableKeys) {
  values.clear();
  auto unusable = [&](const std::string& key, std::string problem) {
    problems.push_back("\"" + key + "\" " + problem + "; ignored");
    if (unusableKeys) unusableKeys->insert(key);
  };
  // The last argument turns off exceptions, so malformed text comes back as a discarded value.
  nlohmann::json document = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (document.is_discarded() || !document.is_object()) return false;
  for (auto& [key, value] : document.items()) {
    // Only accepted entries count towards the limit. Reaching it stops the whole loop, so later
    // keys are not marked unusable either.
    if (values.size() >= MAX_PREFERENCE_KEYS) {
      problems.push_back("more than " + std::to_string(MAX_PREFERENCE_KEYS) + " keys; the rest are ignored");
      break;
    }
    // The problem gives only the length, which keeps an oversized key out of the log.
    if (key.size() > MAX_PREFERENCE_KEY_BYTES) {
      problems.push_back("a key of " + std::to_string(key.size()) + " bytes is ignored");
      continue;
    }
    if (value.is_number_integer()) {
      // Read as 64 bits first: get<int> would quietly cut a larger number.
      const int64_t number = value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(INT64_MAX)
                                 ? INT64_MAX
                                 : value.get<int64_t>();
      if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        unusable(key, "holds a number out of range");
        continue;
      }
      values[key] = static_cast<int>(number);
    } else if (value.is_string()) {
      // Taken by reference, so an oversized string is measured without being copied.
      const std::string& text = value.get_ref<const std::string&>();
      if (text.size() > MAX_PREFERENCE_STRING_BYTES) {
        unusable(key, "holds a string of " + std::to_string(text.size()) + " bytes");
        continue;
      }
      values[key] = text;
    } else {
      unusable(key, "holds a " + std::string(value.type_name()) + ", not a number or a string");
    }
  }
  return true;
}

// The old contents go first, so a failed read leaves an empty store and getters return their
// fallbacks. The path stays set in that case, which gives a later Flush its target.
void PreferenceStore::Open(std::string path) {
  path_ = std::move(path);
  values_.clear();
  unusableKeys_.clear();
  std::string bytes;
  FileReadResult read = ReadBoundedFile(path_, MAX_PREFERENCES_FILE_BYTES, bytes);
  // Having no file yet is normal and gives no warning.
  if (read.status == FileReadStatus::MISSING) return;
  if (!read.Ok()) {
    Log::Warning("Preferences cannot be read (" + read.problem + "); using defaults");
    return;
  }
  std::vector<std::string> problems;
  if (!ParsePreferences(bytes, values_, problems, &unusableKeys_)) {
    values_.clear();
    unusableKeys_.clear();
    Log::Warning("Preferences file " + path_ + " is damaged; using defaults");
    return;
  }
  for (const std::string& problem : problems)
    Log::Warning("Preferences file " + path_ + ": " + problem);
}

bool PreferenceStore::HasKey(const std::string& key) const {
  return values_.count(key) != 0;
}

void PreferenceStore::SetString(const std::string& key, std::string value) {
  // The new value replaces the refused one, so the key no longer counts as unusable.
  unusableKeys_.erase(key);
  values_[key] = std::move(value);
}

void PreferenceStore::SetInt(const std::string& key, int value) {
  unusableKeys_.erase(key);
  values_[key] = value;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const std::string* text = std::get_if<std::string>(&it->second);
  // A key that holds an integer gives the fallback, not the number as text.
  return text ? *text : fallback;
}

int PreferenceStore::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const int* number = std::get_if<int>(&it->second);
  return number ? *number : fallback;
}

// Lets a caller tell a stored integer from a fallback that happens to be equal.
bool PreferenceStore::HoldsInt(const std::string& key) const {
  auto it = values_.find(key);
  return it != values_.end() && std::holds_alternative<int>(it->second);
}

bool PreferenceStore::HoldsString(const std::string& key) const {
  auto it = values_.find(key);
  return it != values_.end() && std::holds_alternative<std::string>(it->second);
}

void PreferenceStore::DeleteKey(const std::string& key) {
  unusableKeys_.erase(key);
  values_.erase(key);
}

void PreferenceStore::DeleteAll() {
  unusableKeys_.clear();
  values_.clear();
}

bool PreferenceStore::Flush() {
  // Counts attempts, including those that fail or have no path.
  ++flushCount_;
  if (path_.empty()) return false;
  // Explicitly an object: a default JSON value is null, and an empty store saved that way would be
  // reported as damaged by the next Open.
  nlohmann::json document = nlohmann::json::object();
  for (const auto& [key, value] : values_) {
    if (const int* number = std::get_if<int>(&value)) {
      document[key] = *number;
    } else {
      document[key] = std::get<std::string>(value);
    }
  }
  std::string error;
  std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  // A bare file name has no parent folder, so there is nothing to create.
  if (!folder.empty() && !Files::CreateDirectories(folder.string(), &error)) {
    Log::Error("Preferences cannot be saved: folder " + folder.string() + ": " + error);
    return false;
  }
  // If this fails before the rename, the previous file is intact, and the values stay in memory
  // for another attempt.
  if (!Files::WriteAtomic(path_, document.dump(2) + "\n", &error)) {
    Log::Error("Preferences cannot be saved to " + path_ + ": " + error);
    return false;
  }
  return true;
}

}  // namespace sky
