/*
 * Drives the skins collection through whole runs of the game: a first start, unlocking and
 * selecting, saving, loading current, old and damaged files, console commands and building the
 * menu. A typical test puts bytes on disk with WriteFile, lets StartManager load them, then
 * compares the collection as one line of text from StateOf and the saved file byte by byte with
 * SkinsFile. Comparing everything at once means that a change to a skin the test did not touch
 * fails too. The save queue carries state between steps, so it is drained before a step whose own
 * save is to be seen through SkinsFileQueued. The unlocked and changed lists grow through a test
 * and are cleared where a new run begins.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Framework/Core/DebugConsole.h"
#include "Framework/Skins/PopulatableSkinsMenu.h"
#include "Framework/Skins/SkinChallenge.h"
#include "tests/Framework/Skins/SkinsFixture.h"

namespace sky::test {

namespace {

using namespace sky::test;
using sky::Bytes;
using sky::Files;
using sky::LogLevel;

// Every pack as "id(current) skin:XY ...", X = U(nlocked) or L(ocked), Y = s(elected once) or -.
std::string StateOf(SkinsManager& manager) {
  std::string out;
  for (SkinPack& pack : manager.skinPacks) {
    // Looking up a pack the manager does not know would add an entry to currentSkin. The ids here
    // come from the manager's own packs, so describing the state adds no foreign pack.
    const UnlockableSkin* current = manager.GetCurrentSkin(pack.id);
    out += pack.id + "(" + (current ? current->GetId() : "-") + ")";
    for (const UnlockableSkin& skin : pack.skins)
      out +=
          " " + skin.GetId() + ":" + (skin.IsLocked() ? "L" : "U") + (skin.HasBeenSelectedOnce() ? "s" : "-");
    // The separator follows the last pack as well, which is why the expected strings end in a
    // semicolon and a space.
    out += "; ";
  }
  return out;
}

// The first skin of each pack starts unlocked and already marked as selected, so it does not count
// as new. The others start locked. The packs and skins are those of SmallConfig, in its order, so
// a change there has to be made here and in FreshFile too.
const std::string FRESH =
    "color(default) default:Us red:L- green:L- purple:L-; hat(default) default:Us crown:L- cap:L-; ";

// The file of the fresh state, as the manager writes it.
Bytes FreshFile() {
  // The starting skins are unlocked with a progress of 0: being unlocked and having a finished
  // challenge are stored separately, and one does not imply the other.
  return SkinsFile({{"color",
                     "default",
                     {{"default", false, true, 0},
                      {"red", true, false, 0},
                      {"green", true, false, 0},
                      {"purple", true, false, 0}}},
                    {"hat",
                     "default",
                     {{"default", false, true, 0}, {"crown", true, false, 0}, {"cap", true, false, 0}}}});
}

using SkinsManagerTest = SkinsTest;

TEST_F(SkinsManagerTest, CreationTakesTheInstanceCopiesThePacksAndQueuesInit) {
  SkinsConfig config = SmallConfig();
  CreateManager(config);
  // The first manager is still alive at this point, so the instance has to pass to the second
  // while both exist.
  SkinsManager* manager = CreateManager(config);
  EXPECT_EQ(SkinsManager::instance.Get(), manager) << "the newest manager is the instance";
  ASSERT_EQ(manager->GetSkinPackCount(), 2);
  EXPECT_EQ(manager->GetSkinPackId(0), "color");
  EXPECT_EQ(manager->GetSkinPackId(1), "hat");
  // Writes into the manager's own packs. If they shared storage with the configuration, a run
  // would alter the asset that later managers start from.
  manager->skinPacks[0].skins[1].id = "renamed";
  EXPECT_EQ(manager->config->GetSkinPacks()[0].skins[1].GetId(), "red")
      << "the configuration is copied, not shared";
  const std::vector<std::string>& queued = resources->QueuedNames();
  EXPECT_EQ(std::count(queued.begin(), queued.end(), "SkinsManager"), 2) << "one loading step per manager";
  EXPECT_TRUE(manager->currentSkin.empty()) << "nothing is set up before the loading step";
  EXPECT_FALSE(Files::Exists(PathOf(SkinsManager::SAVE_FILE_NAME)));
}

TEST_F(SkinsManagerTest, FirstRunStartsEveryPackOnItsFirstSkinAndWritesTheFileAtOnce) {
  SkinsManager* manager = StartManager();
  EXPECT_EQ(StateOf(*manager), FRESH);
  EXPECT_EQ(manager->GetNewUnplayedSkinCount(), 0) << "the starting skins are not new";
  EXPECT_EQ(manager->GetUnlockedSkinCount(), 2);
  // Has to be asked before SavedBytes, which drains the queue and would leave nothing to find.
  EXPECT_TRUE(SkinsFileQueued()) << "written during the loading step itself";
  EXPECT_EQ(SavedBytes(), FreshFile());

  // Four colours and three hats give seven challenges, so index 4 is the first hat.
  ASSERT_EQ(manager->challenges.size(), 7u) << "one challenge per skin";
  EXPECT_EQ(manager->challenges[4]->GetSkinType(), "hat") << "pack order, then skin order";
  EXPECT_EQ(manager->challenges[4]->GetId(), "default");
  for (const auto& challenge : manager->challenges) {
    EXPECT_EQ(challenge->GetProgress(), 0);
    EXPECT_FALSE(challenge->IsFinished());
    EXPECT_EQ(challenge->GetTargetProgress(), 1);
  }
  EXPECT_TRUE(unlocked.empty());
  EXPECT_TRUE(changed.empty());
}

TEST_F(SkinsManagerTest, TheCollectionComesBackInTheNextRun) {
  {
    SkinsManager* manager = StartManager();
    // The target is 1, so this one step finishes the challenge and unlocks purple. Selecting it
    // next sets its selected mark. The cap is unlocked but not selected, so its record reads
    // unlocked, not selected, progress 1, and it must come back as "U-".
    manager->FindChallenge("color", "purple")->SetProgress(1);
    manager->SetCurrentSkin("color", "purple");
    manager->FindChallenge("hat", "cap")->SetProgress(1);
    EXPECT_EQ(
        SavedBytes(),
        SkinsFile({{"color",
                    "purple",
                    {{"default", false, true, 0},
                     {"red", true, false, 0},
                     {"green", true, false, 0},
                     {"purple", false, true, 1}}},
                   {"hat",
                    "default",
                    {{"default", false, true, 0}, {"crown", true, false, 0}, {"cap", false, false, 1}}}}));
    // The old manager is destroyed and a frame is run before the next one is created, so that the
    // second run does not share the engine with the first.
    sky::GameObject::Destroy(&manager->gameObject());
    engine.Step();
  }
  // The first run recorded purple and cap here. Without clearing them, the check that loading
  // raises no unlock event could not pass.
  unlocked.clear();
  SkinsManager* next = StartManager();
  EXPECT_EQ(StateOf(*next),
            "color(purple) default:Us red:L- green:L- purple:Us; hat(default) default:Us crown:L- cap:U-; ");
  EXPECT_EQ(next->FindChallenge("hat", "cap")->GetProgress(), 1);
  EXPECT_TRUE(next->FindChallenge("hat", "cap")->IsFinished());
  EXPECT_TRUE(unlocked.empty()) << "skins the file already has unlocked are not unlocked again";
  EXPECT_FALSE(SkinsFileQueued()) << "an unchanged collection is not written again";
}

TEST_F(SkinsManagerTest, CompletingAChallengeUnlocksItsSkinOnceAsANewSkin) {
  SkinsManager* manager = StartManager();
  // The first start has queued the file already. Only with that written does a queued file further
  // down prove that the unlock itself saved.
  saves->Drain();
  SkinChallenge* challenge = manager->FindChallenge("color", "red");
  ASSERT_NE(challenge, nullptr);
  challenge->SetProgress(5);
  EXPECT_EQ(challenge->GetProgress(), 1) << "clamped to the target";
  EXPECT_TRUE(challenge->IsFinished());
  EXPECT_EQ(unlocked, std::vector<std::string>{"red"});
  EXPECT_EQ(StateOf(*manager),
            "color(default) default:Us red:U- green:L- purple:L-; hat(default) default:Us crown:L- cap:L-; ");
  EXPECT_TRUE(SkinsFileQueued()) << "saved after the unlock";

  // Unlocking what is already unlocked, or what does not exist, changes nothing.
  saves->Drain();
  // Repeats a finished challenge, then asks for an unlocked skin, a starting skin, an unknown skin
  // and an unknown pack. All five calls must return without an event or a save.
  challenge->SetProgress(1);
  manager->UnlockSkin("color", "red");
  manager->UnlockSkin("color", "default");
  manager->UnlockSkin("color", "mauve");
  manager->UnlockSkin("ghost", "red");
  EXPECT_EQ(unlocked, std::vector<std::string>{"red"}) << "one event for the one unlock";
  EXPECT_FALSE(SkinsFileQueued());
  EXPECT_EQ(manager->FindChallenge("color", "mauve"), nullptr);
  EXPECT_EQ(manager->FindChallenge("ghost", "red"), nullptr);

  // A challenge below its target only records the progress.
  SkinChallenge* crown = manager->FindChallenge("hat", "crown");
  // Zero is below the target of 1, so the challenge stays open and the skin stays locked.
  crown->SetProgress(0);
  EXPECT_FALSE(crown->IsFinished());
  EXPECT_TRUE(manager->FindSkin("hat", "crown")->IsLocked());
}

TEST_F(SkinsManagerTest, SelectingASkinAnnouncesItOnceAndSelectingItAgainDoesNothing) {
  SkinsManager* manager = StartManager();
  manager->FindChallenge("color", "green")->SetProgress(1);
  // Unlocking green has queued a save. It is written now so that the next queued file belongs to
  // the selection.
  saves->Drain();

  manager->SetCurrentSkin("color", "green");
  const UnlockableSkin* green = manager->FindSkin("color", "green");
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].first, "color");
  // Compares addresses, not ids: an event carrying a copy of the skin would fail here. Listeners
  // receive a pointer into the manager's packs.
  EXPECT_EQ(changed[0].second, green) << "the event carries the manager's own skin";
  EXPECT_EQ(manager->GetCurrentSkin("color"), green);
  EXPECT_TRUE(green->HasBeenSelectedOnce()) << "no longer new";
  EXPECT_TRUE(SkinsFileQueued());

  saves->Drain();
  // Three ways to change nothing: the skin just selected, the skin another pack already started
  // on, and an id the pack does not have. The last one must also leave green as the current skin.
  manager->SetCurrentSkin("color", "green");
  manager->SetCurrentSkin("hat", "default");
  manager->SetCurrentSkin("color", "mauve");
  EXPECT_EQ(changed.size(), 1u) << "the current skin again, or no skin at all, is no change";
  EXPECT_FALSE(SkinsFileQueued()) << "and is not saved";
  EXPECT_EQ(manager->GetCurrentSkin("color"), green);

  // The lookup inserts an empty entry for the unknown pack. The selection that follows therefore
  // finds "ghost" in the map, and must still raise no event, since there is no such skin to
  // select.
  EXPECT_EQ(manager->GetCurrentSkin("ghost"), nullptr);
  EXPECT_TRUE(manager->currentSkin.contains("ghost")) << "asking adds the pack with no skin";
  manager->SetCurrentSkin("ghost", "red");
  EXPECT_EQ(changed.size(), 1u);
}

TEST_F(SkinsManagerTest, NewSkinsCountUntilSelectedAndTheUnlockAllCommandMakesNoneNew) {
  SkinsManager* manager = StartManager();
  manager->FindChallenge("color", "red")->SetProgress(1);
  manager->FindChallenge("color", "purple")->SetProgress(1);
  manager->FindChallenge("hat", "cap")->SetProgress(1);
  struct Case {
    // Without a value the count runs over the packs together, so 2 colours and 1 hat give 3. An
    // unknown pack counts as 0.
    std::optional<std::string> pack;
    int expected;
  };
  const std::vector<Case> beforeSelecting = {{std::nullopt, 3}, {"color", 2}, {"hat", 1}, {"ghost", 0}};
  for (const Case& c : beforeSelecting)
    EXPECT_EQ(manager->GetNewUnplayedSkinCount(c.pack), c.expected) << c.pack.value_or("all packs");
  // Three finished challenges plus the two starting skins.
  EXPECT_EQ(manager->GetUnlockedSkinCount(), 5);

  // Selecting red takes it off the new skins: purple and cap remain, which is 2 in total and 1 in
  // the colour pack.
  manager->SetCurrentSkin("color", "red");
  EXPECT_EQ(manager->GetNewUnplayedSkinCount(), 2);
  EXPECT_EQ(manager->GetNewUnplayedSkinCount("color"), 1);

  // Purple and cap are already unlocked but still new. The count reaching 0 shows that the command
  // marks such skins as selected too, not just the ones it unlocks.
  EXPECT_TRUE(DebugConsole::Execute("skins.unlockall"));
  EXPECT_EQ(manager->GetUnlockedSkinCount(), 7);
  EXPECT_EQ(manager->GetNewUnplayedSkinCount(), 0) << "skins unlocked from the console are not new";
}

TEST_F(SkinsManagerTest, PricesFollowThePageAndThePastTheListPagesPayTheLastPrice) {
  SkinsConfig config = SmallConfig();
  // An empty price list leaves no last price to fall back on, so this pack exercises the answer 0
  // with a warning.
  config.skinPacks.push_back(MakePack("block", {"default"}, {}));
  SkinsManager* manager = StartManager(config);
  struct Case {
    const char* pack;
    int page;
    int price;
  };
  // The page is clamped to the price list. The colour pack has prices at 0 to 2, so pages 3 and 40
  // pay the price at 2, which is 1000, and page -1 pays the one at 0, which is 250.
  const std::vector<Case> cases = {
      {"color", 0, 250},   {"color", 1, 500},  {"color", 2, 1000}, {"color", 3, 1000},
      {"color", 40, 1000}, {"color", -1, 250}, {"hat", 0, 300},    {"hat", 5, 300},
  };
  for (const Case& c : cases)
    EXPECT_EQ(manager->GetSkinPrice(c.pack, c.page), c.price) << c.pack << " page " << c.page;

  log.Clear();
  EXPECT_EQ(manager->GetSkinPrice("block", 0), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Skin pack \"block\" has no prices")) << log.Dump();
  EXPECT_EQ(manager->GetSkinPrice("ghost", 0), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Skin pack \"ghost\" not found")) << log.Dump();
}

TEST_F(SkinsManagerTest, PacksAndSkinsAreFoundByIdAndIndex) {
  SkinsConfig config = SmallConfig();
  // Set before StartManager, because the manager copies the packs when it is created and later
  // edits to this configuration would not reach it.
  config.skinPacks[1].menuRotation = {20, 150, 0};
  config.skinPacks[1].menuElementAnimation = SkinsMenuPageElement::SkinAnimation::SWAY;
  UnlockableSkin golden;
  golden.id = "golden";
  config.skinPacks[1].customSkins.push_back(golden);
  SkinsManager* manager = StartManager(config);

  EXPECT_EQ(manager->GetSkinCount("color"), 4);
  EXPECT_EQ(manager->GetSkinCount("ghost"), 0);
  // An index and an id must lead to the same object, not to equal copies, since callers change a
  // skin through the pointer they get.
  EXPECT_EQ(manager->GetSkin("color", 2), manager->FindSkin("color", "green"));
  // The pack has four skins, so 4 is the first index past the end. It and -1 must give null
  // instead of reading outside the list.
  EXPECT_EQ(manager->GetSkin("color", 4), nullptr);
  EXPECT_EQ(manager->GetSkin("color", -1), nullptr);
  EXPECT_EQ(manager->GetSkin("ghost", 0), nullptr);
  EXPECT_EQ(manager->FindSkin("hat", "golden"), nullptr) << "custom skins are outside the collection";
  ASSERT_NE(manager->GetCustomSkin("hat", "golden"), nullptr);
  // No challenge or command has unlocked golden; a custom skin is usable from the start.
  EXPECT_FALSE(manager->GetCustomSkin("hat", "golden")->IsLocked());
  EXPECT_EQ(manager->GetCustomSkin("color", "golden"), nullptr);
  EXPECT_EQ(manager->GetSkinPackId(2), "");
  EXPECT_EQ(manager->GetSkinPackMenuRotation("hat"), (sky::Vector3{20, 150, 0}));
  EXPECT_EQ(manager->GetSkinPackMenuRotation("ghost"), (sky::Vector3{0, 0, 0}));
  EXPECT_EQ(manager->GetSkinPackMenuElementAnimation("hat"), SkinsMenuPageElement::SkinAnimation::SWAY);
  // The colour pack sets no animation in the configuration, so this is the value a pack has by
  // default.
  EXPECT_EQ(manager->GetSkinPackMenuElementAnimation("color"), SkinsMenuPageElement::SkinAnimation::ROTATE);
}

// ---- reading saved files ----------------------------------------------------------------------------------

TEST_F(SkinsManagerTest, AnOldPerPackFileIsConvertedWrittenIntoTheNewFileAndThenDeleted) {
  WriteFile("colorskins.bin", LegacyFile(99, "green",
                                         {{"default", false, true, 0},
                                          {"red", false, true, 1},
                                          {"green", false, true, 0},
                                          {"purple", true, false, 1}}));
  // The file has no record for the hat pack's default skin. That skin keeps its starting state,
  // which is why the expected text still shows "default:Us".
  WriteFile("hatskins.bin", LegacyFile(99, "crown", {{"crown", false, true, 1}, {"cap", true, false, 1}}));
  // Filled by a listener that holds a reference to this local list, so unlock events may be raised
  // only while the test body runs. Each entry notes whether skins.bin was already queued at the
  // moment of an unlock. A save at that point would store a half-loaded collection.
  std::vector<bool> savedWhileLoading;
  EventManager::Listen<Events::Skins::SkinUnlocked>(
      managers, [&](const Events::Skins::SkinUnlocked&) { savedWhileLoading.push_back(SkinsFileQueued()); });

  SkinsManager* manager = StartManager();
  EXPECT_EQ(log.Count(LogLevel::Info), 2) << log.Dump();
  EXPECT_TRUE(log.ContainsExact(LogLevel::Info, "Legacy skin save file found. Version: 99")) << log.Dump();
  EXPECT_EQ(StateOf(*manager),
            "color(green) default:Us red:Us green:Us purple:U-; hat(crown) default:Us crown:Us cap:U-; ");
  // Purple and cap are stored as locked with progress 1, which meets the target. They unlock in
  // pack order. Red and crown also have progress 1 but are stored as unlocked, so they raise
  // nothing.
  EXPECT_EQ(unlocked, (std::vector<std::string>{"purple", "cap"}))
      << "a locked skin with a finished purchase unlocks anew";
  EXPECT_EQ(savedWhileLoading, (std::vector<bool>{false, false}))
      << "nothing is written in the middle of loading";

  // Checked before anything here drains the queue: when Init returns, the converted file has
  // already been written and the old ones are gone.
  EXPECT_FALSE(Files::Exists(PathOf("colorskins.bin")));
  EXPECT_FALSE(Files::Exists(PathOf("hatskins.bin")));
  EXPECT_EQ(
      SavedBytes(),
      SkinsFile({{"color",
                  "green",
                  {{"default", false, true, 0},
                   {"red", false, true, 1},
                   {"green", false, true, 0},
                   {"purple", false, false, 1}}},
                 {"hat",
                  "crown",
                  {{"default", false, true, 0}, {"crown", false, true, 1}, {"cap", false, false, 1}}}}));
}

TEST_F(SkinsManagerTest, AnOldFileStaysUntilTheConvertedFileIsOnDisk) {
  // A single hat record that makes the cap current, so it is easy to see whether the old file was
  // applied in each of the two runs.
  WriteFile("hatskins.bin", LegacyFile(99, "cap", {{"cap", false, true, 0}}));
  // A folder where the new file should go: the write fails.
  ASSERT_TRUE(Files::CreateDirectories(PathOf(SkinsManager::SAVE_FILE_NAME)));
  SkinsManager* manager = StartManager();
  EXPECT_EQ(manager->GetCurrentSkin("hat"), manager->FindSkin("hat", "cap")) << "the old file is applied";
  EXPECT_TRUE(Files::Exists(PathOf("hatskins.bin"))) << "but kept, since nothing replaces it yet";
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Legacy skin save files kept")) << log.Dump();

  // Next run, with a writable folder: converted again and then deleted.
  ASSERT_TRUE(Files::Remove(PathOf(SkinsManager::SAVE_FILE_NAME)));
  sky::GameObject::Destroy(&manager->gameObject());
  engine.Step();
  SkinsManager* next = StartManager();
  EXPECT_EQ(next->GetCurrentSkin("hat"), next->FindSkin("hat", "cap"));
  EXPECT_FALSE(Files::Exists(PathOf("hatskins.bin")));
  // Reads the converted file back. Its version is 100, so the old file was deleted with its
  // replacement really on disk.
  GameSave check(GameSave::Type::READ, -1);
  check.Load(SkinsManager::SAVE_FILE_NAME);
  EXPECT_EQ(check.GetVersion(), 100);
}

TEST_F(SkinsManagerTest, WhenBothFilesExistTheNewFileWinsAndOldOnlyRecordsStay) {
  // The old file unlocks red, green and purple and selects red. The new one disagrees about red
  // and the current skin, agrees on green, and says nothing of purple or the hats. That gives one
  // skin for each way the two can meet.
  WriteFile("colorskins.bin",
            LegacyFile(99, "red",
                       {{"red", false, true, 1}, {"green", false, true, 1}, {"purple", false, true, 1}}));
  WriteFile(SkinsManager::SAVE_FILE_NAME,
            SkinsFile({{"color", "green", {{"red", true, false, 0}, {"green", false, true, 1}}}}));
  SkinsManager* manager = StartManager();
  EXPECT_EQ(StateOf(*manager),
            "color(green) default:Us red:L- green:Us purple:Us; hat(default) default:Us crown:L- cap:L-; ")
      << "red and the current skin come from skins.bin; purple, which it does not mention, from the old file";
  EXPECT_FALSE(Files::Exists(PathOf("colorskins.bin")));
  // The merged result is saved whole, so the hat pack, which neither file mentioned, appears with
  // its starting values. Red is stored with progress 0: the newer record replaces the old progress
  // as well as the lock.
  EXPECT_EQ(SavedBytes(),
            SkinsFile({{"color",
                        "green",
                        {{"default", false, true, 0},
                         {"red", true, false, 0},
                         {"green", false, true, 1},
                         {"purple", false, true, 1}}},
                       {"hat",
                        "default",
                        {{"default", false, true, 0}, {"crown", true, false, 0}, {"cap", true, false, 0}}}}));
}

TEST_F(SkinsManagerTest, AnOldFileOfTheNewVersionIsLeftAlone) {
  // Same layout as an old file but with version 100, right above the 99 that is converted. It must
  // not be applied, logged, rewritten or deleted, so the bytes are compared at the end.
  const Bytes modern = LegacyFile(100, "red", {{"red", false, true, 1}});
  WriteFile("colorskins.bin", modern);
  SkinsManager* manager = StartManager();
  EXPECT_EQ(StateOf(*manager), FRESH);
  EXPECT_EQ(log.Count(LogLevel::Info), 0) << log.Dump();
  EXPECT_EQ(Files::ReadAll(PathOf("colorskins.bin"), sky::MAX_SAVE_FILE_BYTES).value_or(Bytes{}), modern);
}

TEST_F(SkinsManagerTest, AStoredFinishedPurchaseUnlocksALockedSkinAnew) {
  // The crown's record in the file, and what the crown is after loading.
  struct Case {
    const char* what;
    bool locked, selectedOnce;
    int32_t progress;
    const char* state;
    bool unlockEvent;
    // Whether loading leaves a save queued. The files here lack the colour pack and the other
    // hats, and the two rows with false show that missing records alone do not cause a rewrite.
    bool rewritten;
    int32_t progressAfter;
  };
  // In the first row the skin is stored as selected once, yet ends as "U-": unlocking anew clears
  // the mark, so the skin counts as new. In the last row a stored progress of 7 is cut to the
  // target of 1 and still counts as finished.
  const std::vector<Case> cases = {
      {"locked with a finished purchase", true, true, 1, "crown:U-", true, true, 1},
      {"unlocked with a finished purchase", false, true, 1, "crown:Us", false, false, 1},
      {"locked, nothing bought", true, false, 0, "crown:L-", false, false, 0},
      {"a progress past the target", true, false, 7, "crown:U-", true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // WriteFile first drains what the previous case left queued. A late write would otherwise
    // cover the file this case is about.
    WriteFile(SkinsManager::SAVE_FILE_NAME,
              SkinsFile({{"hat", "default", {SkinRecord{"crown", c.locked, c.selectedOnce, c.progress}}}}));
    unlocked.clear();
    SkinsManager* manager = StartManager();
    const UnlockableSkin* crown = manager->FindSkin("hat", "crown");
    std::string state =
        std::string("crown:") + (crown->IsLocked() ? "L" : "U") + (crown->HasBeenSelectedOnce() ? "s" : "-");
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(unlocked, c.unlockEvent ? std::vector<std::string>{"crown"} : std::vector<std::string>{});
    EXPECT_EQ(SkinsFileQueued(), c.rewritten) << "written once after loading, only when something changed";
    EXPECT_EQ(manager->FindChallenge("hat", "crown")->GetProgress(), c.progressAfter);
    sky::GameObject::Destroy(&manager->gameObject());
    engine.Step();
  }
}

TEST_F(SkinsManagerTest, RecordsOfUnknownPacksAndSkinsAreSkippedAndTheRestLinesUp) {
  // The records of "ghost" and "mauve" have to be read through to their end even though they are
  // dropped; stopping early would make the next id start in the middle of a record. Red under
  // "ghost" has progress 1 and must not be credited to the red of the colour pack. Green is locked
  // yet marked as selected, a combination that loads as it stands, hence "Ls".
  WriteFile(
      SkinsManager::SAVE_FILE_NAME,
      SkinsFile(
          {{"ghost", "x", {{"x", false, true, 1}, {"red", false, true, 1}}},
           {"color", "mauve", {{"mauve", false, true, 1}, {"red", false, true, 0}, {"green", true, true, 0}}},
           {"hat", "cap", {{"cap", false, true, 0}}}}));
  SkinsManager* manager = StartManager();
  EXPECT_EQ(StateOf(*manager),
            "color(default) default:Us red:Us green:Ls purple:L-; hat(cap) default:Us crown:L- cap:Us; ")
      << "a current skin the pack does not have falls back to its first skin";
  EXPECT_TRUE(unlocked.empty());
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(SkinsManagerTest, DamagedFilesReadWithTheirFallbacksAndNeverRunAway) {
  // The cut keeps 27 bytes: version 4, pack count 4, "color" 6, current skin "red" 4, skin count
  // 4, the record's "red" 4 and its lock flag 1. A short string takes one byte more than its
  // letters. Red is therefore still the current skin and locked, the rest of its record reads as
  // false and 0, and the hats keep their starting state.
  Bytes cutInRecord =
      SkinsFile({{"color", "red", {{"red", true, false, 0}}}, {"hat", "cap", {{"cap", false, true, 0}}}});
  // Ends just after red's "locked": the rest of the record and the hat pack are missing.
  cutInRecord.resize(4 + 4 + 6 + 4 + 4 + 4 + 1);
  Utils::SaveWriter negative;
  negative.WriteInt(100);
  negative.WriteInt(-5);
  // Announces about a billion packs in a file of 8 bytes. A loop that ran to the announced count
  // would fail on each read, which the limit on logged errors below would catch.
  Utils::SaveWriter huge;
  huge.WriteInt(100);
  huge.WriteInt(1 << 30);
  Utils::SaveWriter hugeSkins;
  hugeSkins.WriteInt(100);
  hugeSkins.WriteInt(1);
  hugeSkins.WriteString("color");
  hugeSkins.WriteString("default");
  // Still fits a signed 32-bit number, whose largest value is 2,147,483,647, so it arrives as a
  // large positive count with no records behind it.
  hugeSkins.WriteInt(2'000'000'000);
  struct Case {
    const char* what;
    Bytes file;
    std::string state;
    bool rewritten;
  };
  // Damage in the first four rows falls back to starting values in memory and leaves the file
  // unwritten. An empty file is different: it is treated like a first run and a fresh file is
  // saved.
  const std::vector<Case> cases = {
      {"cut inside a record", cutInRecord,
       "color(red) default:Us red:L- green:L- purple:L-; hat(default) default:Us crown:L- cap:L-; ", false},
      {"a negative pack count", negative.Bytes(), FRESH, false},
      {"a pack count far beyond the data", huge.Bytes(), FRESH, false},
      {"a skin count far beyond the data", hugeSkins.Bytes(), FRESH, false},
      {"zero bytes and no backup", Bytes{}, FRESH, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(SkinsManager::SAVE_FILE_NAME, c.file);
    // An earlier write may have left a backup, and an empty file could then be restored from it.
    // Removing it after WriteFile also covers a backup made while the queue was drained there.
    Files::Remove(GameSave::GetBackupFilePath(SkinsManager::SAVE_FILE_NAME));
    log.Clear();
    SkinsManager* manager = StartManager();
    EXPECT_EQ(StateOf(*manager), c.state);
    EXPECT_LE(log.Count(LogLevel::Error), 4) << "reading stops where the data ends\n" << log.Dump();
    EXPECT_EQ(SkinsFileQueued(), c.rewritten);
    if (c.rewritten) {
      EXPECT_EQ(SavedBytes(), FreshFile());
    }
    sky::GameObject::Destroy(&manager->gameObject());
    engine.Step();
  }
}

TEST_F(SkinsManagerTest, ARestoredCloudSaveReloadsTheCollection) {
  SkinsManager* manager = StartManager();
  // The file changes under a running manager. WriteFile drains the queue first, so the save queued
  // by the first start cannot land on top of the restored file.
  WriteFile(SkinsManager::SAVE_FILE_NAME, SkinsFile({{"color", "red", {{"red", false, true, 1}}},
                                                     {"hat", "crown", {{"crown", false, true, 1}}}}));
  EventManager::Raise<Events::DataStorage::CloudSaveLoaded>();
  EXPECT_EQ(StateOf(*manager),
            "color(red) default:Us red:Us green:L- purple:L-; hat(crown) default:Us crown:Us cap:L-; ");
  EXPECT_TRUE(manager->FindChallenge("color", "red")->IsFinished());
}

TEST_F(SkinsManagerTest, TheEndOfALevelAndAWatchedAdSave) {
  SkinsManager* manager = StartManager();
  saves->Drain();
  // Changes the skin itself and does not go through the manager's UnlockSkin, so it is the end of
  // the level that has to bring the change to disk.
  manager->FindSkin("hat", "cap")->SetLocked(false);
  EventManager::Raise<Events::Core::End>();
  EXPECT_TRUE(SkinsFileQueued());
  saves->Drain();
  manager->FindSkin("hat", "crown")->SetLocked(false);
  manager->OnSkinAdWatched();
  EXPECT_TRUE(SkinsFileQueued());
  saves->Drain();
  // Both skins come back unlocked although their challenges stand at 0. Loading takes the stored
  // lock state and does not work it out from the progress.
  SkinsManager* next = StartManager();
  EXPECT_EQ(StateOf(*next),
            "color(default) default:Us red:L- green:L- purple:L-; hat(default) default:Us crown:U- cap:U-; ");
}

TEST_F(SkinsManagerTest, ASecondInitKeepsTheSameChallengeObjects) {
  SkinsManager* manager = StartManager();
  SkinChallenge* crown = manager->FindChallenge("hat", "crown");
  crown->SetProgress(1);
  // The progress must be on disk before the second Init, which loads the collection from the file
  // again.
  saves->Drain();
  manager->Init();
  // Compares addresses: Init has to update the existing challenges. Building new ones would leave
  // a dangling pointer with anyone who kept the old.
  EXPECT_EQ(manager->FindChallenge("hat", "crown"), crown) << "whoever holds a challenge keeps a live one";
  EXPECT_TRUE(crown->IsFinished()) << "its saved progress is read back";
  EXPECT_FALSE(manager->FindSkin("hat", "crown")->IsLocked());
}

// ---- the skins menu ------------------------------------------------------------------------------------

class FakeSkinsMenu : public sky::Component, public PopulatableSkinsMenu {
 public:
  void Populate() override { ++populateCalls; }
  int populateCalls = 0;
  [[nodiscard]] std::string DescribeForLog() const override { return "FakeSkinsMenu"; }
};

TEST_F(SkinsManagerTest, EveryLevelInitialisationAsksTheMenuToBuildItsPages) {
  sky::GameObject* menuObject = sky::GameObject::Create("SkinsMenu");
  // The component sits on a child of the object the message returns, so the search has to go down
  // the hierarchy, and into inactive objects as well.
  sky::GameObject* panel = sky::GameObject::Create("Panel", &menuObject->transform());
  auto* menu = panel->AddComponent<FakeSkinsMenu>();
  menuObject->SetActive(false);  // a hidden menu is built all the same
  // This answer is how the manager gets hold of the menu; the test hands it over in no other way.
  MessageManager::Answer("SkinsMenu", [menuObject] { return menuObject; });
  StartManager();
  EXPECT_EQ(menu->populateCalls, 0) << "not before the level initialises";
  EventManager::Raise<Events::Core::Init>();
  // A second initialisation must populate again. A manager that remembered having built the menu
  // would stop at 1.
  EventManager::Raise<Events::Core::Init>();
  EXPECT_EQ(menu->populateCalls, 2);
}

// ---- developer console
// --------------------------------------------------------------------------------------

TEST_F(SkinsManagerTest, ConsoleCommandsHaveTheirHelpTexts) {
  StartManager();
  const std::vector<std::pair<const char*, const char*>> helps = {
      {"skins.unlockall", "Unlocks every skin"},
      {"skins.unlockpack", "Unlocks every skin in pack"},
      {"skins.unlock", "Unlocks a skin"},
      {"skins.lockall", "Locks every skin"},
      {"skins.lockpack", "Locks every skin in pack"},
      {"skins.lock", "Locks a skin"},
  };
  for (auto [name, help] : helps) {
    const ConsoleRegistry::Command* command = DebugConsole::Registry().Find(name);
    // Must stop the test on null, because the next line reads through the pointer.
    ASSERT_NE(command, nullptr) << name;
    EXPECT_EQ(command->help, help) << name;
  }
}

TEST_F(SkinsManagerTest, ConsoleCommandsSetTheSkinsDirectlyAndSave) {
  struct Case {
    // Run in order from a fresh collection; the state is compared after the last one.
    std::vector<const char*> lines;
    const char* state;
  };
  // The second row shows that skins.unlockall passes over the default skin: once locked by name,
  // it stays "L-" and remains the current skin. In the same way skins.lockall and skins.lockpack
  // leave it unlocked, which is why locking after unlocking everything gives the fresh state
  // again. Naming the skin in skins.lock or skins.unlock does change it. Locking clears the
  // selected mark and unlocking sets it.
  const std::vector<Case> cases = {
      {{"skins.unlockall"},
       "color(default) default:Us red:Us green:Us purple:Us; hat(default) default:Us crown:Us cap:Us; "},
      {{"skins.lock color default", "skins.unlockall"},
       "color(default) default:L- red:Us green:Us purple:Us; hat(default) default:Us crown:Us cap:Us; "},
      {{"skins.unlockall", "skins.lockall"}, FRESH.c_str()},
      {{"skins.unlockpack hat"},
       "color(default) default:Us red:L- green:L- purple:L-; hat(default) default:Us crown:Us cap:Us; "},
      {{"skins.unlockall", "skins.lockpack color"},
       "color(default) default:Us red:L- green:L- purple:L-; hat(default) default:Us crown:Us cap:Us; "},
      {{"skins.unlock color red"},
       "color(default) default:Us red:Us green:L- purple:L-; hat(default) default:Us crown:L- cap:L-; "},
      {{"skins.lock color default", "skins.unlock color default"}, FRESH.c_str()},
      {{"skins.unlockall", "skins.lock hat crown"},
       "color(default) default:Us red:Us green:Us purple:Us; hat(default) default:Us crown:L- cap:Us; "},
  };
  SkinsManager* manager = StartManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    // Drain, remove, Init puts the one manager back to a first run. Draining first keeps a waiting
    // save from recreating the file after its removal. The drain after Init writes the fresh file,
    // so that a queued save below comes from the commands.
    saves->Drain();
    Files::Remove(PathOf(SkinsManager::SAVE_FILE_NAME));
    manager->Init();
    saves->Drain();
    for (const char* line : c.lines)
      EXPECT_TRUE(DebugConsole::Execute(line));
    EXPECT_EQ(StateOf(*manager), c.state);
    EXPECT_TRUE(SkinsFileQueued()) << "saved afterwards";
    // Unlike a finished challenge, a console unlock bypasses the announcement, so nothing that
    // listens for new skins reacts to it.
    EXPECT_TRUE(unlocked.empty()) << "no events";
    EXPECT_TRUE(changed.empty());
    for (const auto& challenge : manager->challenges)
      EXPECT_EQ(challenge->GetProgress(), 0) << "challenges untouched";
  }
  // What a command saves is what the next run starts with.
  saves->Drain();
  SkinsManager* next = StartManager();
  EXPECT_EQ(StateOf(*next), cases.back().state);
}

TEST_F(SkinsManagerTest, ConsoleCommandsWithUnknownPacksOrSkins) {
  struct Case {
    const char* line;
    const char* warning;  // null: nothing is logged
  };
  // A pack command warns about an unknown pack, while the commands for a single skin pass silently
  // over an unknown pack or skin. A wrong number of ids is reported in both kinds: two are needed
  // for a skin and exactly one for a pack.
  const std::vector<Case> cases = {
      {"skins.unlockpack ghost", "Skin pack \"ghost\" not found"},
      {"skins.lockpack ghost", "Skin pack \"ghost\" not found"},
      {"skins.unlock color mauve", nullptr},
      {"skins.lock ghost red", nullptr},
      {"skins.unlock color", "skins.unlock: give a pack id and a skin id"},
      {"skins.lockpack color hat", "skins.lockpack: give one pack id"},
  };
  SkinsManager* manager = StartManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    saves->Drain();
    log.Clear();
    // True even for lines that end in a warning: the result says that the command was found, not
    // that it changed something.
    EXPECT_TRUE(DebugConsole::Execute(c.line));
    if (c.warning != nullptr) {
      EXPECT_TRUE(log.ContainsExact(LogLevel::Warning, c.warning)) << log.Dump();
    } else {
      EXPECT_EQ(log.Count(LogLevel::Warning), 0) << log.Dump();
    }
    EXPECT_EQ(StateOf(*manager), FRESH);
    EXPECT_FALSE(SkinsFileQueued()) << "nothing changed, nothing saved";
  }
}

}  // namespace

}  // namespace sky::test
