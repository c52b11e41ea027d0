#pragma once
// The log: three levels, an optional context object (named in the line), and sinks. Tests attach a
// CaptureLogSink and read what was written; the app writes to stderr.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class Object;

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

[[nodiscard]] std::string_view LogLevelName(LogLevel level);
// Parses "info", "warning"/"warn", "error" (any case). Returns false for anything else.
[[nodiscard]] bool ParseLogLevel(std::string_view text, LogLevel& level);

struct LogRecord {
  LogLevel level = LogLevel::Info;
  std::string message;
  std::string context;  // path of the context object, empty without one
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogRecord& record) = 0;
};

// Writes "[warning] message (context)" lines to stderr.
class StderrLogSink final : public LogSink {
 public:
  void Write(const LogRecord& record) override;
};

// Keeps every record for tests. Thread-safe, as writers may log from worker threads.
class CaptureLogSink final : public LogSink {
 public:
  void Write(const LogRecord& record) override;
  [[nodiscard]] std::vector<LogRecord> Records() const;
  [[nodiscard]] bool Contains(LogLevel level, std::string_view text) const;  // substring match
  [[nodiscard]] bool ContainsExact(LogLevel level, std::string_view message) const;
  [[nodiscard]] int Count(LogLevel level) const;
  [[nodiscard]] std::string Dump() const;  // every record as lines, for failure messages
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogRecord> records_;
};

class Log {
 public:
  static void Info(std::string_view message, const Object* context = nullptr);
  static void Warning(std::string_view message, const Object* context = nullptr);
  static void Error(std::string_view message, const Object* context = nullptr);
  static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);

  // Records below this level are dropped before they reach any sink.
  static void SetMinimumLevel(LogLevel level);
  [[nodiscard]] static LogLevel MinimumLevel();

  // Sinks are not owned; remove a sink before it dies (ScopedLogSink does both).
  static void AddSink(LogSink* sink);
  static void RemoveSink(LogSink* sink);
};

class ScopedLogSink {
 public:
  explicit ScopedLogSink(LogSink& sink) : sink_(sink) { Log::AddSink(&sink_); }
  ~ScopedLogSink() { Log::RemoveSink(&sink_); }
  ScopedLogSink(const ScopedLogSink&) = delete;
  ScopedLogSink& operator=(const ScopedLogSink&) = delete;

 private:
  LogSink& sink_;
};

}  // namespace sky
