/*
 * Filters messages by level, turns each one that passes into a record with its context as text,
 * and hands it to every registered sink under one mutex. With no sinks registered, stderr gets it
 * instead. The capture sink stores copies behind its own lock, so reading and writing may happen
 * on different threads.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "engine/core/Object.h"

namespace sky {
namespace {

// The mutex guards sinks only; the level is atomic so that filtering needs no lock.
struct LogState {
  std::mutex mutex;
  std::vector<LogSink*> sinks;
  std::atomic<int> minimumLevel{static_cast<int>(LogLevel::Info)};
};

LogState& State() {
  // Built on first use, so logging works even from other static initialisers.
  static LogState state;
  return state;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

bool ParseLogLevel(std::string_view text, LogLevel& level) {
  std::string lower(text);
  // Taking unsigned char matters: tolower is undefined for negative char values. "WARN" becomes
  // "warn" and gives Warning; unknown text leaves level untouched.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "info") {
    level = LogLevel::Info;
  } else if (lower == "warning" || lower == "warn") {
    level = LogLevel::Warning;
  } else if (lower == "error") {
    level = LogLevel::Error;
  } else {
    return false;
  }
  return true;
}

void StderrLogSink::Write(const LogRecord& record) {
  if (record.context.empty()) {
    // Passing data() to %s relies on LogLevelName returning null-terminated literals.
    std::fprintf(stderr, "[%s] %s\n", LogLevelName(record.level).data(), record.message.c_str());
  } else {
    std::fprintf(stderr, "[%s] %s (%s)\n", LogLevelName(record.level).data(), record.message.c_str(),
                 record.context.c_str());
  }
}

void CaptureLogSink::Write(const LogRecord& record) {
  std::lock_guard lock(mutex_);
  records_.push_back(record);
}

std::vector<LogRecord> CaptureLogSink::Records() const {
  std::lock_guard lock(mutex_);
  // Returns a copy made under the lock, so later writes don't disturb the caller's list.
  return records_;
}

bool CaptureLogSink::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(mutex_);
  return std::any_of(records_.begin(), records_.end(), [&](const LogRecord& r) {
    return r.level == level && r.message.find(text) != std::string::npos;
  });
}

bool CaptureLogSink::ContainsExact(LogLevel level, std::string_view message) const {
  std::lock_guard lock(mutex_);
  return std::any_of(records_.begin(), records_.end(),
                     [&](const LogRecord& r) { return r.level == level && r.message == message; });
}

int CaptureLogSink::Count(LogLevel level) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(
      std::count_if(records_.begin(), records_.end(), [&](const LogRecord& r) { return r.level == level; }));
}

std::string CaptureLogSink::Dump() const {
  std::lock_guard lock(mutex_);
  std::string out;
  for (const LogRecord& r : records_) {
    out += "[";
    out += LogLevelName(r.level);
    out += "] ";
    out += r.message;
    if (!r.context.empty()) out += " (" + r.context + ")";
    out += "\n";
  }
  return out;
}

void CaptureLogSink::Clear() {
  std::lock_guard lock(mutex_);
  records_.clear();
}

void Log::Info(std::string_view message, const Object* context) {
  Write(LogLevel::Info, message, context);
}
void Log::Warning(std::string_view message, const Object* context) {
  Write(LogLevel::Warning, message, context);
}
void Log::Error(std::string_view message, const Object* context) {
  Write(LogLevel::Error, message, context);
}

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
  LogState& state = State();
  // With the minimum at Warning (1), Info (0) stops here before any string is built, while Error
  // (2) passes.
  if (static_cast<int>(level) < state.minimumLevel.load()) return;
  // The context is described before the lock is taken, so DescribeForLog may itself log without
  // deadlocking.
  LogRecord record{level, std::string(message), context ? context->DescribeForLog() : std::string()};
  // Held while sinks write, so a sink's Write must not log or add or remove sinks: the mutex is
  // not recursive. In return, once RemoveSink has returned, no write to that sink is still
  // running.
  std::lock_guard lock(state.mutex);
  if (state.sinks.empty()) {
    static StderrLogSink fallback;
    fallback.Write(record);
    return;
  }
  for (LogSink* sink : state.sinks)
    sink->Write(record);
}

void Log::SetMinimumLevel(LogLevel level) {
  State().minimumLevel = static_cast<int>(level);
}
LogLevel Log::MinimumLevel() {
  return static_cast<LogLevel>(State().minimumLevel.load());
}

void Log::AddSink(LogSink* sink) {
  std::lock_guard lock(State().mutex);
  State().sinks.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
  std::lock_guard lock(State().mutex);
  auto& sinks = State().sinks;
  // Drops every entry for this sink, even if it was added twice; an unregistered sink changes
  // nothing.
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

}  // namespace sky
