/*
 * Checks both ways of raising the key count event. With a count, the listener on the managers
 * object receives it. Without one, the listener is skipped and a single error names the event and
 * the object that was listening.
 */
#include <gtest/gtest.h>

#include "Framework/ChestRoom/ChestRoomEvents.h"
#include "Framework/Core/EventManager.h"
#include "tests/Framework/Core/CoreFixture.h"

namespace sky::test {

namespace {

using ChestRoomEventsTest = sky::test::CoreFixture;

TEST_F(ChestRoomEventsTest, KeyCountReachesTheCountersAndTheEventKeepsItsName) {
  int shown = -1;
  EventManager::Listen<Events::ChestRoom::KeyCountChanged>(
      managers, [&](const Events::ChestRoom::KeyCountChanged& e) { shown = e.keyCount; });
  EventManager::Raise(Events::ChestRoom::KeyCountChanged(2));
  EXPECT_EQ(shown, 2);

  // Raised without data: shown must keep the 2 from the first raise, so a listener called with a
  // default count would be noticed.
  EventManager::Raise<Events::ChestRoom::KeyCountChanged>();
  EXPECT_EQ(shown, 2) << "a listener for the count is not called without one";
  EXPECT_EQ(
      Count(sky::LogLevel::Error,
            "Event Events.ChestRoom.KeyCountChanged has no additional data but Managers (GameObject) is "
            "listening for it"),
      1)
      << log.Dump();
}

}  // namespace

}  // namespace sky::test
