#pragma once
// Sound effects through a fixed pool of voices. Sounds live in named groups that features register while
// the game runs; a sound is asked for by id within a group (or within the "default" groups), and one of its
// clips is chosen at random. When every voice is busy the oldest one that is not looping is cut off. The
// player's sound preference sets the playback volume and mutes the effects' mixer bus.
//
//   if (SfxManager* sfx = AudioManager::Sfx()) {
//     if (auto sound = sfx->Play("game", "collect")) sound->SetPitch(Utils::CRandom::Range(0.8f, 1.2f));
//   }
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Framework/Core/SfxConfig.h"
#include "Framework/Core/SfxManagerConfig.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/data/ResourceRef.h"

namespace sky {
template <class T>
class FieldTable;

// A sound as it was started. Its voice may be taken by a later sound; from then on the handle no longer
// reaches the voice, so changing its pitch or stopping it cannot touch the newer sound.
struct PlayingSoundEffect {
  std::string id;
  sky::AudioClipPtr clip;
  sky::Ref<sky::AudioSource> source;
  float volume = 0.0f;
  float volumeModifier = 1.0f;
  // Alive while the voice still holds this sound.
  std::weak_ptr<const int> ticket;

  [[nodiscard]] bool HoldsVoice() const;
  [[nodiscard]] bool IsPlaying() const;
  // Changes the voice's pitch while this sound plays; nothing once the voice went to another sound.
  void SetPitch(float pitch) const;
};

class SfxManager : public sky::Component {
 public:
  static constexpr int SOURCE_COUNT = 8;
  static constexpr float VOLUME_MULTIPLIER = 0.5f;
  static constexpr float BUSY_SOURCES_UPDATE_INTERVAL = 0.1f;
  static constexpr const char* SOURCE_OBJECT_NAME = "SFXSource";
  static constexpr const char* DEFAULT_GROUP_ID = "default";
  static constexpr const char* VOLUME_PARAMETER = "SfxVolume";
  static constexpr float SOUND_ON_DB = 0.0f;
  static constexpr float SOUND_OFF_DB = -80.0f;

  // Authored: "coreConfig": "Configs/SfxManagerConfig".
  sky::AssetRef<SfxManagerConfig> coreConfig;
  // The "default" group; taken from coreConfig's groups when not set otherwise.
  std::shared_ptr<const SfxConfig> defaultSfxConfig;
  // In registration order; lookups take the first group with a matching id.
  std::vector<std::shared_ptr<const SfxConfig>> sfxConfigs;
  std::vector<sky::Ref<sky::AudioSource>> sources;
  // Indices into sources; the busy list runs from the oldest taken voice to the newest.
  std::vector<int> availableSources;
  std::vector<int> busySources;
  // Per clip array, the clip index played last.
  std::map<const std::vector<SfxConfig::Clip>*, int> lastRandomIndices;
  // Never repeat a sound's previous clip (when it has more than one).
  bool avoidRepeatedClips = false;

  static void Describe(sky::FieldTable<SfxManager>& fields);

  void Awake() override;
  void Update() override;

  // The loading step: voices, the default group, clips loaded in advance.
  void Init();
  [[nodiscard]] bool IsInitialized() const { return initialized_; }

  // Sound `id` of the groups named "default"; nothing (logged) when there is no such sound.
  std::optional<PlayingSoundEffect> Play(const std::string& id);
  // Sound `id` of the first registered group named `group`; nothing when the group was never registered.
  std::optional<PlayingSoundEffect> Play(const std::string& group, const std::string& id);
  // Stops the sound's voice if it still plays that sound.
  void Stop(const PlayingSoundEffect& sound);

  // Appends a group (a null one is refused, logged) and loads its clips.
  void AddConfig(std::shared_ptr<const SfxConfig> group);
  // Registers the group authored in coreConfig under `groupId`; false (logged) when there is none.
  bool AddAuthoredConfig(const std::string& groupId);

  // VOLUME_MULTIPLIER with the sound preference on (or no preferences yet), 0 with it off.
  [[nodiscard]] static float MasterVolume();
  // A clip loaded by a registered group, by its file path; null when not loaded.
  [[nodiscard]] sky::AudioClipPtr LoadedClip(const std::string& path) const;

 private:
  std::optional<PlayingSoundEffect> PlayEffect(const SfxConfig::SoundEffect& effect);
  [[nodiscard]] int ChooseClip(const std::vector<SfxConfig::Clip>& clips);
  [[nodiscard]] int TakeSource();
  void OnLevelSetUp();
  void LoadClips(const SfxConfig& group);
  void ApplyMixerVolume();
  void WarnOnce(const std::string& message);
  sky::Routine BusySourcesRoutine();

  bool initialized_ = false;
  std::vector<std::shared_ptr<const int>> tickets_;  // one per voice, renewed each time it is taken
  std::map<std::string, sky::AudioClipPtr> clips_;
  std::set<std::string> warned_;
};

}  // namespace sky
