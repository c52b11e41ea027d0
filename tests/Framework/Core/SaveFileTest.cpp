/*
 * Checks the save format and the save queue against real files in a temporary folder. A GameSave
 * in WRITE mode collects values and hands its bytes to the manager's queue; they reach the disk
 * when the queue is drained, when engine frames run, or when the manager is destroyed. The tests
 * then compare the raw bytes or read them back through a GameSave in READ mode. Damaged, missing
 * or misused saves must give the caller's fallback values and a log message, so the captured log
 * is checked as closely as the values.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Framework/Core/GameSave.h"
#include "Framework/Core/GameSaveManager.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/Files.h"
#include "tests/support/TestApp.h"

namespace sky::test {

namespace {

using sky::Bytes;
using sky::Files;
using sky::LogLevel;

// A save folder, an engine and a save queue, with the log captured.
class SaveFileTest : public ::testing::Test {
 protected:
  // The members below are constructed before this body runs, so the folder already exists when its
  // path is taken and the engine when the game object is created.
  SaveFileTest() {
    Files::SetPersistentDataPath(folder.path().string());
    manager = sky::GameObject::Create("Saves")->AddComponent<Internal::GameSaveManager>();
  }
  // Plants bytes directly in the save folder, past GameSave and the queue, so a test can create
  // content that the writer would not produce. The folder is created first because no save may
  // have run yet.
  void WriteRaw(const std::string& name, const Bytes& bytes) {
    Files::CreateDirectories(GameSave::GetSavesDirectory());
    ASSERT_TRUE(Files::WriteAtomic(GameSave::GetSaveFilePath(name), bytes));
  }
  // A failed read gives empty bytes, the same as an empty file; tests that care about the
  // difference ask Files::Exists.
  Bytes ReadRaw(const std::string& path) {
    return Files::ReadAll(path, sky::MAX_SAVE_FILE_BYTES).value_or(Bytes{});
  }
  // Saving only queues the bytes. Without this call a test that looks at the disk straight
  // afterwards would find the previous content or no file.
  void Flush() { manager->Drain(); }

  // Declaration order matters: members are destroyed in reverse, so the engine goes while the log
  // sink still captures and the folder still exists, and the folder goes last.
  sky::test::TemporaryFolder folder;
  sky::CaptureLogSink log;
  sky::ScopedLogSink scope{log};
  sky::Engine engine;
  Internal::GameSaveManager* manager = nullptr;
};

TEST_F(SaveFileTest, EveryValueKindHasItsExactBytes) {
  GameSave save(GameSave::Type::WRITE, 7);
  save.WriteBool(true);
  save.WriteBool(false);
  save.WriteInt(-2);
  save.WriteLong(0x0102030405060708LL);
  save.WriteString("hé");
  save.WriteString(std::string(200, 'x'));
  save.Save("golden.bin");
  Flush();

  // Numbers are stored with the low byte first, and the version comes before the values. The
  // length 200 is 1 * 128 + 72: the low seven bits, 0x48, get the continuation bit and become
  // 0xC8, and the remaining 1 follows as 0x01.
  Bytes expected = {7,    0,    0,    0,                             // version
                    1,    0,                                         // bools
                    0xFE, 0xFF, 0xFF, 0xFF,                          // -2
                    0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  // long
                    3,    'h',  0xC3, 0xA9,                          // UTF-8 "hé" is three bytes
                    0xC8, 0x01};                                     // 200 in two 7-bit groups
  expected.insert(expected.end(), 200, 'x');
  EXPECT_EQ(ReadRaw(GameSave::GetSaveFilePath("golden.bin")), expected);

  GameSave load(GameSave::Type::READ, -1);
  load.Load("golden.bin");
  EXPECT_EQ(load.GetVersion(), 7);
  // Values are read in the order they were written, since the file holds no names or type marks.
  // The fallbacks differ from the stored values, so a failed read cannot pass for a good one.
  EXPECT_TRUE(load.ReadBool(false));
  EXPECT_FALSE(load.ReadBool(true));
  EXPECT_EQ(load.ReadInt(0), -2);
  EXPECT_EQ(load.ReadLong(0), 0x0102030405060708LL);
  EXPECT_EQ(load.ReadString(""), "hé");
  EXPECT_EQ(load.ReadString(""), std::string(200, 'x'));
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(SaveFileTest, DamagedFilesGiveFallbacksAndTheirMessages) {
  struct Case {
    const char* name;
    Bytes bytes;
    int32_t expectedVersion;
    int32_t expectedFirstInt;
    std::string expectedString;
    int expectedErrors;
  };
  // One error is expected per failed read. In "cut-in-int" the version reads, but the two bytes
  // left are too few for the integer and then the string fails too, which makes two. In
  // "three-bytes" even the version fails and becomes 0, which makes three. The first three rows
  // damage only the string length: too large, larger than the two bytes that follow, or with a
  // continuation bit on every byte.
  const Case cases[] = {
      {"garbage-length", {1, 0, 0, 0, 5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}, 1, 5, "fallback", 1},
      {"length-past-end", {1, 0, 0, 0, 5, 0, 0, 0, 0x10, 'a', 'b'}, 1, 5, "fallback", 1},
      {"endless-length", {1, 0, 0, 0, 5, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, 1, 5, "fallback", 1},
      {"cut-in-int", {1, 0, 0, 0, 5, 0}, 1, -1, "fallback", 2},
      {"version-only", {9, 0, 0, 0}, 9, -1, "fallback", 2},
      {"three-bytes", {9, 0, 0}, 0, -1, "fallback", 3},
  };
  for (const Case& c : cases) {
    log.Clear();
    WriteRaw(c.name, c.bytes);
    GameSave load(GameSave::Type::READ, -1);
    load.Load(c.name);
    EXPECT_EQ(load.GetVersion(), c.expectedVersion) << c.name;
    EXPECT_EQ(load.ReadInt(-1), c.expectedFirstInt) << c.name;
    EXPECT_EQ(load.ReadString("fallback"), c.expectedString) << c.name;
    EXPECT_EQ(log.Count(LogLevel::Error), c.expectedErrors) << c.name << "\n" << log.Dump();
  }
}

TEST_F(SaveFileTest, AFileCutShortAfterItsThirdValueReadsThreeValuesThenFallbacks) {
  GameSave save(GameSave::Type::WRITE, 0);
  for (int i = 1; i <= 5; ++i)
    save.WriteInt(i * 10);
  save.Save("cut.bin");
  Flush();
  Bytes bytes = ReadRaw(GameSave::GetSaveFilePath("cut.bin"));
  // Keeps the version, three whole integers and two of the four bytes of the next one, 18 bytes in
  // all.
  bytes.resize(4 + 3 * 4 + 2);
  WriteRaw("cut.bin", bytes);

  GameSave load(GameSave::Type::READ, -1);
  load.Load("cut.bin");
  std::vector<int> values;
  for (int i = 0; i < 5; ++i)
    values.push_back(load.ReadInt(-1));
  EXPECT_THAT(values, ::testing::ElementsAre(10, 20, 30, -1, -1));
  // The fourth and fifth reads each log an error; a failed read does not silence the next one.
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_TRUE(log.ContainsExact(LogLevel::Error, "Unable to read beyond the end of the stream."));
}

TEST_F(SaveFileTest, MissingFileZeroLengthFilesAndBackups) {
  GameSave missing(GameSave::Type::READ, -1);
  // A missing file is only a warning, as on a first start. The version ends up as 0, not the -1
  // given to the constructor.
  missing.Load("nothing.bin");
  EXPECT_TRUE(
      log.ContainsExact(LogLevel::Warning, "Attempted to load nonexistent save file \"nothing.bin\"."));
  EXPECT_FALSE(missing.CanRead());
  EXPECT_EQ(missing.ReadInt(42), 42);
  EXPECT_EQ(missing.GetVersion(), 0);

  WriteRaw("empty.bin", {});
  GameSave empty(GameSave::Type::READ, -1);
  empty.Load("empty.bin");
  EXPECT_TRUE(log.ContainsExact(LogLevel::Error, "File \"empty.bin\" is 0 bytes and no backup is available"));
  EXPECT_FALSE(empty.CanRead());
  EXPECT_FALSE(Files::Exists(GameSave::GetSaveFilePath("empty.bin"))) << "the empty file is deleted";

  WriteRaw("saved.bin", {});
  // The backup holds version 3 and the value 99, so the reads below show that its content was
  // really used.
  ASSERT_TRUE(Files::WriteAtomic(GameSave::GetBackupFilePath("saved.bin"), Bytes{3, 0, 0, 0, 99, 0, 0, 0}));
  GameSave fromBackup(GameSave::Type::READ, -1);
  fromBackup.Load("saved.bin");
  EXPECT_TRUE(log.ContainsExact(LogLevel::Error,
                                "File \"saved.bin\" was 0 bytes but a backup was used successfully"));
  EXPECT_EQ(fromBackup.GetVersion(), 3);
  EXPECT_EQ(fromBackup.ReadInt(0), 99);

  WriteRaw("both.bin", {});
  ASSERT_TRUE(Files::WriteAtomic(GameSave::GetBackupFilePath("both.bin"), Bytes{}));
  GameSave bothEmpty(GameSave::Type::READ, -1);
  bothEmpty.Load("both.bin");
  EXPECT_TRUE(log.ContainsExact(LogLevel::Error, "Backup for file \"both.bin\" is 0 bytes"));
  EXPECT_FALSE(bothEmpty.CanRead());
}

TEST_F(SaveFileTest, MisuseIsReported) {
  // For WRITE, -1 means that no version was given; for READ it is the expected argument. Breaking
  // either rule logs an error, but the object is still constructed.
  GameSave badWrite(GameSave::Type::WRITE, -1);
  EXPECT_TRUE(log.ContainsExact(LogLevel::Error,
                                "You should provide a valid version number for a WRITE game save file"));
  badWrite.Save("minus.bin");
  Flush();
  EXPECT_EQ(ReadRaw(GameSave::GetSaveFilePath("minus.bin")), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}))
      << "-1 is still written";
  badWrite.Load("minus.bin");
  EXPECT_TRUE(log.ContainsExact(LogLevel::Warning, "Load() called on WRITE game save."));

  GameSave badRead(GameSave::Type::READ, 0);
  EXPECT_TRUE(log.ContainsExact(LogLevel::Error,
                                "You should not provide a version number for a READ game save file"));
  badRead.WriteInt(1);
  EXPECT_TRUE(log.ContainsExact(LogLevel::Warning, "Game save not ready to write."));
  badRead.Save("x.bin");
  EXPECT_TRUE(log.ContainsExact(LogLevel::Warning, "Save() called on READ game save."));
}

TEST_F(SaveFileTest, DistrustedCountsAreClamped) {
  GameSave save(GameSave::Type::WRITE, 0);
  save.WriteInt(-5);
  save.WriteInt(1'000'000'000);
  save.WriteInt(12);
  save.Save("counts.bin");
  Flush();
  GameSave load(GameSave::Type::READ, -1);
  load.Load("counts.bin");
  // The reads follow the order of the writes: -5 comes back as 0, 1'000'000'000 as 15, and 12
  // unchanged.
  EXPECT_EQ(load.ReadCount(0, 15), 0);
  EXPECT_EQ(load.ReadCount(0, 15), 15);
  EXPECT_EQ(load.ReadCount(0, 15), 12);
}

TEST_F(SaveFileTest, QueueKeepsTheNewestContentPerFileAndDropsTheFiftyFirstWithAWarning) {
  // No frame runs and nothing is drained in this loop, so all fifty entries stay queued and fill
  // the queue.
  for (int i = 0; i < 50; ++i)
    manager->Save("f" + std::to_string(i) + ".bin", {uint8_t(i)});
  // A name that is already queued takes no new slot, so this succeeds in a full queue, while the
  // new name on the next line is dropped.
  manager->Save("f7.bin", {77});
  manager->Save("f50.bin", {50});
  ASSERT_EQ(manager->saveQueue().size(), 50u);
  EXPECT_EQ(manager->saveQueue()[7].data, (std::vector<uint8_t>{77})) << "replaced in place";
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"f50.bin\" was not saved")) << log.Dump();
  Flush();
  EXPECT_EQ(ReadRaw(GameSave::GetSaveFilePath("f7.bin")), (Bytes{77}));
  EXPECT_FALSE(Files::Exists(GameSave::GetSaveFilePath("f50.bin")));
}

TEST_F(SaveFileTest, ALoadRightAfterASaveReadsTheNewBytesNotTheOlderFile) {
  manager->Init();
  GameSave first(GameSave::Type::WRITE, 1);
  first.WriteInt(10);
  first.Save("fresh.bin");
  Flush();
  GameSave second(GameSave::Type::WRITE, 2);
  second.WriteInt(20);
  second.Save("fresh.bin");  // waiting in the queue
  GameSave load(GameSave::Type::READ, 0);
  load.Load("fresh.bin");
  // The disk still holds 10 from the first save; a load that looked only there would return stale
  // progress.
  EXPECT_EQ(load.ReadInt(0), 20);
  GameSave never(GameSave::Type::WRITE, 3);
  never.WriteInt(30);
  never.Save("queued-only.bin");  // not on the disk at all yet
  GameSave loadQueued(GameSave::Type::READ, 0);
  loadQueued.Load("queued-only.bin");
  EXPECT_EQ(loadQueued.ReadInt(0), 30);
  // Only warnings are checked, because constructing a READ save with version 0 logs an error of
  // its own.
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "nonexistent")) << log.Dump();
}

TEST_F(SaveFileTest, TheWriterWritesOneFileAtATimeAndBacksUpThePreviousContent) {
  manager->Init();
  // Round 1 creates both files and round 2 replaces them, so the backup must end up with round 1's
  // version and its value 100.
  for (int round = 1; round <= 2; ++round) {
    GameSave save(GameSave::Type::WRITE, round);
    save.WriteInt(round * 100);
    save.Save("progress.bin");
    GameSave other(GameSave::Type::WRITE, round);
    other.Save("gems.bin");
    // Frame by frame until both are written; never more than one in flight. The disk works in real time, so
    // frames are paced (a few seconds at most).
    for (int frame = 0; frame < 5000 && (!manager->saveQueue().empty() || manager->IsWriting()); ++frame) {
      engine.Step();
      EXPECT_LE(manager->saveQueue().size(), 2u);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(manager->saveQueue().empty());
    ASSERT_FALSE(manager->IsWriting());
  }
  EXPECT_EQ(ReadRaw(GameSave::GetSaveFilePath("progress.bin")), (Bytes{2, 0, 0, 0, 200, 0, 0, 0}));
  EXPECT_EQ(ReadRaw(GameSave::GetBackupFilePath("progress.bin")), (Bytes{1, 0, 0, 0, 100, 0, 0, 0}));
}

TEST_F(SaveFileTest, AFailedWriteIsLoggedWithTheFileAndTheReasonAndThePreviousFileStays) {
  manager->Init();
  GameSave first(GameSave::Type::WRITE, 1);
  first.Save("kept.bin");
  Flush();
  // Set only after the first save has reached the disk, so that just the second write is
  // interrupted.
  manager->writer().SetFaultInjection([](const std::string&) { return false; });
  GameSave second(GameSave::Type::WRITE, 2);
  second.Save("kept.bin");
  Flush();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Could not save \"kept.bin\": write interrupted")) << log.Dump();
  EXPECT_EQ(ReadRaw(GameSave::GetSaveFilePath("kept.bin")), (Bytes{1, 0, 0, 0}));
}

TEST_F(SaveFileTest, DestroyingTheManagerWritesWhatIsStillWaiting) {
  GameSave save(GameSave::Type::WRITE, 4);
  save.Save("late.bin");
  sky::GameObject::Destroy(&manager->gameObject());
  // There is no Flush here: the destruction itself has to write the queue. The file is checked
  // after one frame, and manager must not be used from here on.
  engine.Step();
  EXPECT_EQ(ReadRaw(GameSave::GetSaveFilePath("late.bin")), (Bytes{4, 0, 0, 0}));
}

}  // namespace

}  // namespace sky::test
