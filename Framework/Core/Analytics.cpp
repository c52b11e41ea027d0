/*
 * Turns the game's reports into calls on the shared analytics client. Most of them build a
 * colon-separated path and go out through Design, while gem income is sent as a resource event.
 * Awake only queues Init, so the client starts as a loading step and not while the scene wakes.
 * The reporting calls are static and need no component; SessionAnalytics builds its paths on top
 * of them.
 */
#include "Framework/Core/Analytics.h"

#include "engine/data/Registry.h"

#include <cstdio>

#include "Framework/Core/ResourceManager.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/Files.h"

namespace sky {

SKY_COMPONENT(Analytics, "Analytics") {}

namespace {

void Design(const std::string& path, float value) {
  sky::AnalyticsClient::Shared().AddDesignEvent(path, value);
}

// Decimal, zero-padded to at least two digits, never cut.
std::string TwoDigits(int n) {
  // 7 gives "07" and 123 stays "123". Sixteen bytes hold even the longest 32-bit int, eleven
  // characters with its sign, plus the terminator.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", n);
  return buffer;
}

}  // namespace

void Analytics::Awake() {
  ResourceManager::Queue([] { Init(); }, "Analytics", {}, true);
}

void Analytics::Init() {
  sky::AnalyticsClient& client = sky::AnalyticsClient::Shared();
  // A repeated run leaves a client that is already initialized alone.
  if (!client.IsInitialized()) client.Initialize(sky::Files::PersistentDataPath());
}

void Analytics::SendCustomEvent(const std::string& part1, float value) {
  Design(part1, value);
}

void Analytics::SendCustomEvent(const std::string& part1, const std::string& part2, float value) {
  Design(part1 + ":" + part2, value);
}

void Analytics::SendCustomEvent(const std::string& part1, const std::string& part2, const std::string& part3,
                                float value) {
  Design(part1 + ":" + part2 + ":" + part3, value);
}

void Analytics::SendCustomEvent(const std::string& part1, const std::string& part2, const std::string& part3,
                                const std::string& part4, float value) {
  Design(part1 + ":" + part2 + ":" + part3 + ":" + part4, value);
}

void Analytics::OnPreferenceChange(const std::string& preference, bool on) {
  // Turning "Music" off sends "Preferences:Music:Off" with value 1.
  Design("Preferences:" + preference + ":" + (on ? "On" : "Off"), 1);
}

// Pass a std::string as the second argument: a bare literal would pick the bool overload, because
// pointer-to-bool ranks above the conversion to std::string, and would be reported as "On".
void Analytics::OnPreferenceChange(const std::string& preference, const std::string& value) {
  Design("Preferences:" + preference + ":" + value, 1);
}

void Analytics::OnShare() {
  Design("Social:Share", 1);
}
void Analytics::OnInstagram() {
  Design("Social:Instagram", 1);
}
std::string Analytics::GemSourceId(GemSource source) {
  switch (source) {
    case GemSource::IAP:
      return "IAP";
    case GemSource::LEVEL_REWARD:
      return "LevelReward";
    case GemSource::CHALLENGE_REWARD:
      return "ChallengeReward";
    case GemSource::BONUS:
      return "Bonus";
    case GemSource::BONUS_AD:
      return "BonusAd";
    case GemSource::AD:
      return "Ad";
    case GemSource::CHEST:
      return "Chest";
    case GemSource::SOCIAL:
      return "Social";
    case GemSource::ROULETTE:
      return "Roulette";
  }
  return {};
}

void Analytics::OnEarnGems(int amount, GemSource source) {
  const std::string id = GemSourceId(source);
  if (id.empty()) return;
  sky::AnalyticsClient::Shared().AddResourceEvent(sky::ResourceFlow::Source, "Gem", amount, "Default", id);
}

void Analytics::OnButtonPressed(const std::string& name) {
  Design("GUI:Button:" + name, 1);
}
void Analytics::AddScreenTime(const std::string& name, float seconds) {
  // The value carries the duration here, where the button and preference events send a plain 1.
  Design("GUI:ScreenTime:" + name, seconds);
}

void SessionAnalytics::OnSessionTime(int hour) {
  Analytics::SendCustomEvent("Session", "Hour", TwoDigits(hour), 1);
}

void SessionAnalytics::OnSessionStart(int sessionNum) {
  // Each session number makes a path of its own, such as "Session:Start:07". The limit stops new
  // paths after 99; session 100 sends nothing.
  if (sessionNum < 100) Analytics::SendCustomEvent("Session", "Start", TwoDigits(sessionNum), 1);
}

void SessionAnalytics::OnSessionLevel(int sessionNum) {
  if (sessionNum < 100) Analytics::SendCustomEvent("Session", "Level", TwoDigits(sessionNum), 1);
}

}  // namespace sky
