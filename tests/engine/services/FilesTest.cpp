/*
 * Exercises file writing at two levels: direct atomic writes, and a writer that queues jobs and
 * hands back a ticket for each. Every test works in its own temporary folder and judges the result
 * by what is on disk afterwards. The writer tests close the writer's scope before they look at
 * tickets or files, because its destruction is what guarantees that the queue has been worked off.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "engine/services/AsyncFileWriter.h"
#include "engine/services/Files.h"
#include "tests/support/TestApp.h"

namespace sky::test {
namespace {

std::string Text(const Bytes& b) {
  return std::string(b.begin(), b.end());
}
Bytes ToBytes(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

TEST(FilesTest, AtomicWriteReplacesTheFileAndLeavesNoTemporaryBehind) {
  TemporaryFolder folder;
  std::string path = (folder.path() / "a.bin").string();
  ASSERT_TRUE(Files::WriteAtomic(path, std::string("old")));
  ASSERT_TRUE(Files::WriteAtomic(path, std::string("new content")));
  EXPECT_EQ(Text(*Files::ReadAll(path)), "new content");
  // A leftover temporary file would be counted beside a.bin and make this 2.
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder.path()))
    ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(FilesTest, WriteIntoAMissingOrReadOnlyFolderFailsWithAReason) {
  TemporaryFolder folder;
  std::string error;
  EXPECT_FALSE(Files::WriteAtomic((folder.path() / "missing" / "a.bin").string(), std::string("x"), &error));
  EXPECT_FALSE(error.empty());
  if (::geteuid() != 0) {  // root ignores folder permissions
    // The folder stays readable and searchable but loses its write permission, so no new file can
    // be created in it.
    std::filesystem::permissions(folder.path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    error.clear();
    EXPECT_FALSE(Files::WriteAtomic((folder.path() / "b.bin").string(), std::string("x"), &error));
    EXPECT_FALSE(error.empty());
    // Write permission comes back before the test ends, since entries cannot be removed from a
    // folder without it.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
  }
}

TEST(AsyncFileWriterTest, WritesInOrderReportsFailuresAndFinishesQueuedJobsOnDestruction) {
  TemporaryFolder folder;
  std::shared_ptr<WriteTicket> good, bad, last;
  {
    // The inner scope destroys the writer before the tickets are read, so the checks below need no
    // waiting.
    AsyncFileWriter writer;
    good = writer.Write((folder.path() / "1.bin").string(), ToBytes("one"));
    // The folder "no" does not exist, so this job fails. The job queued after it must still run.
    bad = writer.Write((folder.path() / "no" / "2.bin").string(), ToBytes("two"));
    last = writer.Write((folder.path() / "3.bin").string(), ToBytes("three"));
  }
  EXPECT_TRUE(good->done && good->succeeded);
  EXPECT_TRUE(bad->done);
  EXPECT_FALSE(bad->succeeded);
  EXPECT_FALSE(bad->error.empty());
  EXPECT_TRUE(last->done && last->succeeded) << "queued writes are finished before the writer stops";
  EXPECT_EQ(Text(*Files::ReadAll((folder.path() / "3.bin").string())), "three");
}

TEST(AsyncFileWriterTest, AnInterruptedBurstLeavesEveryFileWithItsOldOrItsNewContent) {
  TemporaryFolder folder;
  const int fileCount = 6;
  for (int i = 0; i < fileCount; ++i)
    ASSERT_TRUE(
        Files::WriteAtomic((folder.path() / (std::to_string(i) + ".bin")).string(), std::string("old")));
  std::atomic<int> allowed{3};  // the process "dies" after three writes
  {
    AsyncFileWriter writer;
    // The old value is compared, so the calls see 3, 2, 1 and pass, then 0, -1, -2 and fail. The
    // counter is declared outside the writer's scope because the lambda holds a reference to it
    // until the queue is finished.
    writer.SetFaultInjection([&](const std::string&) { return allowed-- > 0; });
    for (int i = 0; i < fileCount; ++i)
      (void)writer.Write((folder.path() / (std::to_string(i) + ".bin")).string(),
                         ToBytes(std::string(5000, 'n')));
  }
  for (int i = 0; i < fileCount; ++i) {
    std::string content = Text(*Files::ReadAll((folder.path() / (std::to_string(i) + ".bin")).string()));
    EXPECT_TRUE(content == "old" || content == std::string(5000, 'n'))
        << i << ": " << content.size() << " bytes";
    // Jobs run in the order they were queued, so files 0 to 2 are new and 3 to 5 keep their old
    // content.
    EXPECT_EQ(content == "old", i >= 3);
  }
}

}  // namespace
}  // namespace sky::test
