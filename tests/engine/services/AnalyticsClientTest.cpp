/*
 * Runs an AnalyticsClient against a temporary folder and checks what reaches
 * Analytics/events.jsonl. The tests start Initialize from three states of that file: absent,
 * ending in a torn line, and replaced by a FIFO. Events go in through the Add calls and come out
 * in two places, as JSON lines on disk and as the in-memory list from RecentLines. One test lowers
 * the file cap so that forty small events are enough to force rotation into a second file ending
 * in .1.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/Files.h"
#include "tests/support/TestApp.h"

namespace sky::test {
namespace {

TEST(AnalyticsClientTest, EventsBeforeInitialisationAreWrittenOnceItHappensAsJsonLines) {
  TemporaryFolder folder;
  AnalyticsClient client;
  client.AddDesignEvent("Session:Start:01", 1);
  // Adds no line of its own, which is why five calls give four lines; the value shows up as
  // customDimension02 on the progression event added after it.
  client.SetCustomDimension(2, "B");
  client.AddProgressionEvent(ProgressionStatus::Complete, "Level_0007");
  client.AddResourceEvent(ResourceFlow::Source, "Gem", 25, "Default", "LevelReward");
  client.AddErrorEvent(ErrorSeverity::Error, "download failed");
  client.Initialize(folder.path().string());

  auto bytes =
      Files::ReadAll((folder.path() / "Analytics" / "events.jsonl").string(), sky::MAX_ANALYTICS_FILE_BYTES);
  ASSERT_TRUE(bytes);
  std::string text(bytes->begin(), bytes->end());
  std::vector<nlohmann::json> lines;
  size_t start = 0;
  // Takes the text between two newlines on each pass, so a tail without a newline would not be
  // counted as a line.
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

// A file that cannot be read gives the same empty string as an empty file, so callers that need
// content must check for it.
std::string ReadText(const std::filesystem::path& path) {
  auto bytes = Files::ReadAll(path.string(), MAX_ANALYTICS_FILE_BYTES);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

TEST(AnalyticsClientTest, TheFileRotatesAtItsCapAndHoldsOnlyWholeLines) {
  TemporaryFolder folder;
  const std::filesystem::path file = folder.path() / "Analytics" / AnalyticsClient::FILE_NAME;
  // WriteAtomic fails when the parent folder is missing, so the folder is made before the damaged
  // file is planted.
  std::filesystem::create_directories(file.parent_path());
  // A crash cut the last line of an earlier run: it goes, and the next event starts a line of its own.
  ASSERT_TRUE(Files::WriteAtomic(file.string(), std::string("{\"kind\":\"design\"}\n{\"kind\":\"des")));
  AnalyticsClient client;
  client.SetFileCap(1000);
  client.Initialize(folder.path().string());
  EXPECT_EQ(ReadText(file), "{\"kind\":\"design\"}\n");
  for (int i = 0; i < 40; ++i)
    client.AddDesignEvent("Session:Start:" + std::to_string(i), 1);
  const std::string current = ReadText(file);
  const std::string previous = ReadText(file.string() + ".1");
  EXPECT_LE(current.size(), 1000u);
  EXPECT_LE(previous.size(), 1000u);
  // The lower bound catches a rotation that comes too early: with lines far shorter than 500
  // bytes, a file closed only for lack of room is more than half full.
  EXPECT_GT(previous.size(), 500u) << "rotated when the next line would not fit";
  for (const std::string* text : {&current, &previous}) {
    ASSERT_FALSE(text->empty());
    EXPECT_EQ(text->back(), '\n');
    size_t start = 0;
    // Parsing with exceptions off turns a broken line into a discarded value, so the test reports
    // it and goes on to the next line.
    for (size_t end; (end = text->find('\n', start)) != std::string::npos; start = end + 1)
      EXPECT_FALSE(nlohmann::json::parse(text->substr(start, end - start), nullptr, false).is_discarded());
  }
  // The newest event belongs in the current file, because rotation happens before the line that
  // did not fit is written.
  EXPECT_NE(current.find("Session:Start:39"), std::string::npos);
}

TEST(AnalyticsClientTest, AFifoInPlaceOfTheFileNeitherBlocksNorLosesTheEventsInMemory) {
  TemporaryFolder folder;
  const std::filesystem::path file = folder.path() / "Analytics" / AnalyticsClient::FILE_NAME;
  std::filesystem::create_directories(file.parent_path());
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  // The sink is in place before Initialize so that a warning logged there is caught too.
  CaptureLogSink log;
  ScopedLogSink scope(log);
  AnalyticsClient client;
  client.Initialize(folder.path().string());  // would wait for a reader for ever if it opened the FIFO
  client.AddDesignEvent("Social:Share", 1);
  EXPECT_EQ(client.RecentLines().size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "is not a regular file")) << log.Dump();
}

}  // namespace
}  // namespace sky::test
