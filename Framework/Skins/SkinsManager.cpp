/*
 * Keeps the player's skins in memory and in step with the save file. Awake copies the packs and
 * queues Init, which resets the skins, builds the challenges, registers the console commands and
 * then loads, each step relying on the state left by the ones before. Lookups go from pack id to
 * pack to skin and hand out pointers into `skinPacks`. Changes write to the skin in place and then
 * call Save. While Load runs, loadDepth_ turns such saves into the savePending_ flag, and Load
 * writes once at the end.
 */
#include "Framework/Skins/SkinsManager.h"

#include <algorithm>
#include <utility>

#include "Framework/Core/DebugConsole.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/GameSave.h"
#include "Framework/Core/GameSaveManager.h"
#include "Framework/Core/MessageManager.h"
#include "Framework/Core/ResourceManager.h"
#include "Framework/Core/Singleton.h"
#include "Framework/Skins/PopulatableSkinsMenu.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"

namespace sky {

sky::Ref<SkinsManager> SkinsManager::instance;

SKY_COMPONENT(SkinsManager, "SkinsManager") {
  fields.Add("config", &SkinsManager::config);
}

namespace {

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text);
  quoted.push_back('"');
  return quoted;
}

}  // namespace

// Marks the time during which Save() must not write. It is a counter rather than a flag, so an
// inner scope ending (2 to 1) does not reopen saving for the outer one, and the destructor lowers
// it on every way out of the block.
class SkinsManager::LoadScope {
 public:
  explicit LoadScope(SkinsManager& manager) : manager_(manager) { ++manager_.loadDepth_; }
  ~LoadScope() { --manager_.loadDepth_; }
  LoadScope(const LoadScope&) = delete;
  LoadScope& operator=(const LoadScope&) = delete;

 private:
  SkinsManager& manager_;
};

// ---- life cycle -----------------------------------------------------------------------------------------

void SkinsManager::Awake() {
  Singleton::SetInstance(this, instance);
  if (config) {
    // This assignment gives the skins the addresses that currentSkin will point to, so it has to
    // come before Init. Replacing the vector later would leave those pointers dangling.
    skinPacks = config->GetSkinPacks();
  } else {
    sky::Log::Warning("SkinsManager has no configuration asset; there are no skins", this);
  }
  // Reading a save file takes an empty id for the end of its data, so every pack and skin needs an id.
  for (const SkinPack& pack : skinPacks) {
    if (pack.id.empty()) sky::Log::Warning("A skin pack has no id", this);
    if (pack.skins.empty()) sky::Log::Warning("Skin pack " + Quoted(pack.id) + " has no skins", this);
    for (const UnlockableSkin& skin : pack.skins)
      if (skin.id.empty()) sky::Log::Warning("Skin pack " + Quoted(pack.id) + " has a skin without id", this);
  }
  EventManager::Listen<Events::Core::Init>(this, [this] { OnInit(); });
  EventManager::Listen<Events::Core::End>(this, [this] { Save(); });
  // Load runs here without ResetSkins before it, so skins the file has no record of keep the state
  // they have at that moment.
  EventManager::Listen<Events::DataStorage::CloudSaveLoaded>(this, [this] { Load(); });
  ResourceManager::Queue([this] { Init(); }, "SkinsManager");
}

void SkinsManager::Init() {
  // The order matters: the reset would wipe loaded flags if it came after Load, and
  // ReadSkinRecords passes stored progress to challenges that must exist by then, or the progress
  // is dropped.
  ResetSkins();
  BuildChallenges();
  RegisterConsoleCommands();
  Load();
}

void SkinsManager::ResetSkins() {
  currentSkin.clear();
  for (SkinPack& pack : skinPacks) {
    for (UnlockableSkin& skin : pack.skins) {
      skin.locked = true;
      skin.selectedOnce = false;
    }
    // The first skin of a pack starts open and already seen, so the player has something to wear
    // and it is not counted as new. A pack without a first skin still gets its currentSkin entry,
    // holding null.
    UnlockableSkin* first = pack.FirstSkin();
    if (first != nullptr) {
      first->locked = false;
      first->selectedOnce = true;
    }
    currentSkin[pack.id] = first;
  }
}

void SkinsManager::BuildChallenges() {
  // The list has the shape of the packs, which never change after creation: a second Init resets the
  // challenges in place, so whoever holds one keeps a live object.
  size_t skinCount = 0;
  for (const SkinPack& pack : skinPacks)
    skinCount += pack.skins.size();
  // Packs of 3 and 5 skins need 8 challenges: the first Init finds 0 and builds them, the next
  // finds 8 and only resets them. With no skins at all, 0 equals 0 and there is nothing to do.
  if (challenges.size() == skinCount) {
    for (const std::unique_ptr<SampleSkinChallengeBuy>& challenge : challenges)
      challenge->Reset();
    return;
  }
  challenges.clear();
  challenges.reserve(skinCount);
  for (const SkinPack& pack : skinPacks)
    for (const UnlockableSkin& skin : pack.skins)
      challenges.push_back(std::make_unique<SampleSkinChallengeBuy>(this, pack.id, skin.id));
}

void SkinsManager::OnInit() {
  // Runs without a skins menu (headless tools, a game without its menus) are normal: nothing to fill.
  if (!MessageManager::HasObjectAnswer("SkinsMenu")) return;
  sky::GameObject* menuObject = MessageManager::Object("SkinsMenu");
  if (menuObject == nullptr) return;
  if (auto* menu = menuObject->GetComponentInChildren<PopulatableSkinsMenu>(true)) menu->Populate();
}

// ---- queries ----------------------------------------------------------------------------------------------

SkinsManager::SkinPack* SkinsManager::FindSkinPack(std::string_view id) {
  for (SkinPack& pack : skinPacks)
    if (pack.id == id) return &pack;
  return nullptr;
}

UnlockableSkin* SkinsManager::GetCurrentSkin(const std::string& type) {
  return currentSkin[type];
}

int SkinsManager::GetSkinCount(const std::string& type) {
  SkinPack* pack = FindSkinPack(type);
  return pack ? static_cast<int>(pack->skins.size()) : 0;
}

UnlockableSkin* SkinsManager::GetSkin(const std::string& type, int index) {
  SkinPack* pack = FindSkinPack(type);
  // The bounds are checked on the signed index, before the cast below would turn -1 into a huge
  // size_t.
  if (pack == nullptr || index < 0 || index >= static_cast<int>(pack->skins.size())) return nullptr;
  return &pack->skins[static_cast<size_t>(index)];
}

UnlockableSkin* SkinsManager::FindSkin(const std::string& type, const std::string& id) {
  SkinPack* pack = FindSkinPack(type);
  return pack ? pack->FindSkin(id) : nullptr;
}

UnlockableSkin* SkinsManager::GetCustomSkin(const std::string& type, const std::string& id) {
  SkinPack* pack = FindSkinPack(type);
  return pack ? pack->FindCustomSkin(id) : nullptr;
}

SkinChallenge* SkinsManager::FindChallenge(const std::string& skinType, const std::string& skinId) {
  // Both the pack and the skin id have to match, because a skin id is unique only within its pack.
  for (const std::unique_ptr<SampleSkinChallengeBuy>& challenge : challenges)
    if (challenge->GetSkinType() == skinType && challenge->GetId() == skinId) return challenge.get();
  return nullptr;
}

int SkinsManager::GetNewUnplayedSkinCount(std::optional<std::string> packId) {
  int count = 0;
  for (const SkinPack& pack : skinPacks) {
    // Without a pack id every pack is counted; an id that matches no pack skips them all and gives
    // 0.
    if (packId && pack.id != *packId) continue;
    count +=
        static_cast<int>(std::count_if(pack.skins.begin(), pack.skins.end(),
                                       [](const UnlockableSkin& s) { return !s.locked && !s.selectedOnce; }));
  }
  return count;
}

int SkinsManager::GetUnlockedSkinCount() {
  int count = 0;
  for (const SkinPack& pack : skinPacks)
    count += static_cast<int>(std::count_if(pack.skins.begin(), pack.skins.end(),
                                            [](const UnlockableSkin& s) { return !s.locked; }));
  return count;
}

const std::string& SkinsManager::GetSkinPackId(int index) const {
  // The method returns a reference, so the empty answer must be an object that outlives the call.
  static const std::string none;
  if (index < 0 || index >= GetSkinPackCount()) return none;
  return skinPacks[static_cast<size_t>(index)].id;
}

sky::Vector3 SkinsManager::GetSkinPackMenuRotation(const std::string& id) {
  SkinPack* pack = FindSkinPack(id);
  return pack ? pack->menuRotation : sky::Vector3{};
}

SkinsManager::SkinAnimation SkinsManager::GetSkinPackMenuElementAnimation(const std::string& id) {
  SkinPack* pack = FindSkinPack(id);
  // The fallback for an unknown pack is whatever a default-constructed SkinPack holds, so it
  // follows that default if it changes.
  return pack ? pack->menuElementAnimation : SkinPack{}.menuElementAnimation;
}

int SkinsManager::GetSkinPrice(const std::string& pack, int pageIndex) {
  SkinPack* found = FindSkinPack(pack);
  // An empty list has to be caught here: `last` would be -1 below, and std::clamp is undefined
  // when its upper bound is under its lower one.
  if (found == nullptr || found->prices.empty()) {
    sky::Log::Warning("Skin pack " + Quoted(pack) + (found ? " has no prices" : " not found") + "; price 0",
                      this);
    return 0;
  }
  const int last = static_cast<int>(found->prices.size()) - 1;
  // With prices 100, 200, 300 `last` is 2: page 1 costs 200, page 5 is clamped to 2 and costs 300,
  // and page -1 is clamped to 0 and costs 100.
  return found->prices[static_cast<size_t>(std::clamp(pageIndex, 0, last))];
}

// ---- changes ----------------------------------------------------------------------------------------------

void SkinsManager::SetCurrentSkin(const std::string& type, const std::string& id) {
  // A reference to the map's own entry, so assigning to `current` below changes the collection. An
  // unknown pack id gets a null entry here, even though the method then returns without a change.
  UnlockableSkin*& current = currentSkin[type];
  UnlockableSkin* skin = FindSkin(type, id);
  // Only existence and an actual change are tested; the locked flag is not consulted, so that
  // decision rests with the caller.
  if (skin == nullptr || skin == current) return;
  current = skin;
  skin->selectedOnce = true;
  Save();
  // Raised last, so a listener that asks GetCurrentSkin already gets the new skin.
  EventManager::Raise(Events::Skins::SkinChanged(type, skin));
}

void SkinsManager::UnlockSkin(const std::string& type, const std::string& id) {
  UnlockableSkin* skin = FindSkin(type, id);
  // Returning early for an unlocked skin keeps its selectedOnce flag, so a repeated unlock does
  // not make it new again or raise a second event.
  if (skin == nullptr || !skin->locked) return;
  skin->locked = false;
  skin->selectedOnce = false;
  EventManager::Raise(Events::Skins::SkinUnlocked(id));
  // When a challenge completes during Load and leads here, this only sets savePending_, and Load
  // does the writing.
  Save();
}

// ---- save file --------------------------------------------------------------------------------------------

GameSave SkinsManager::BuildSaveFile() {
  // The values carry no names, so their order is the format: ReadSaveFile and ReadSkinRecords must
  // read exactly what is written here, in the same sequence. A change to one side needs the same
  // change on the other and a thought for files already on disk.
  GameSave save(GameSave::Type::WRITE, SAVE_FILE_VERSION);
  save.WriteInt(static_cast<int32_t>(skinPacks.size()));
  for (const SkinPack& pack : skinPacks) {
    save.WriteString(pack.id);
    auto current = currentSkin.find(pack.id);
    // A pack without a current skin stores an empty id; on reading, SetCurrentFromSave falls back
    // to the first skin when the id finds none.
    save.WriteString(current != currentSkin.end() && current->second != nullptr ? current->second->id : "");
    save.WriteInt(static_cast<int32_t>(pack.skins.size()));
    for (const UnlockableSkin& skin : pack.skins) {
      save.WriteString(skin.id);
      save.WriteBool(skin.locked);
      save.WriteBool(skin.selectedOnce);
      const SkinChallenge* challenge = FindChallenge(pack.id, skin.id);
      // A skin without a challenge still writes a 0, which keeps every record the same four values
      // long.
      save.WriteInt(challenge ? challenge->GetProgress() : 0);
    }
  }
  return save;
}

void SkinsManager::Save() {
  // Mid-load the collection is partly old and partly read, and writing it would put that mixture
  // on disk. The request is remembered instead.
  if (loadDepth_ > 0) {
    savePending_ = true;
    return;
  }
  GameSave save = BuildSaveFile();
  save.Save(SAVE_FILE_NAME);
}

void SkinsManager::Load() {
  bool changed = false;
  std::vector<std::string> convertedFiles;
  {
    LoadScope loading(*this);
    savePending_ = false;
    // Old files are applied before "skins.bin", so where both describe the same skin the newer
    // format has the last word.
    convertedFiles = ConvertLegacySaveFiles();
    changed = !convertedFiles.empty();
    if (!GameSave::Exists(SAVE_FILE_NAME)) {
      changed = true;
    } else if (!ReadSaveFile()) {
      changed = true;  // nothing could be read: write the state as it stands
    }
    // Requests made by challenges that finished while being read count as a change; they are
    // collected before the scope ends and Save() writes directly again.
    changed = changed || savePending_;
    savePending_ = false;
  }
  if (!changed) return;
  // Built here rather than through Save(), because the same GameSave is needed afterwards to
  // compare with what reached the disk.
  GameSave save = BuildSaveFile();
  save.Save(SAVE_FILE_NAME);
  if (!convertedFiles.empty()) DeleteLegacyFilesOnceSaved(convertedFiles, save);
}

std::vector<std::string> SkinsManager::ConvertLegacySaveFiles() {
  std::vector<std::string> converted;
  for (SkinPack& pack : skinPacks) {
    if (pack.legacySaveFile.empty() || !GameSave::Exists(pack.legacySaveFile)) continue;
    GameSave save(GameSave::Type::READ, -1);
    save.Load(pack.legacySaveFile);
    if (!save.CanRead()) {
      sky::Log::Warning("Legacy skin save file " + Quoted(pack.legacySaveFile) + " could not be read; kept",
                        this);
      // Left out of `converted`, so the file is not deleted and is tried again at the next Load.
      continue;
    }
    // Version 99 is converted; version 100 and up is not in the per-pack layout, so the file is
    // neither applied nor listed for deletion.
    if (save.GetVersion() >= SAVE_FILE_VERSION_MODULAR_START) continue;
    sky::Log::Info("Legacy skin save file found. Version: " + std::to_string(save.GetVersion()), this);
    currentSkin.try_emplace(pack.id, nullptr);
    SetCurrentFromSave(pack, save.ReadString(""));
    // The result can be ignored: an old file holds a single pack, so there is no following record
    // to line up with.
    ReadSkinRecords(save, &pack, save.ReadCount(0, MAX_SKIN_RECORDS));
    converted.push_back(pack.legacySaveFile);
  }
  return converted;
}

bool SkinsManager::ReadSaveFile() {
  GameSave save(GameSave::Type::READ, -1);
  save.Load(SAVE_FILE_NAME);
  // False is reserved for a file that cannot be read at all. One that ends early still returns
  // true, with the records before the break applied.
  if (!save.CanRead()) return false;
  const int32_t packCount = save.ReadCount(0, MAX_PACK_RECORDS);
  for (int32_t i = 0; i < packCount; ++i) {
    const std::string packId = save.ReadString("");
    // No pack has an empty id: an empty one means the data ran out, and everything after is fallbacks.
    if (packId.empty()) break;
    // Read before the pack is looked up, because the id has to be consumed even when the pack is
    // unknown.
    const std::string currentId = save.ReadString("");
    SkinPack* pack = FindSkinPack(packId);
    if (pack != nullptr) SetCurrentFromSave(*pack, currentId);
    // Records of packs the configuration no longer has are read all the same, so the next pack lines up.
    if (!ReadSkinRecords(save, pack, save.ReadCount(0, MAX_SKIN_RECORDS))) break;
  }
  return true;
}

void SkinsManager::SetCurrentFromSave(SkinPack& pack, const std::string& skinId) {
  // Sets the pointer only: no event, no save and no change to selectedOnce, which comes from the
  // skin's own record.
  UnlockableSkin* skin = pack.FindSkin(skinId);
  currentSkin[pack.id] = skin != nullptr ? skin : pack.FirstSkin();
}

bool SkinsManager::ReadSkinRecords(GameSave& save, SkinPack* pack, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const std::string skinId = save.ReadString("");
    if (skinId.empty()) return false;
    // All the values of a record are read before the skin is looked up, so a skin that no longer
    // exists is skipped without shifting the next record.
    const bool locked = save.ReadBool(false);
    const bool selectedOnce = save.ReadBool(false);
    int32_t progress = save.ReadInt(0);
    if (progress < 0) {
      // Progress only grows from 0; a negative one is damage (the challenge caps it from above).
      sky::Log::Warning(std::string(SAVE_FILE_NAME) + ": progress " + std::to_string(progress) + " of skin " +
                            Quoted(skinId) + " read as 0",
                        this);
      progress = 0;
    }
    UnlockableSkin* skin = pack != nullptr ? pack->FindSkin(skinId) : nullptr;
    if (skin == nullptr) continue;
    // The flags go in before the progress: SetProgress may complete the challenge and unlock the
    // skin, and assigning `locked` afterwards would undo that.
    skin->locked = locked;
    skin->selectedOnce = selectedOnce;
    // A stored progress that completes the fresh challenge finishes it again; for a skin the record says is
    // locked, that unlocks it anew.
    if (SkinChallenge* challenge = FindChallenge(pack->id, skinId)) challenge->SetProgress(progress);
  }
  return true;
}

void SkinsManager::DeleteLegacyFilesOnceSaved(const std::vector<std::string>& legacyFiles,
                                              const GameSave& written) {
  // The queue writes in the background; the conversion happens once, so waiting for the write here is
  // cheap, and it is the only way to know the old files are no longer needed.
  if (Internal::GameSaveManager* queue = Internal::GameSaveManager::instance.Get()) queue->Drain();
  // Starts out false, so a missing file, an unreadable one and one with different contents all end
  // the same way: the old files stay.
  bool onDisk = false;
  if (GameSave::Exists(SAVE_FILE_NAME)) {
    GameSave check(GameSave::Type::READ, -1);
    check.Load(SAVE_FILE_NAME);
    onDisk = check.CanRead() && check.data() == written.data();
  }
  if (!onDisk) {
    sky::Log::Warning(std::string("Legacy skin save files kept: ") + SAVE_FILE_NAME +
                          " could not be written; they are converted again next time",
                      this);
    return;
  }
  for (const std::string& file : legacyFiles)
    GameSave::Delete(file);
}

// ---- developer console ------------------------------------------------------------------------------------

void SkinsManager::RegisterConsoleCommands() {
  // Each lock command shares its handler with the matching unlock command and differs only in the
  // last argument; the command name is passed along just for the warning text.
  ConsoleRegistry& console = DebugConsole::Registry();
  console.AddCommand(this, CONSOLE_NAMESPACE, "unlockall", "Unlocks every skin",
                     [this] { SetAllSkinsLocked(false); });
  console.AddStringCommand(this, CONSOLE_NAMESPACE, "unlockpack", "Unlocks every skin in pack",
                           [this](const std::string& text) { SetPackLocked("unlockpack", text, false); });
  console.AddStringCommand(this, CONSOLE_NAMESPACE, "unlock", "Unlocks a skin",
                           [this](const std::string& text) { SetOneSkinLocked("unlock", text, false); });
  console.AddCommand(this, CONSOLE_NAMESPACE, "lockall", "Locks every skin",
                     [this] { SetAllSkinsLocked(true); });
  console.AddStringCommand(this, CONSOLE_NAMESPACE, "lockpack", "Locks every skin in pack",
                           [this](const std::string& text) { SetPackLocked("lockpack", text, true); });
  console.AddStringCommand(this, CONSOLE_NAMESPACE, "lock", "Locks a skin",
                           [this](const std::string& text) { SetOneSkinLocked("lock", text, true); });
}

void SkinsManager::SetPackSkinsLocked(SkinPack& pack, bool locked) {
  for (UnlockableSkin& skin : pack.skins) {
    // The exception goes by id, not by position in the pack as the starting state in ResetSkins
    // does.
    if (skin.id == DEFAULT_SKIN_ID) continue;
    skin.locked = locked;
    // Set directly rather than through UnlockSkin, so no SkinUnlocked event is raised, challenge
    // progress stays as it was, and a mass unlock does not mark every skin as new.
    skin.selectedOnce = !locked;
  }
}

void SkinsManager::SetAllSkinsLocked(bool locked) {
  for (SkinPack& pack : skinPacks)
    SetPackSkinsLocked(pack, locked);
  // One save after all packs, not one per pack.
  Save();
}

void SkinsManager::SetPackLocked(const std::string& command, const std::string& text, bool locked) {
  const std::vector<std::string> words = ConsoleRegistry::SplitWords(text);
  // Exactly one word is accepted: both an empty argument and "hat cap" end in the warning, with
  // nothing changed or saved.
  if (words.size() != 1) {
    sky::Log::Warning(std::string(CONSOLE_NAMESPACE) + "." + command + ": give one pack id", this);
    return;
  }
  SkinPack* pack = FindSkinPack(words[0]);
  if (pack == nullptr) {
    sky::Log::Warning("Skin pack " + Quoted(words[0]) + " not found", this);
    return;
  }
  SetPackSkinsLocked(*pack, locked);
  Save();
}

void SkinsManager::SetOneSkinLocked(const std::string& command, const std::string& text, bool locked) {
  const std::vector<std::string> words = ConsoleRegistry::SplitWords(text);
  if (words.size() != 2) {
    sky::Log::Warning(std::string(CONSOLE_NAMESPACE) + "." + command + ": give a pack id and a skin id",
                      this);
    return;
  }
  UnlockableSkin* skin = FindSkin(words[0], words[1]);
  if (skin == nullptr) return;
  // Unlike the pack-wide commands, this one applies to the skin with the default id too, since it
  // was named explicitly.
  skin->locked = locked;
  skin->selectedOnce = !locked;
  Save();
}

}  // namespace sky
