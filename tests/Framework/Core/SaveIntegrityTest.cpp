/*
 * Damages, interrupts and deletes save files on disk and checks which content a later load
 * returns. A manifest in the save folder records the size and CRC-32 of each file, and a load
 * compares the file with its record before it trusts the values. If they differ, the backup is
 * used and written back. Saves carry a generation number, so a test can tell the newest content,
 * the backup and fallback values apart. The last test covers the manifest's own text format and
 * its limits.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "Framework/Core/GameSave.h"
#include "Framework/Core/GameSaveManager.h"
#include "Framework/Core/SaveIntegrity.h"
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
using sky::SaveManifest;

// Every save file of the game; each must survive the same damage.
const char* const SAVE_FILES[] = {"progress.bin", "gems.bin",      "score.bin",     "challenges.bin",
                                  "offers.bin",   "session.bin",   "retention.bin", "test.bin",
                                  "skins.bin",    "chestroom.bin", "roulette.bin",  "notifications.bin",
                                  "sarnix.bin"};

// The helpers are public because the step table further down calls them from lambdas through a
// SaveIntegrityTest reference, which protected access would not allow.
class SaveIntegrityTest : public ::testing::Test {
 public:
  SaveIntegrityTest() {
    // Hundreds of atomic writes: durability across power cuts is not what these tests look at.
    Files::SetSyncToDisk(false);
    Files::SetPersistentDataPath(folder.path().string());
    manager = sky::GameObject::Create("Saves")->AddComponent<Internal::GameSaveManager>();
  }

  // A file of a few values whose content says which generation of saves wrote it.
  void SaveGeneration(const std::string& name, int32_t generation) {
    GameSave save(GameSave::Type::WRITE, 3);
    save.WriteInt(generation);
    save.WriteString(name);
    // Ties the last value to the first, so generation 2 is stored with 2000006. A load that mixes
    // generations or reads altered bytes breaks the relation.
    save.WriteLong(int64_t(generation) * 1000003);
    save.Save(name);
    manager->Drain();
  }
  // The generation a load reads, or -1 when it read fallbacks.
  int32_t LoadGeneration(const std::string& name) {
    // Reads back in the order SaveGeneration writes. The name and the multiple must both fit the
    // generation, so a partly damaged file counts as -1 even when its first value reads well.
    GameSave load(GameSave::Type::READ, -1);
    load.Load(name);
    const int32_t generation = load.ReadInt(-1);
    if (load.ReadString("") != name) return -1;
    if (load.ReadLong(-1) != int64_t(generation) * 1000003) return -1;
    return generation;
  }
  // The backup lies beside this file under the same path with "1" appended, which the tests build
  // by hand.
  std::string MainPath(const std::string& name) { return GameSave::GetSaveFilePath(name); }
  Bytes Raw(const std::string& path) {
    return Files::ReadAll(path, sky::MAX_SAVE_FILE_BYTES).value_or(Bytes{});
  }
  // Writes past the manager and leaves the manifest alone, so content changed this way no longer
  // fits its record.
  void Put(const std::filesystem::path& path, const Bytes& bytes) {
    ASSERT_TRUE(Files::WriteAtomic(path.string(), bytes));
  }

  // The setting is static and would otherwise stay off for the tests that run later in the same
  // process.
  ~SaveIntegrityTest() override { Files::SetSyncToDisk(true); }

  sky::test::TemporaryFolder folder;
  sky::CaptureLogSink log;
  sky::ScopedLogSink scope{log};
  sky::Engine engine;
  Internal::GameSaveManager* manager = nullptr;
};

// One way to ruin a file. apply takes the bytes by value, so it can edit its own copy while the
// caller keeps the good content for the next case.
struct Damage {
  const char* kind;
  void (*apply)(const std::string& path, Bytes bytes);
};

// Plain writes, not atomic replaces: a rename over a file costs milliseconds on some file systems, and the
// table has hundreds of cases.
void Overwrite(const std::string& path, const Bytes& bytes) {
  // Removing first matters if a FIFO is still at this path: opening that for writing would wait
  // for a reader. A path that does not exist is no error here.
  std::filesystem::remove(path);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

// The entries index and shorten the content without checking its size, so they need a file of at
// least six bytes. SaveGeneration writes 25 bytes for the shortest names: version 4, generation 4,
// name 1 + 8, and the long 8.
const Damage DAMAGES[] = {
    {"empty", [](const std::string& p, Bytes) { Overwrite(p, {}); }},
    {"cut at a quarter",
     [](const std::string& p, Bytes b) {
       // Of 25 bytes 6 remain: the version and half of the generation.
       b.resize(b.size() / 4);
       Overwrite(p, b);
     }},
    {"cut at a half",
     [](const std::string& p, Bytes b) {
       b.resize(b.size() / 2);
       Overwrite(p, b);
     }},
    {"cut at three quarters",
     [](const std::string& p, Bytes b) {
       // Of 25 bytes 18 remain, so the version, generation and name still read well and only the
       // long is cut.
       b.resize(b.size() * 3 / 4);
       Overwrite(p, b);
     }},
    {"one byte short",
     [](const std::string& p, Bytes b) {
       b.pop_back();
       Overwrite(p, b);
     }},
    {"bit flip in the version",
     [](const std::string& p, Bytes b) {
       // Turns version 3 into 2. The size stays the same, so only the checksum can show this.
       b[0] ^= 0x01;
       Overwrite(p, b);
     }},
    {"bit flip in the first value",
     [](const std::string& p, Bytes b) {
       // The second byte of the generation: 2 becomes 2 + 0x4000 = 16386, a plausible number that
       // no parser would reject.
       b[5] ^= 0x40;
       Overwrite(p, b);
     }},
    {"bit flip in the last byte",
     [](const std::string& p, Bytes b) {
       // The top bit of the long is its sign, so the value turns negative while everything before
       // it stays intact.
       b.back() ^= 0x80;
       Overwrite(p, b);
     }},
    {"garbage of the same size",
     [](const std::string& p, Bytes b) {
       // The fixed seed gives the same garbage on every run.
       std::mt19937 random(7);
       for (uint8_t& byte : b)
         byte = static_cast<uint8_t>(random());
       Overwrite(p, b);
     }},
    {"a byte appended",
     [](const std::string& p, Bytes b) {
       // Every value still reads correctly here; only the comparison with the record reveals the
       // extra byte.
       b.push_back(0);
       Overwrite(p, b);
     }},
    {"oversized",
     [](const std::string& p, Bytes) {
       Overwrite(p, {1});
       std::filesystem::resize_file(p, sky::MAX_SAVE_FILE_BYTES + 1);  // sparse: no real megabytes
     }},
    {"a FIFO in its place",
     [](const std::string& p, Bytes) {
       // mkfifo fails if the path exists, so the file goes first. Opening a FIFO for reading
       // normally waits until a writer appears, so a load that did this would hang the game
       // instead of reaching the backup.
       std::filesystem::remove(p);
       ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
     }},
    {"deleted", [](const std::string& p, Bytes) { std::filesystem::remove(p); }},
};

TEST_F(SaveIntegrityTest, EveryDamageToEverySaveFileIsRestoredFromTheBackupAndWrittenBack) {
  const std::string manifestPath =
      (std::filesystem::path(GameSave::GetSavesDirectory()) / SaveManifest::FILE_NAME).string();
  for (const char* name : SAVE_FILES) {
    SaveGeneration(name, 1);
    SaveGeneration(name, 2);  // the backup now holds generation 1
    // These copies are the common starting point for all damages to this file. A restore rewrites
    // the main file and may change the records, so without them each case would depend on the one
    // before.
    const Bytes main = Raw(MainPath(name));
    const Bytes backup = Raw(MainPath(name) + "1");
    const Bytes manifest = Raw(manifestPath);
    for (const Damage& damage : DAMAGES) {
      SCOPED_TRACE(std::string(name) + ", " + damage.kind);
      log.Clear();
      Overwrite(MainPath(name) + "1", backup);
      Overwrite(manifestPath, manifest);
      damage.apply(MainPath(name), main);

      // This must hold for the "deleted" damage too, when only the backup and the record are left.
      // After GameSave::Delete the answer is the opposite.
      ASSERT_TRUE(GameSave::Exists(name));
      // The backup is one save behind, so a restore costs the newest generation: 1 comes back, not
      // 2.
      EXPECT_EQ(LoadGeneration(name), 1) << log.Dump();
      EXPECT_TRUE(log.Contains(LogLevel::Error, "but a backup was used successfully")) << log.Dump();
      EXPECT_EQ(Raw(MainPath(name)), backup) << "the restored content is written back at once";
      // The next start reads the restored file as it is, without going back to the backup.
      log.Clear();
      EXPECT_EQ(LoadGeneration(name), 1);
      EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
    }
  }
}

TEST_F(SaveIntegrityTest, ADamagedFileIsNeverRotatedOverItsGoodBackup) {
  SaveGeneration("skins.bin", 1);
  SaveGeneration("skins.bin", 2);
  const Bytes goodBackup = Raw(MainPath("skins.bin") + "1");
  Bytes damaged = Raw(MainPath("skins.bin"));
  // Changes the third byte of the generation, turning 2 into 2 + 0x100000 without changing the
  // size.
  damaged[6] ^= 0x10;
  Put(MainPath("skins.bin"), damaged);

  SaveGeneration("skins.bin", 3);  // saved without a load first
  // A save normally copies the current file over its backup first. Doing that here would replace
  // the last good copy, generation 1, with the damaged bytes.
  EXPECT_EQ(Raw(MainPath("skins.bin") + "1"), goodBackup);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "is damaged; it is not copied over its backup")) << log.Dump();
  EXPECT_EQ(LoadGeneration("skins.bin"), 3);
  SaveGeneration("skins.bin", 4);
  EXPECT_EQ(LoadGeneration("skins.bin"), 4);
  // An intact file rotates as before.
  GameSave::CreateBackup("skins.bin");
  EXPECT_EQ(Raw(MainPath("skins.bin") + "1"), Raw(MainPath("skins.bin")));
}

TEST_F(SaveIntegrityTest, WithoutAGoodBackupTheDamagedFileIsReadAsItIsAndSaidSo) {
  SaveGeneration("progress.bin", 5);  // first save: no backup
  Bytes cut = Raw(MainPath("progress.bin"));
  // Leaves the version and two of the four bytes of the generation, so the version reads as 3 and
  // the first value does not.
  cut.resize(6);
  Put(MainPath("progress.bin"), cut);
  GameSave load(GameSave::Type::READ, -1);
  load.Load("progress.bin");
  EXPECT_EQ(load.GetVersion(), 3);
  EXPECT_EQ(load.ReadInt(-1), -1) << "values past the cut read as fallbacks";
  EXPECT_TRUE(load.CanRead());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no intact backup is available; it is read as it is"))
      << log.Dump();
  EXPECT_EQ(Raw(MainPath("progress.bin")), cut) << "nothing is written over the only copy";
}

TEST_F(SaveIntegrityTest, OlderSavesWithoutRecordsFollowThePlainRulesAndAnEmptyFileIsStillRestored) {
  Files::CreateDirectories(GameSave::GetSavesDirectory());
  GameSave writer(GameSave::Type::WRITE, 3);
  writer.WriteInt(9);
  // LoadGeneration compares this name with the file it loads, so it has to be "gems.bin" although
  // the writer saves under another name.
  writer.WriteString("gems.bin");
  writer.WriteLong(9 * 1000003);
  writer.Save("unused.bin");
  Bytes good = writer.data();
  manager->Drain();
  // Removed only after the drain, which writes records of its own. What is left looks like a
  // folder from before the manifest existed.
  std::filesystem::remove(std::filesystem::path(GameSave::GetSavesDirectory()) / SaveManifest::FILE_NAME);
  Put(MainPath("gems.bin"), {});
  Put(MainPath("gems.bin") + "1", good);

  EXPECT_EQ(LoadGeneration("gems.bin"), 9);
  EXPECT_TRUE(
      log.ContainsExact(LogLevel::Error, "File \"gems.bin\" was 0 bytes but a backup was used successfully"))
      << log.Dump();
  EXPECT_EQ(Raw(MainPath("gems.bin")), good) << "the next start must not find the file missing";

  // A non-empty file without a record is read as it is: the plain rules cannot tell it is damaged.
  Bytes flipped = good;
  // Flips a bit in the low byte of the first value: 9 becomes 11.
  flipped[4] ^= 0x02;
  Put(MainPath("score.bin"), flipped);
  Put(MainPath("score.bin") + "1", good);
  // The restore of gems.bin above may have written a manifest again, and this part needs a folder
  // without one.
  std::filesystem::remove(std::filesystem::path(GameSave::GetSavesDirectory()) / SaveManifest::FILE_NAME);
  GameSave load(GameSave::Type::READ, -1);
  load.Load("score.bin");
  // 11 comes from the altered main file, although an intact backup lies beside it.
  EXPECT_EQ(load.ReadInt(-1), 9 ^ 0x02);
}

TEST_F(SaveIntegrityTest, AKillAtEveryStepOfASaveLeavesTheOldOrTheNewContent) {
  // Each case stops the save of generation 2 over generation 1 at one step, as a killed process would,
  // then starts again: the load must read one of the two whole generations.
  struct Step {
    const char* after;
    void (*stop)(SaveIntegrityTest& test, const std::string& name, const Bytes& next);
    int32_t expected;
  };
  // Each row redoes by hand the part of a save that was finished before the stop. Up to the rename
  // of the main file the load must give generation 1, and from then on generation 2. The last row
  // is the exception, where the main file is replaced but empty.
  const Step steps[] = {
      {"nothing", [](SaveIntegrityTest&, const std::string&, const Bytes&) {}, 1},
      {"the backup's temporary is written",
       [](SaveIntegrityTest& t, const std::string& name, const Bytes&) {
         // The name has the form of an atomic write's temporary, so the cleanup below has to
         // recognise and remove it.
         t.Put(std::filesystem::path(GameSave::GetSavesDirectory()) / ("." + name + "1.tmp999999-0"),
               t.Raw(t.MainPath(name)));
       },
       1},
      {"the backup is renamed, records not yet written",
       [](SaveIntegrityTest& t, const std::string& name, const Bytes&) {
         t.Put(t.MainPath(name) + "1", t.Raw(t.MainPath(name)));
       },
       1},
      {"the records accept the new content",
       [](SaveIntegrityTest&, const std::string& name, const Bytes& next) {
         // From here the records accept both contents. The main file is still generation 1, and it
         // must keep passing although a new one has been announced.
         ASSERT_TRUE(GameSave::BeginWrite(name, next));
       },
       1},
      {"the main file's temporary is half written",
       [](SaveIntegrityTest& t, const std::string& name, const Bytes& next) {
         ASSERT_TRUE(GameSave::BeginWrite(name, next));
         // The next content is 29 bytes long, so 14 of them land in the temporary; the main file
         // is not touched.
         t.Put(std::filesystem::path(GameSave::GetSavesDirectory()) / ("." + name + ".tmp999999-1"),
               Bytes(next.begin(), next.begin() + long(next.size() / 2)));
       },
       1},
      {"the main file is renamed, records not yet final",
       [](SaveIntegrityTest& t, const std::string& name, const Bytes& next) {
         // The order is essential: if the main file were replaced before the records accept it, a
         // stop in between would make good new content look damaged.
         ASSERT_TRUE(GameSave::BeginWrite(name, next));
         t.Put(t.MainPath(name), next);
       },
       2},
      {"everything",
       [](SaveIntegrityTest& t, const std::string& name, const Bytes& next) {
         ASSERT_TRUE(GameSave::BeginWrite(name, next));
         t.Put(t.MainPath(name), next);
         GameSave::FinishWrite(name, next, true);
       },
       2},
      {"an older build's write left an empty file",
       [](SaveIntegrityTest& t, const std::string& name, const Bytes& next) {
         // The setup leaves generation 0 in the backup. Reading 1 after the main file is emptied
         // therefore shows that BeginWrite has already copied generation 1 there.
         ASSERT_TRUE(GameSave::BeginWrite(name, next));
         t.Put(t.MainPath(name), {});
       },
       1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string("killed after ") + step.after);
    std::filesystem::remove_all(GameSave::GetSavesDirectory());
    // Two saves give the backup a generation of its own, so a load that wrongly falls back to it
    // reads 0 and fails the check.
    SaveGeneration("progress.bin", 0);
    SaveGeneration("progress.bin", 1);
    Utils::SaveWriter next;
    // SaveWriter adds no version by itself. These four values must keep the layout of
    // SaveGeneration, or LoadGeneration would return -1 for good content.
    next.WriteInt(3);  // the version
    next.WriteInt(2);
    next.WriteString("progress.bin");
    next.WriteLong(2 * 1000003);
    step.stop(*this, "progress.bin", next.Bytes());

    // Stands for the cleanup at the next start, before anything is loaded.
    Files::RemoveLeftoverTemporaries(GameSave::GetSavesDirectory());
    EXPECT_EQ(LoadGeneration("progress.bin"), step.expected) << log.Dump();
    // And the game saves on normally afterwards.
    SaveGeneration("progress.bin", 3);
    EXPECT_EQ(LoadGeneration("progress.bin"), 3);
    for (const auto& entry : std::filesystem::directory_iterator(GameSave::GetSavesDirectory()))
      EXPECT_FALSE(Files::IsAtomicWriteTemporary(entry.path().filename().string())) << entry.path();
  }
}

TEST_F(SaveIntegrityTest, ADeletedFileStaysDeletedWhileItsBackupStays) {
  SaveGeneration("offers.bin", 1);
  SaveGeneration("offers.bin", 2);
  GameSave::Delete("offers.bin");
  // Unlike a file lost through damage, one deleted on purpose must not come back from its backup.
  EXPECT_FALSE(GameSave::Exists("offers.bin"));
  EXPECT_TRUE(Files::Exists(MainPath("offers.bin") + "1"));
}

// The manifest's last line: the CRC-32 of everything before it.
std::string Checked(const std::string& body) {
  // Eight hex digits and the terminator. The zero padding below is needed because the manifest
  // rejects shorter checksums.
  char crc[9];
  std::snprintf(
      crc, sizeof crc, "%08x",
      sky::Crc32(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(body.data()), body.size())));
  return body + "check " + crc + "\n";
}

TEST(SaveManifestTest, OnlyWellFormedRecordsWithinTheLimitsAreRead) {
  struct Case {
    const char* what;
    std::string body;
    bool valid;
  };
  const std::string header = std::string(SaveManifest::HEADER) + "\n";
  // A record is a name, a size and a checksum, optionally followed by the size and checksum of a
  // pending write; "- -" stands for a file with no finished content yet. Each body gets a correct
  // check line, so a row is refused for its own fault and not for the checksum. The oversized row
  // is one byte above 1048576.
  const Case cases[] = {
      {"header only", header, true},
      {"one record", header + "a.bin 12 0000abcd\n", true},
      {"a record with a pending one", header + "a.bin 12 0000abcd 16 ffffffff\n", true},
      {"a file not written yet", header + "a.bin - - 16 ffffffff\n", true},
      {"empty", "", false},
      {"another header", "saves 2\n", false},
      {"a line without its newline", header + "a.bin 12 0000abcd", false},
      {"a name with a slash", header + "../a.bin 12 0000abcd\n", false},
      {"a name too long", header + std::string(65, 'a') + " 12 0000abcd\n", false},
      {"a size over the save cap", header + "a.bin 1048577 0000abcd\n", false},
      {"a negative size", header + "a.bin -1 0000abcd\n", false},
      {"a short checksum", header + "a.bin 12 abcd\n", false},
      {"a checksum that is not hex", header + "a.bin 12 0000abcg\n", false},
      {"four words", header + "a.bin 12 0000abcd 16\n", false},
      {"two spaces", header + "a.bin  12 0000abcd\n", false},
      {"the same file twice", header + "a.bin 12 0000abcd\na.bin 12 0000abcd\n", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SaveManifest::Parse(Checked(c.body)).has_value(), c.valid) << c.what;
  const std::string good = Checked(header + "a.bin 12 0000abcd\n");
  EXPECT_FALSE(SaveManifest::Parse(header + "a.bin 12 0000abcd\n")) << "without its check line";
  std::string flipped = good;
  // In "a.bin 12" the 2 is at offset 7. The changed line is still well formed, so only the check
  // line can expose it.
  flipped[header.size() + 7] = '3';  // a size of 13: one flipped bit in the records
  EXPECT_FALSE(SaveManifest::Parse(flipped)) << "a record that no longer matches the check line";

  std::string many = header;
  // The <= makes one record more than the limit.
  for (size_t i = 0; i <= SaveManifest::MAX_ENTRIES; ++i)
    many += "f" + std::to_string(i) + " 1 00000000\n";
  EXPECT_FALSE(SaveManifest::Parse(Checked(many))) << "more records than the limit";

  SaveManifest manifest;
  manifest.Set("b.bin", sky::RecordOf(Bytes{1, 2, 3}));
  // A pending record stands beside the current one, so both {1, 2, 3} and {4} match after the
  // round trip through text.
  manifest.AllowPending("b.bin", sky::RecordOf(Bytes{4}));
  std::optional<SaveManifest> back = SaveManifest::Parse(manifest.Format());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Format(), manifest.Format());
  EXPECT_EQ(back->Verify("b.bin", Bytes{1, 2, 3}), SaveManifest::Check::MATCHES);
  EXPECT_EQ(back->Verify("b.bin", Bytes{4}), SaveManifest::Check::MATCHES);
  // Same size as the recorded content, so the checksum has to tell them apart.
  EXPECT_EQ(back->Verify("b.bin", Bytes{1, 2, 4}), SaveManifest::Check::DIFFERS);
  // Having no record is a separate answer from a mismatch, because files without records are still
  // read by the plain rules.
  EXPECT_EQ(back->Verify("c.bin", Bytes{1}), SaveManifest::Check::NO_RECORD);
  EXPECT_EQ(sky::Crc32(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("123456789"), 9)),
            0xCBF43926u)
      << "the standard CRC-32 check value";
}

}  // namespace

}  // namespace sky::test
