#pragma once
// The named vibrations: a pattern of alternating off/on times in milliseconds with an amplitude (0..255)
// for each; a single entry is a one-shot.
#include <map>
#include <string>
#include <vector>

namespace sky {
template <class T>
class FieldTable;

struct VibrationConfig {
  struct Pattern {
    std::vector<int> timings;
    std::vector<int> amplitudes;
    static void Describe(sky::FieldTable<Pattern>& fields);
  };

  // By operation name ("Selection", "Light", "Medium", "Heavy", "Win"); the built-in effects fill in what
  // the asset leaves out.
  std::map<std::string, Pattern> patterns;

  // The authored pattern `name`, else the built-in one; null for a name neither knows.
  [[nodiscard]] const Pattern* Find(const std::string& name) const;
  [[nodiscard]] static const std::map<std::string, Pattern>& BuiltIn();

  static void Describe(sky::FieldTable<VibrationConfig>& fields);
};

}  // namespace sky
