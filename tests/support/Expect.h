#pragma once
// Expectations every test folder shares: a vector within a tolerance of another, and how often a message
// was logged.
#include <gtest/gtest.h>

#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Vector.h"

namespace sky::test {

// Each component of `actual` within `tolerance` of `expected`; `what` names the case in a failure.
inline void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f,
                       std::string_view what = {}) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// How many records of `level` carry exactly the message `exact`.
[[nodiscard]] inline int CountLog(const CaptureLogSink& log, LogLevel level, std::string_view exact) {
  int count = 0;
  for (const LogRecord& record : log.Records())
    if (record.level == level && record.message == exact) ++count;
  return count;
}

}  // namespace sky::test
