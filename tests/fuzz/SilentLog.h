#pragma once
// The fuzz targets drop the log: errors are the expected outcome of most inputs, and writing them would
// cost more than the parsing under test.
#include "engine/core/Log.h"

namespace sky::fuzz {

class NullSink final : public LogSink {
 public:
  void Write(const LogRecord&) override {}
};

inline void SilenceLog() {
  static NullSink sink;
  Log::AddSink(&sink);
}

}  // namespace sky::fuzz
