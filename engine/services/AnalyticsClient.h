#pragma once
// The analytics service client: design, progression, resource and error events and three custom dimensions,
// each written as one JSON line to "<data>/Analytics/events.jsonl". Events raised before Initialize wait in
// memory and are written then. The last events are also kept in memory for the developer console and tests.
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/BoundedFile.h"

namespace sky {

enum class ProgressionStatus { Start, Complete, Fail };
enum class ResourceFlow { Source, Sink };
enum class ErrorSeverity { Debug, Info, Warning, Error, Critical };

class AnalyticsClient {
 public:
  static constexpr size_t RECENT_CAPACITY = 256;
  static constexpr const char* FILE_NAME = "events.jsonl";
  // The file rotates when a line would take it past this; the previous file is kept as "events.jsonl.1".
  static constexpr size_t DEFAULT_FILE_CAP = MAX_ANALYTICS_FILE_BYTES;

  [[nodiscard]] static AnalyticsClient& Shared();

  // Starts writing to `<dataFolder>/Analytics/events.jsonl`.
  void Initialize(const std::string& dataFolder);
  [[nodiscard]] bool IsInitialized() const { return initialized_; }
  // Back to the state of a fresh run (tests).
  void Reset();
  // Tests only: a small cap shows rotation without megabytes of events.
  void SetFileCap(size_t bytes) { fileCap_ = bytes; }

  void AddDesignEvent(const std::string& eventId, double value);
  void AddProgressionEvent(ProgressionStatus status, const std::string& progression);
  void AddResourceEvent(ResourceFlow flow, const std::string& currency, double amount,
                        const std::string& itemType, const std::string& itemId);
  void AddErrorEvent(ErrorSeverity severity, const std::string& message);
  // index 1..3; other indices are ignored with a warning.
  void SetCustomDimension(int index, const std::string& value);
  [[nodiscard]] std::string CustomDimension(int index) const;

  // The newest events, oldest first, as their JSON lines.
  [[nodiscard]] const std::deque<std::string>& RecentLines() const { return recent_; }
  [[nodiscard]] const std::string& FilePath() const { return path_; }

 private:
  void Emit(std::string line);
  void Write(const std::string& line);
  void Rotate();

  bool initialized_ = false;
  std::string path_;
  std::vector<std::string> pending_;
  std::deque<std::string> recent_;
  std::string dimensions_[3];
  size_t fileCap_ = DEFAULT_FILE_CAP;
  bool writable_ = false;  // false when the file is not a regular file: events stay in memory only
};

}  // namespace sky
