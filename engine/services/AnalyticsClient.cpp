/*
 * Each Add method starts from Envelope, adds its own fields and passes the finished line to Emit,
 * which either queues it or records and appends it. Initialize sets the path and the flag, then
 * sends the queued lines through the same Emit. Time and dimensions are fixed when an event is
 * raised, so a queued line keeps the values it had then.
 */
#include "engine/services/AnalyticsClient.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/Files.h"
#include "engine/services/WallClock.h"

namespace sky {
namespace {

// These names go into the file. The switch has no default, so a compiler can warn about a new
// enumerator; the last return covers values outside the enum.
const char* StatusName(ProgressionStatus s) {
  switch (s) {
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
  }
  return "Start";
}

const char* SeverityName(ErrorSeverity s) {
  switch (s) {
    case ErrorSeverity::Debug:
      return "debug";
    case ErrorSeverity::Info:
      return "info";
    case ErrorSeverity::Warning:
      return "warning";
    case ErrorSeverity::Error:
      return "error";
    case ErrorSeverity::Critical:
      return "critical";
  }
  return "error";
}

}  // namespace

AnalyticsClient& AnalyticsClient::Shared() {
  static AnalyticsClient client;
  return client;
}

// A folder that cannot be created is logged but does not stop the start: events still reach
// recent_, and each failed append gives a warning.
void AnalyticsClient::Initialize(const std::string& dataFolder) {
  std::string folder = dataFolder + "/Analytics";
  std::string error;
  if (!Files::CreateDirectories(folder, &error)) {
    Log::Error("Analytics folder " + folder + " cannot be created: " + error);
  }
  path_ = folder + "/events.jsonl";
  // Must be set before the loop, or Emit would queue the lines again.
  initialized_ = true;
  std::vector<std::string> waiting;
  // The lines move to a local list, so the loop does not walk the vector that Emit can append to.
  waiting.swap(pending_);
  for (std::string& line : waiting)
    Emit(std::move(line));
}

// Clears memory only; lines already in the file stay there.
void AnalyticsClient::Reset() {
  initialized_ = false;
  path_.clear();
  pending_.clear();
  recent_.clear();
  for (std::string& d : dimensions_)
    d.clear();
}

void AnalyticsClient::Emit(std::string line) {
  if (!initialized_) {
    pending_.push_back(std::move(line));
    return;
  }
  // Kept before the write, so a line shows up in RecentLines even when the append fails. The 257th
  // line pushes out the oldest.
  recent_.push_back(line);
  if (recent_.size() > RECENT_CAPACITY) recent_.pop_front();
  std::string error;
  if (!Files::Append(path_, line + "\n", &error)) {
    // Logged once per failure kind would be nicer; analytics must never disturb play, so warn and go on.
    Log::Warning("Analytics event not written: " + error);
  }
}

namespace {
// An unset dimension is left out instead of written as an empty string. Array index 0 becomes
// "customDimension01".
nlohmann::json Envelope(const char* kind, const std::string dimensions[3]) {
  nlohmann::json j;
  j["kind"] = kind;
  j["ticksUtc"] = WallClock::NowUtcTicks();
  for (int i = 0; i < 3; ++i)
    if (!dimensions[i].empty()) j["customDimension0" + std::to_string(i + 1)] = dimensions[i];
  return j;
}
}  // namespace

void AnalyticsClient::AddDesignEvent(const std::string& eventId, double value) {
  nlohmann::json j = Envelope("design", dimensions_);
  j["eventId"] = eventId;
  j["value"] = value;
  // dump() without an indent gives a single line and escapes line breaks inside strings, so one
  // event stays one line.
  Emit(j.dump());
}

void AnalyticsClient::AddProgressionEvent(ProgressionStatus status, const std::string& progression) {
  nlohmann::json j = Envelope("progression", dimensions_);
  j["status"] = StatusName(status);
  j["progression"] = progression;
  Emit(j.dump());
}

void AnalyticsClient::AddResourceEvent(ResourceFlow flow, const std::string& currency, double amount,
                                       const std::string& itemType, const std::string& itemId) {
  nlohmann::json j = Envelope("resource", dimensions_);
  j["flow"] = flow == ResourceFlow::Source ? "Source" : "Sink";
  j["currency"] = currency;
  j["amount"] = amount;
  j["itemType"] = itemType;
  j["itemId"] = itemId;
  Emit(j.dump());
}

void AnalyticsClient::AddErrorEvent(ErrorSeverity severity, const std::string& message) {
  nlohmann::json j = Envelope("error", dimensions_);
  j["severity"] = SeverityName(severity);
  j["message"] = message;
  Emit(j.dump());
}

void AnalyticsClient::SetCustomDimension(int index, const std::string& value) {
  if (index < 1 || index > 3) {
    Log::Warning("Analytics has custom dimensions 1 to 3, not " + std::to_string(index));
    return;
  }
  // Callers count from 1, the array from 0. An empty value takes the dimension out of later
  // events.
  dimensions_[index - 1] = value;
}

std::string AnalyticsClient::CustomDimension(int index) const {
  return index >= 1 && index <= 3 ? dimensions_[index - 1] : std::string();
}

}  // namespace sky
