/*
 * Checks the file helpers and the AsyncFileWriter on real files in a temporary folder, mostly
 * through what is left on disk after a failure. Failures are provoked with missing folders, FIFOs,
 * size limits, torn lines and an injected fault, and the tests then look for whole old or whole
 * new content and a reason in the error string. The writer tests queue jobs inside an inner block,
 * whose end destroys the writer and so completes the queue before anything is checked. Text and
 * ToBytes convert between strings and the byte buffers that the helpers use.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "engine/core/BoundedFile.h"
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
  EXPECT_EQ(Text(*Files::ReadAll(path, sky::MAX_SAVE_FILE_BYTES)), "new content");
  int entries = 0;
  // Counts whatever is in the folder, so a temporary left by either write would make the count 2.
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
    // Without write permission no new entry can be created in the folder, so the write fails
    // although the folder exists.
    std::filesystem::permissions(folder.path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    error.clear();
    EXPECT_FALSE(Files::WriteAtomic((folder.path() / "b.bin").string(), std::string("x"), &error));
    EXPECT_FALSE(error.empty());
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
  }
}

TEST(AsyncFileWriterTest, WritesInOrderReportsFailuresAndFinishesQueuedJobsOnDestruction) {
  TemporaryFolder folder;
  // The tickets are declared outside the block because they are read after the writer is gone.
  std::shared_ptr<WriteTicket> good, bad, last;
  {
    AsyncFileWriter writer;
    good = writer.Write((folder.path() / "1.bin").string(), ToBytes("one"));
    // The folder "no" does not exist, so this job fails between two good ones; the third must
    // still be written.
    bad = writer.Write((folder.path() / "no" / "2.bin").string(), ToBytes("two"));
    last = writer.Write((folder.path() / "3.bin").string(), ToBytes("three"));
  }
  // No waiting is needed here: destroying the writer has already finished the three jobs.
  EXPECT_TRUE(good->done && good->succeeded);
  EXPECT_TRUE(bad->done);
  EXPECT_FALSE(bad->succeeded);
  EXPECT_FALSE(bad->error.empty());
  EXPECT_TRUE(last->done && last->succeeded) << "queued writes are finished before the writer stops";
  EXPECT_EQ(Text(*Files::ReadAll((folder.path() / "3.bin").string(), sky::MAX_SAVE_FILE_BYTES)), "three");
}

TEST(AsyncFileWriterTest, AnInterruptedBurstLeavesEveryFileWithItsOldOrItsNewContent) {
  TemporaryFolder folder;
  const int fileCount = 6;
  for (int i = 0; i < fileCount; ++i)
    ASSERT_TRUE(
        Files::WriteAtomic((folder.path() / (std::to_string(i) + ".bin")).string(), std::string("old")));
  // Declared before the writer because the callback holds a reference to it, and atomic so that
  // the callback may run on another thread. The test allowed-- > 0 sees 3, 2 and 1 and lets those
  // writes through, then sees 0 and refuses, as it does from there on.
  std::atomic<int> allowed{3};  // the process "dies" after three writes
  {
    AsyncFileWriter writer;
    // Installed before the first job is queued, so that the count starts with file 0.
    writer.SetFaultInjection([&](const std::string&) { return allowed-- > 0; });
    for (int i = 0; i < fileCount; ++i)
      (void)writer.Write((folder.path() / (std::to_string(i) + ".bin")).string(),
                         ToBytes(std::string(5000, 'n')));
  }
  for (int i = 0; i < fileCount; ++i) {
    std::string content = Text(
        *Files::ReadAll((folder.path() / (std::to_string(i) + ".bin")).string(), sky::MAX_SAVE_FILE_BYTES));
    EXPECT_TRUE(content == "old" || content == std::string(5000, 'n'))
        << i << ": " << content.size() << " bytes";
    // Relies on jobs running in the order they were queued: files 0, 1 and 2 use up the three
    // allowed writes, and files 3, 4 and 5 keep "old".
    EXPECT_EQ(content == "old", i >= 3);
  }
}

TEST(FilesTest, ReadAllTakesOnlyRegularFilesWithinItsCap) {
  TemporaryFolder folder;
  const std::string exact = (folder.path() / "exact.bin").string();
  const std::string over = (folder.path() / "over.bin").string();
  const std::string fifo = (folder.path() / "fifo.bin").string();
  // The cap is inclusive: 16 bytes are read under a cap of 16, while 17 are refused outright and
  // not cut down to fit.
  ASSERT_TRUE(Files::WriteAtomic(exact, std::string(16, 'x')));
  ASSERT_TRUE(Files::WriteAtomic(over, std::string(17, 'x')));
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    bool readable;
    const char* problem;
  };
  const Case cases[] = {
      {exact, true, ""},
      {over, false, "more than the 16 allowed"},
      {fifo, false, "is not a regular file"},  // must not block waiting for a writer
      {folder.path().string(), false, "is not a regular file"},
      {(folder.path() / "missing.bin").string(), false, "cannot open"},
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<Bytes> bytes = Files::ReadAll(c.path, 16, &error);
    EXPECT_EQ(bytes.has_value(), c.readable) << c.path;
    // For the readable case the problem is an empty string, which find locates at position 0 in
    // any text, so that case is decided by the check above alone.
    EXPECT_NE(error.find(c.problem), std::string::npos) << c.path << ": " << error;
  }
}

TEST(FilesTest, AppendingRefusesAFifoAtOnceAndNeverLeavesATornLine) {
  TemporaryFolder folder;
  const std::string fifo = (folder.path() / "events.jsonl").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string error;
  EXPECT_FALSE(Files::AppendLines(fifo, "{}\n", &error));  // returns instead of waiting for a reader
  EXPECT_FALSE(error.empty());

  const std::string log = (folder.path() / "log.jsonl").string();
  ASSERT_TRUE(Files::AppendLines(log, "one\n"));
  // Replaces the log with one that ends in "thr". Cutting goes back to the last newline, leaving
  // "one" and "two", so that "four" starts a line of its own instead of becoming "thrfour".
  ASSERT_TRUE(Files::WriteAtomic(log, std::string("one\ntwo\nthr")));  // a crash cut the last line
  ASSERT_TRUE(Files::CutTornLastLine(log, MAX_ANALYTICS_FILE_BYTES));
  ASSERT_TRUE(Files::AppendLines(log, "four\n"));
  EXPECT_EQ(Text(*Files::ReadAll(log, MAX_ANALYTICS_FILE_BYTES)), "one\ntwo\nfour\n");
  // With no newline in the file the whole content counts as one torn line, so the cut leaves an
  // empty file, not a missing one.
  ASSERT_TRUE(Files::WriteAtomic(log, std::string("no newline at all")));
  ASSERT_TRUE(Files::CutTornLastLine(log, MAX_ANALYTICS_FILE_BYTES));
  EXPECT_EQ(Files::Size(log), 0);

  // A full disk: /dev/full fails every write; nothing of the line may stay behind. It is not a regular file,
  // so the refusal comes first; the truncation is shown with a file that runs out of its size limit.
  if (::geteuid() != 0) {
    const std::string limited = (folder.path() / "limited.jsonl").string();
    ASSERT_TRUE(Files::WriteAtomic(limited, std::string("whole\n")));
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    // Only the soft limit is lowered; the hard limit stays, so an ordinary user can raise the soft
    // one again. The file holds 6 bytes and the line has 23, so at most 4 bytes of it fit below
    // 10. SIGXFSZ has to be ignored, because its default action would end the process instead of
    // letting the write fail.
    small.rlim_cur = 10;
    ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the old limit is back, since the limit holds for the
    // whole process and would also hit other files the test program writes.
    const bool appended = Files::AppendLines(limited, "a line too long to fit\n", &error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(appended);
    // A partly written line must be taken off again, so the file ends exactly where it did before
    // the call.
    EXPECT_EQ(Text(*Files::ReadAll(limited, MAX_ANALYTICS_FILE_BYTES)), "whole\n");
  }
}

TEST(FilesTest, LeftoverTemporariesOfDeadWritersAreRemovedAndNothingElse) {
  TemporaryFolder folder;
  struct Case {
    std::string name;
    bool removed;
  };
  // A name is removed when it has a leading dot, .tmp, a numeric process id, a dash and a sequence
  // number, and the process is this one or no longer exists. The last five names each break that
  // form and must stay.
  const Case cases[] = {
      // A sequence number the writes below cannot reach, or their own temporaries would take its name.
      {".progress.bin.tmp" + std::to_string(::getpid()) + "-999999",
       true},                                // this process has written nothing yet
      {".skins.bin1.tmp999999999-0", true},  // no such process
      {".progress.bin.tmp1-0", false},       // init is alive: its writes are its own
      {"progress.bin", false},
      {"progress.bin1", false},
      {".progress.bin.tmp-0", false},
      {".progress.bin.tmp12x-0", false},
      {"progress.bin.tmp12-0", false},
  };
  for (const Case& c : cases)
    ASSERT_TRUE(Files::WriteAtomic((folder.path() / c.name).string(), std::string("x")));
  int expectedRemoved = 0;
  for (const Case& c : cases)
    expectedRemoved += c.removed ? 1 : 0;
  // The return value is the number of files removed, here 2.
  EXPECT_EQ(Files::RemoveLeftoverTemporaries(folder.path().string()), expectedRemoved);
  for (const Case& c : cases)
    EXPECT_EQ(std::filesystem::exists(folder.path() / c.name), !c.removed) << c.name;
}

}  // namespace
}  // namespace sky::test
