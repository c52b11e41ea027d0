// The path follower on its own: speed along the curve, facing, the end notification, no path.
#include <gtest/gtest.h>

#include "engine/tween/SplineFollower.h"
#include "tests/game/Props/PropScene.h"

namespace sky::test {

namespace props_test {
namespace {

TEST_F(PropScene, FollowerWalksItsPathAtItsSpeedInItsParentsSpaceAndSaysWhenItEnds) {
  sky::GameObject* holder = sky::GameObject::Create("Holder");
  holder->transform().SetPosition({10, 2, 0});
  sky::GameObject* object = sky::GameObject::Create("Follower", &holder->transform());
  auto* follower = object->AddComponent<sky::SplineFollower>();
  // Points are local to the holder at (10, 2, 0), so along this straight path world z equals the
  // distance travelled while x stays 10.
  follower->points = {{0, 0, 0}, {0, 0, 5}, {0, 0, 10}};
  follower->speed = 5;
  int ends = 0;
  follower->onEnd = [&ends] { ++ends; };
  ASSERT_TRUE(follower->StartFollowing());
  EXPECT_NEAR(follower->length(), 10, 1e-3f);

  Seconds(1);
  // One second at speed 5 covers 5 of the 10 units; the tolerance allows two steps' travel.
  EXPECT_NEAR(object->transform().position().z, 5, 5 * 2 * STEP);
  EXPECT_NEAR(object->transform().position().x, 10, 1e-4f);
  EXPECT_NEAR(sky::Vector3::Distance(object->transform().forward(), {0, 0, 1}), 0, 1e-3f);
  EXPECT_EQ(ends, 0);

  // Brings the total to 2.2 s, past the 2 s the path takes, so the end has been reached.
  Seconds(1.2f);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(follower->isFollowing());
  EXPECT_NEAR(sky::Vector3::Distance(object->transform().position(), {10, 2, 10}), 0, 1e-4f);
  // Further frames after the end must not call onEnd again.
  Seconds(0.5f);
  EXPECT_EQ(ends, 1);
}

TEST_F(PropScene, FollowerStopsWithoutNoticeAndRefusesAPathOfOnePoint) {
  sky::GameObject* object = sky::GameObject::Create("Follower");
  auto* follower = object->AddComponent<sky::SplineFollower>();
  int ends = 0;
  follower->onEnd = [&ends] { ++ends; };
  // Speed keeps its default here. The path is about 5 long, so a default of 12.5 or more would
  // finish it within the 0.4 s below and fail the test.
  follower->points = {{0, 0, 0}, {3, 0, 4}};
  ASSERT_TRUE(follower->StartFollowing());
  Seconds(0.4f);
  follower->StopFollowing();
  const sky::Vector3 stopped = object->transform().position();
  Seconds(2);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(object->transform().position(), stopped);

  follower->points = {{1, 1, 1}};
  EXPECT_FALSE(follower->StartFollowing());
  EXPECT_FALSE(follower->isFollowing());
  // Counts the whole test's warnings, so the earlier valid start and stop must log none.
  EXPECT_EQ(log.Count(sky::LogLevel::Warning), 1) << log.Dump();
}

}  // namespace
}  // namespace props_test

}  // namespace sky::test
