/*
 * Checks how preferences travel between memory and their JSON file. Setters change only the open
 * store, Flush puts the values on disk, and a second store opened on the same path shows what was
 * really saved.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/services/Files.h"
#include "engine/services/PreferenceStore.h"
#include "tests/support/TestApp.h"

namespace sky::test {
namespace {

TEST(PreferenceStoreTest, ValuesSurviveAFlushAndAReopen) {
  TemporaryFolder folder;
  // The test never creates the "prefs" folder, so a successful Flush also shows that the store
  // makes it.
  std::string path = (folder.path() / "prefs" / "preferences.json").string();
  PreferenceStore store;
  store.Open(path);
  store.SetString("language", "English");
  store.SetInt("sound", 1);
  ASSERT_TRUE(store.Flush());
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
  EXPECT_FALSE(other.HasKey("vibration"));

  ASSERT_TRUE(Files::WriteAtomic(path, std::string("{ not json")));
  // The sink is in place before the damaged file is opened, because the warning is logged during
  // Open.
  CaptureLogSink log;
  ScopedLogSink scope(log);
  other.Open(path);
  EXPECT_FALSE(other.HasKey("vibration"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "is damaged")) << log.Dump();
}

}  // namespace
}  // namespace sky::test
