#pragma once
// The engine under a hand-built test world: its log captured (so a test can count and print what was
// logged), and an engine whose virtual clock advances `frameTime` seconds per Step. A fixture derived from
// it adds the modules it needs, in frame order, and whatever its world holds.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace sky::test {

class EngineFixture : public ::testing::Test {
 protected:
  explicit EngineFixture(float frameTime) { engine.UseVirtualClock(frameTime); }

  CaptureLogSink log;
  ScopedLogSink logScope{log};
  Engine engine;
};

}  // namespace sky::test
