/*
 * Turns game events into single JSON lines and appends them to a log file of limited size. The Add
 * methods build on a shared envelope and hand the dumped text to Emit, which queues it until
 * Initialize has run. After that, Emit records the line in memory and passes it to Write if the
 * file is usable. Write moves a full file aside through Rotate before it appends. Failures to
 * write are logged and not returned, so callers cannot tell whether an event reached the disk.
 */
#include "engine/services/AnalyticsClient.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/Files.h"
#include "engine/services/WallClock.h"

namespace sky {
namespace {

const char* StatusName(ProgressionStatus s) {
  switch (s) {
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
  }
  // Reached only when the value matches no enumerator, for example after a cast from an integer.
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

void AnalyticsClient::Initialize(const std::string& dataFolder) {
  std::string folder = dataFolder + "/Analytics";
  std::string error;
  // A failure here is logged but does not stop the setup, so events still reach the in-memory
  // record.
  if (!Files::CreateDirectories(folder, &error)) {
    Log::Error("Analytics folder " + folder + " cannot be created: " + error);
  }
  path_ = folder + "/" + FILE_NAME;
  // Must be set before the queue is drained below, or Emit would put each line straight back into
  // pending_.
  initialized_ = true;
  writable_ = true;
  struct stat info {};
  // lstat: a FIFO, device or folder in the file's place is refused, never opened (that could block).
  if (::lstat(path_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    Log::Warning("Analytics file " + path_ + " is not a regular file; events are kept in memory only");
    writable_ = false;
  } else if (!Files::CutTornLastLine(path_, fileCap_, &error)) {
    Log::Warning("Analytics file " + path_ + " starts afresh: " + error);
    // An oversized or unreadable log is renamed to ".1" where possible, so its content is kept
    // while new lines start an empty file.
    Rotate();
  }
  std::vector<std::string> waiting;
  // Swapping leaves pending_ empty, so a second Initialize cannot emit the same lines again.
  waiting.swap(pending_);
  for (std::string& line : waiting)
    Emit(std::move(line));
}

void AnalyticsClient::Reset() {
  initialized_ = false;
  writable_ = false;
  fileCap_ = DEFAULT_FILE_CAP;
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
  // Recorded before the file is tried, so a line that is too long or fails to write still shows in
  // RecentLines. The 257th line pushes out the oldest.
  recent_.push_back(line);
  if (recent_.size() > RECENT_CAPACITY) recent_.pop_front();
  if (writable_) Write(line);
}

void AnalyticsClient::Write(const std::string& line) {
  const std::string whole = line + "\n";
  // Such a line would not fit even an empty file, and rotating for it would replace the previous
  // log for nothing. The newline counts: with a cap of 100, a line of 99 bytes just fits.
  if (whole.size() > fileCap_) {
    Log::Warning("Analytics event of " + std::to_string(whole.size()) +
                 " bytes not written: over the file cap");
    return;
  }
  // The size is read from disk for each line, and a missing file counts as 0. With a cap of 100
  // and 80 bytes present, 20 more are appended but 21 rotate first.
  if (Files::Size(path_).value_or(0) + static_cast<int64_t>(whole.size()) > static_cast<int64_t>(fileCap_))
    Rotate();
  std::string error;
  // A failed append is cut back to the whole lines before it, so nothing is glued onto a torn line.
  if (!Files::AppendLines(path_, whole, &error)) {
    // Analytics must never disturb play: warn and go on.
    Log::Warning("Analytics event not written: " + error);
  }
}

void AnalyticsClient::Rotate() {
  std::error_code ec;
  // The rename replaces an older ".1", so one previous log is kept at most.
  std::filesystem::rename(path_, path_ + ".1", ec);
  // A missing file leaves nothing to move and is not a problem.
  if (ec && ec != std::errc::no_such_file_or_directory) {
    Log::Warning("Analytics file " + path_ + " cannot rotate (" + ec.message() + "); it starts afresh");
    std::filesystem::remove(path_, ec);
  }
}

namespace {
// Expects exactly three dimensions. Empty ones are left out of the JSON, and slot 0 becomes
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
  // Affects later events only, since lines already queued or recorded are finished text. An empty
  // value removes the dimension from later events.
  dimensions_[index - 1] = value;
}

std::string AnalyticsClient::CustomDimension(int index) const {
  return index >= 1 && index <= 3 ? dimensions_[index - 1] : std::string();
}

}  // namespace sky
