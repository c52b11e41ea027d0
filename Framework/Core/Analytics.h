#pragma once
// The analytics facade: every report of the game goes through these calls, which turn them into the client's
// event kinds. This part holds the design events; progression, resource and error events join it with the
// analytics module.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace sky {
template <class T>
class FieldTable;

class Analytics : public sky::Component {
 public:
  // Where gems come from; each is reported with its own item identifier.
  enum class GemSource {
    IAP = 0,
    LEVEL_REWARD = 1,
    CHALLENGE_REWARD = 2,
    BONUS = 3,
    BONUS_AD = 4,
    AD = 5,
    CHEST = 6,
    SOCIAL = 7,
    ROULETTE = 8
  };

  // Queues the client's start-up as the first loading step.
  void Awake() override;
  static void Init();

  static void Describe(sky::FieldTable<Analytics>& fields);
  // A design event whose path is the parts joined by ":".
  static void SendCustomEvent(const std::string& part1, float value);
  static void SendCustomEvent(const std::string& part1, const std::string& part2, float value);
  static void SendCustomEvent(const std::string& part1, const std::string& part2, const std::string& part3,
                              float value);
  static void SendCustomEvent(const std::string& part1, const std::string& part2, const std::string& part3,
                              const std::string& part4, float value);

  static void OnPreferenceChange(const std::string& preference, bool on);
  static void OnPreferenceChange(const std::string& preference, const std::string& value);
  static void OnShare();
  static void OnInstagram();
  // A resource event of gem income; a source outside the list sends nothing.
  static void OnEarnGems(int amount, GemSource source);
  // The item identifier reported for `source` ("LevelReward"); empty outside the list.
  [[nodiscard]] static std::string GemSourceId(GemSource source);
  static void OnButtonPressed(const std::string& name);
  static void AddScreenTime(const std::string& name, float seconds);
};

// Session events: thin wrappers that build design-event paths.
class SessionAnalytics {
 public:
  static void OnSessionTime(int hour);
  static void OnSessionStart(int sessionNum);
  static void OnSessionLevel(int sessionNum);
};

}  // namespace sky
