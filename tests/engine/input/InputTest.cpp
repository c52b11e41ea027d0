/*
 * Checks how queued touches, mouse buttons and keys become the per-frame state that the static
 * Input calls return. A test queues events through script or input, and engine.Step() then turns
 * them into one frame's state. What a test reads therefore belongs to the latest step, and events
 * queued after it wait for the next one.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace sky::test {
namespace {

class InputTest : public ::testing::Test {
 protected:
  InputTest() : input(*engine.AddModule<InputModule>()), script(input) {}
  // Declaration order matters here: members are built from top to bottom, input refers to a module
  // added to engine, and script is built on input.
  Engine engine;
  InputModule& input;
  ScriptedInput script;
};

TEST_F(InputTest, TouchGoesThroughBeganMovedStationaryEndedAndIsGoneAfter) {
  script.TouchDown({10, 20});
  engine.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  script.TouchMove({15, 25});
  engine.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{5, 5}));
  engine.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{0, 0}));
  script.TouchUp({15, 25});
  engine.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).startPosition, (Vector2{10, 20}));
  engine.Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, DownAndUpInOneFrameStillShowsABeganFrame) {
  script.TouchDown({1, 1});
  // Both events wait for the same step, but a touch shows one phase per frame, so Ended is held
  // back to the second step instead of hiding Began.
  script.TouchUp({1, 1});
  engine.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  engine.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, LeftMouseButtonIsTouchZeroAndOtherFingersKeepTheirIds) {
  input.PushMouseButton(0, true, {100, 200});
  script.TouchDown({300, 400}, 7);
  engine.Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 7);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), (Vector2{100, 200}));
  engine.Step();
  // The button is still held, so the down edge ends after one frame while the held state stays
  // true.
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(InputTest, KeyDownIsTrueForExactlyOneFrameEvenWhenReleasedInTheSameFrame) {
  script.KeyDown(Key::Escape);
  script.KeyUp(Key::Escape);
  engine.Step();
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
  EXPECT_TRUE(Input::GetKey(Key::Escape));
  engine.Step();
  EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
  EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
  EXPECT_FALSE(Input::GetKey(Key::Escape));
  engine.Step();
  EXPECT_FALSE(Input::GetKeyUp(Key::Escape));
}

}  // namespace
}  // namespace sky::test
