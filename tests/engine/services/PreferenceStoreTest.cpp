/*
 * Checks that PreferenceStore keeps values across a flush and a reopen, and that bad content on
 * disk costs as little as possible. Set calls change values in memory, Flush writes them to the
 * opened path, and Open reads that path. ParsePreferences is also tested directly: it drops single
 * values it cannot hold and fails as a whole only in the case where the text is not a JSON object.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/services/Files.h"
#include "engine/services/PreferenceStore.h"
#include "tests/support/TestApp.h"

namespace sky::test {
namespace {

TEST(PreferenceStoreTest, ValuesSurviveAFlushAndAReopen) {
  TemporaryFolder folder;
  // The "prefs" folder is not created here, so the store has to make it for the flush to succeed.
  std::string path = (folder.path() / "prefs" / "preferences.json").string();
  PreferenceStore store;
  store.Open(path);
  store.SetString("language", "English");
  store.SetInt("sound", 1);
  ASSERT_TRUE(store.Flush());
  // A second store has none of the first one's memory, so what it returns must come from the file.
  PreferenceStore reopened;
  reopened.Open(path);
  EXPECT_EQ(reopened.GetString("language"), "English");
  EXPECT_EQ(reopened.GetInt("sound"), 1);
  EXPECT_FALSE(reopened.HasKey("music"));
  EXPECT_EQ(reopened.GetInt("music", 7), 7);
  EXPECT_EQ(reopened.GetInt("language", -1), -1) << "a string key read as an int gives the fallback";
}

TEST(PreferenceStoreTest, UnflushedValuesAreNotOnDiskAndADamagedFileReadsAsEmpty) {
  TemporaryFolder folder;
  std::string path = (folder.path() / "preferences.json").string();
  PreferenceStore store;
  store.Open(path);
  store.SetInt("vibration", 1);
  PreferenceStore other;
  other.Open(path);
  // The second store opened the same path before any flush, so the value still exists only in the
  // first store.
  EXPECT_FALSE(other.HasKey("vibration"));

  ASSERT_TRUE(Files::WriteAtomic(path, std::string("{ not json")));
  CaptureLogSink log;
  ScopedLogSink scope(log);
  other.Open(path);
  EXPECT_FALSE(other.HasKey("vibration"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "is damaged")) << log.Dump();
}

TEST(PreferenceStoreTest, ParsingKeepsNumbersAndStringsWithinTheirLimitsOnly) {
  struct Case {
    const char* what;
    std::string json;
    bool kept;
  };
  // The numbers sit on the edges: -2147483648 is the smallest 32-bit int and is kept, while
  // 2147483648 is one more than the largest and is dropped.
  const Case cases[] = {
      {"an int", R"({"k": -2147483648})", true},
      {"a string", R"({"k": "English"})", true},
      {"a number past int", R"({"k": 2147483648})", false},
      {"a number past 64 bits", R"({"k": 18446744073709551615})", false},
      {"a fraction", R"({"k": 1.5})", false},
      {"a bool", R"({"k": true})", false},
      {"null", R"({"k": null})", false},
      {"an object", R"({"k": {"a": 1}})", false},
      {"a string over the limit", "{\"k\": \"" + std::string(MAX_PREFERENCE_STRING_BYTES + 1, 'x') + "\"}",
       false},
  };
  for (const Case& c : cases) {
    PreferenceValues values;
    std::vector<std::string> problems;
    std::set<std::string> unusable;
    // Parsing succeeds even when the value is dropped. The key then ends up in the unusable set
    // with a problem noted, and not among the values.
    ASSERT_TRUE(ParsePreferences(c.json, values, problems, &unusable)) << c.what;
    EXPECT_EQ(values.count("k"), c.kept ? 1u : 0u) << c.what;
    EXPECT_EQ(problems.empty(), c.kept) << c.what;
    EXPECT_EQ(unusable.count("k"), c.kept ? 0u : 1u) << c.what;
  }
  std::string many = "{";
  // The <= makes one key more than the limit; the extra one is dropped and the parse still
  // succeeds.
  for (size_t i = 0; i <= MAX_PREFERENCE_KEYS; ++i)
    many += (i ? ",\"" : "\"") + std::to_string(i) + "\":1";
  many += "}";
  PreferenceValues values;
  std::vector<std::string> problems;
  ASSERT_TRUE(ParsePreferences(many, values, problems));
  EXPECT_EQ(values.size(), MAX_PREFERENCE_KEYS);
  EXPECT_FALSE(ParsePreferences("[1, 2]", values, problems)) << "not an object";
}

}  // namespace
}  // namespace sky::test
