#pragma once
// How the level sequence is laid out: how many templates of each kind exist, which common templates are
// played only once, and how many common wins come between two bonus levels. Authored in
// "Configs/ProgressionConfig"; reached through the single `Progression` component.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/ResourceRef.h"

namespace sky {
template <class T>
class FieldTable;

struct ProgressionConfig {
  // Editor aids; the running game does not read them.
  int overrideLevel = -1;
  int overrideBonusLevel = -1;
  // Common templates are numbered 1..commonLevelCount, bonus templates 1..bonusLevelCount.
  int commonLevelCount = 0;
  int bonusLevelCount = 0;  // 0 turns bonus levels off
  // Common template numbers (1-based) played only in the first pass through the templates.
  std::vector<int> uniqueLevels;
  // Inclusive bounds of the number of common wins between two bonus levels.
  int minLevelsPerBonus = 0;
  int maxLevelsPerBonus = 0;
  // Read by the offers.
  int rateOfferLevel = 4;

  static void Describe(sky::FieldTable<ProgressionConfig>& fields);
  friend bool operator==(const ProgressionConfig&, const ProgressionConfig&) = default;
};

// The configuration with every number brought within the limits of ProgressionLimits.h; each value that had
// to change is described in `clamped`, for the log.
[[nodiscard]] ProgressionConfig CheckedProgressionConfig(const ProgressionConfig& authored,
                                                         std::vector<std::string>& clamped);

class Progression : public sky::Component {
 public:
  static sky::Ref<Progression> instance;

  // Authored: "config": "Configs/ProgressionConfig".
  sky::AssetRef<ProgressionConfig> config;

  void Awake() override;

  // The configuration of the current instance, checked against the limits, or the defaults (no templates)
  // when there is none.
  [[nodiscard]] static const ProgressionConfig& Config();

  static void Describe(sky::FieldTable<Progression>& fields);

 private:
  // The checked copy and the authored values it was made from; remade when they change.
  ProgressionConfig checked_;
  ProgressionConfig checkedFrom_;
  bool checkedOnce_ = false;
};

}  // namespace sky
