// Gem income reports: one resource event per income with the source's own identifier, nothing for a source
// outside the list.
#include <gtest/gtest.h>

#include <string>

#include "Framework/Core/Analytics.h"
#include "engine/data/Json.h"
#include "engine/services/AnalyticsClient.h"
#include "tests/support/TestApp.h"

namespace sky::test {

namespace {

using Source = sky::Analytics::GemSource;

TEST(AnalyticsGemsTest, EachGemSourceIsReportedWithItsIdentifierAndAnUnknownOneNotAtAll) {
  sky::test::TemporaryFolder folder;
  sky::AnalyticsClient& client = sky::AnalyticsClient::Shared();
  // The client is shared by the whole process, so events left by an earlier test are dropped
  // before it is pointed at this test's own folder.
  client.Reset();
  client.Initialize(folder.path().string());
  const struct {
    Source source;
    const char* id;
  } cases[] = {{Source::IAP, "IAP"},
               {Source::LEVEL_REWARD, "LevelReward"},
               {Source::CHALLENGE_REWARD, "ChallengeReward"},
               {Source::BONUS, "Bonus"},
               {Source::BONUS_AD, "BonusAd"},
               {Source::AD, "Ad"},
               {Source::CHEST, "Chest"},
               {Source::SOCIAL, "Social"},
               {Source::ROULETTE, "Roulette"}};
  for (const auto& c : cases) {
    sky::Analytics::OnEarnGems(30, c.source);
    // The newest line is last, so back() is the event just reported. The amount is the same for
    // each source, which leaves itemId as the field that tells them apart.
    const sky::Json event = sky::Json::parse(client.RecentLines().back());
    EXPECT_EQ(event["kind"], "resource");
    EXPECT_EQ(event["flow"], "Source");
    EXPECT_EQ(event["currency"], "Gem");
    EXPECT_EQ(event["amount"], 30);
    EXPECT_EQ(event["itemType"], "Default");
    EXPECT_EQ(event["itemId"], c.id);
  }
  // An unlisted source must add no line at all, so the count is compared rather than the last
  // line's content.
  const size_t before = client.RecentLines().size();
  sky::Analytics::OnEarnGems(30, static_cast<Source>(9));
  EXPECT_EQ(client.RecentLines().size(), before);
  // Runs before the temporary folder goes out of scope, so the shared client is reset while its
  // folder still exists.
  client.Reset();
}

}  // namespace

}  // namespace sky::test
