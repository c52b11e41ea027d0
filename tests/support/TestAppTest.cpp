/*
 * Checks that the test app boots, counts a scripted touch and cleans up its data folder.
 */
#include <gtest/gtest.h>

#include "tests/support/TestApp.h"

namespace sky::test {
namespace {

TEST(TestAppTest, BootsOnTemporaryFoldersAndDrivesTouches) {
  std::filesystem::path data;
  {
    TestApp app;
    data = app.dataDir();
    ASSERT_TRUE(app.Boot()) << app.log().Dump();
    EXPECT_TRUE(std::filesystem::is_directory(data));
    app.input().TouchDown({10, 10});
    app.StepFrames(1);
    EXPECT_EQ(Input::touchCount(), 1);
    app.StepSeconds(0.5f);
    // One step for the touch plus 0.5 s at 60 frames per second: 1 + 30.
    EXPECT_EQ(Time::frameCount(), 31);
  }
  EXPECT_FALSE(std::filesystem::exists(data)) << "the temporary data folder is removed";
}

}  // namespace
}  // namespace sky::test
