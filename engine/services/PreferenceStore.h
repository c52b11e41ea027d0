#pragma once
// The player's key-value preference store: string and integer values by key, kept in memory and written to
// one JSON file (atomically) on Flush. A damaged file is logged and read as empty, so settings fall back to
// their defaults instead of stopping the game.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sky {

using PreferenceValue = std::variant<int, std::string>;
using PreferenceValues = std::map<std::string, PreferenceValue>;

// Limits of what a preferences file may hold; the game keeps five short values.
inline constexpr size_t MAX_PREFERENCE_KEYS = 256;
inline constexpr size_t MAX_PREFERENCE_KEY_BYTES = 128;
inline constexpr size_t MAX_PREFERENCE_STRING_BYTES = 4096;

// The bytes of a preferences file to values: a JSON object of integers (within int) and strings. Anything
// else (other kinds, numbers out of range, keys or strings over the limits) is left out and described in
// `problems` (and its key in `unusableKeys`, when given); false when the bytes are not such an object at all.
[[nodiscard]] bool ParsePreferences(std::string_view bytes, PreferenceValues& values,
                                    std::vector<std::string>& problems,
                                    std::set<std::string>* unusableKeys = nullptr);

class PreferenceStore {
 public:
  // The store every component uses; point it at a file before the game starts.
  [[nodiscard]] static PreferenceStore& Shared();

  // Loads the file (missing is fine: an empty store). Unflushed values are dropped.
  void Open(std::string path);
  [[nodiscard]] const std::string& Path() const { return path_; }

  [[nodiscard]] bool HasKey(const std::string& key) const;
  void SetString(const std::string& key, std::string value);
  void SetInt(const std::string& key, int value);
  // A missing key, or one holding the other kind, gives the fallback.
  [[nodiscard]] std::string GetString(const std::string& key, const std::string& fallback = {}) const;
  [[nodiscard]] int GetInt(const std::string& key, int fallback = 0) const;
  [[nodiscard]] bool HoldsInt(const std::string& key) const;
  [[nodiscard]] bool HoldsString(const std::string& key) const;
  // The file had the key with a value the store cannot hold (a bool, a fraction, null, ...): not a missing
  // key, so the caller may fall back to its default instead of reading "missing".
  [[nodiscard]] bool HadUnusableValue(const std::string& key) const { return unusableKeys_.count(key) != 0; }
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Writes the file; false (and logged) when it cannot.
  bool Flush();
  [[nodiscard]] int FlushCount() const { return flushCount_; }

 private:
  std::string path_;
  PreferenceValues values_;
  std::set<std::string> unusableKeys_;
  int flushCount_ = 0;
};

}  // namespace sky
