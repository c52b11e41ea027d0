/*
 * Registers the data fields of vibration patterns and resolves a pattern by name, trying the
 * authored map before a built-in table.
 */
#include "Framework/Core/VibrationConfig.h"

#include "engine/data/Registry.h"

namespace sky {

SKY_STRUCT(VibrationConfig::Pattern) {
  fields.Add("timings", &Pattern::timings).Add("amplitudes", &Pattern::amplitudes);
}

SKY_STRUCT(VibrationConfig) {
  fields.Add("patterns", &VibrationConfig::patterns);
}

const std::map<std::string, VibrationConfig::Pattern>& VibrationConfig::BuiltIn() {
  static const std::map<std::string, Pattern> builtIn = {
      {"Selection", {{30}, {25}}},
      {"Light", {{30}, {63}}},
      {"Medium", {{30}, {127}}},
      {"Heavy", {{30}, {255}}},
      // Five strong 40 ms pulses.
      {"Win", {{0, 40, 410, 40, 635, 40, 110, 40, 110, 40}, {0, 255, 0, 255, 0, 255, 0, 255, 0, 255}}},
  };
  return builtIn;
}

// An authored entry replaces the built-in one whole; timings and amplitudes are not merged. The
// pointer refers into one of the two maps, so a result from patterns lasts only as long as that
// entry.
const VibrationConfig::Pattern* VibrationConfig::Find(const std::string& name) const {
  if (auto it = patterns.find(name); it != patterns.end()) return &it->second;
  if (auto it = BuiltIn().find(name); it != BuiltIn().end()) return &it->second;
  return nullptr;
}

}  // namespace sky
