/*
 * Checks two rules of the process-wide screen state: a safe area covering the whole screen grows
 * with a resize while a cut-down one keeps its rectangle, and a refresh rate of 0 reads as 60.
 */
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"

namespace sky::test {
namespace {

TEST(ScreenTest, ResizingKeepsAFullSafeAreaFullAndUnknownRefreshMeansSixty) {
  ScreenState saved = Screen::State();
  Screen::SetSize(576, 1280);
  Screen::SetSafeArea({0, 0, 576, 1280});
  Screen::SetSize(720, 1600);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 720, 1600}));
  Screen::SetSafeArea({0, 0, 720, 1500});
  Screen::SetSize(576, 1280);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 720, 1500})) << "a notch stays as set";
  Screen::SetRefreshRate(0);
  EXPECT_EQ(Screen::refreshRate(), 60);
  Screen::State() = saved;
}

}  // namespace
}  // namespace sky::test
