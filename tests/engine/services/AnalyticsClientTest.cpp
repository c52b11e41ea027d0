#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/services/AnalyticsClient.h"
#include "engine/core/BoundedFile.h"
#include "engine/services/Files.h"
#include "tests/support/TestApp.h"

namespace sky::test {
namespace {

TEST(AnalyticsClientTest, EventsBeforeInitialisationAreWrittenOnceItHappensAsJsonLines) {
  TemporaryFolder folder;
  AnalyticsClient client;
  client.AddDesignEvent("Session:Start:01", 1);
  client.SetCustomDimension(2, "B");
  client.AddProgressionEvent(ProgressionStatus::Complete, "Level_0007");
  client.AddResourceEvent(ResourceFlow::Source, "Gem", 25, "Default", "LevelReward");
  client.AddErrorEvent(ErrorSeverity::Error, "download failed");
  client.Initialize(folder.path().string());

  auto bytes = Files::ReadAll((folder.path() / "Analytics" / "events.jsonl").string(), sky::MAX_ANALYTICS_FILE_BYTES);
  ASSERT_TRUE(bytes);
  std::string text(bytes->begin(), bytes->end());
  std::vector<nlohmann::json> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(nlohmann::json::parse(text.substr(start, end - start)));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["kind"], "design");
  EXPECT_EQ(lines[0]["eventId"], "Session:Start:01");
  EXPECT_EQ(lines[0]["value"], 1.0);
  EXPECT_EQ(lines[1]["status"], "Complete");
  EXPECT_EQ(lines[1]["customDimension02"], "B");
  EXPECT_EQ(lines[2]["itemId"], "LevelReward");
  EXPECT_EQ(lines[3]["severity"], "error");
  EXPECT_EQ(client.RecentLines().size(), 4u);
}

}  // namespace
}  // namespace sky::test
