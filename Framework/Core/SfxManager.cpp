/*
 * Plays short sounds on a fixed pool of voices created once in Init. Play finds a sound in the
 * registered groups, picks one of its clips, takes a voice by index and returns a handle.
 * availableSources and busySources hold those indices; BusySourcesRoutine moves finished voices
 * back, and TakeSource reuses a busy one when none is free. Each voice has a ticket that is
 * replaced when the voice is taken, so a handle to an earlier sound cannot touch the new one.
 * Groups may be added before Init, but nothing plays until it has run.
 */
#include "Framework/Core/SfxManager.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "Framework/Core/CRandom.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/Preferences.h"
#include "Framework/Core/ResourceManager.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"

namespace sky {

SKY_COMPONENT(SfxManager, "SfxManager") {
  fields.Add("coreConfig", &SfxManager::coreConfig)
      .Add("avoidRepeatedClips", &SfxManager::avoidRepeatedClips);
}

// The handle does not own the ticket: once TakeSource replaces it, `expired` turns true. The
// source is checked as well, because the voice object may have been destroyed.
bool PlayingSoundEffect::HoldsVoice() const {
  return !ticket.expired() && source;
}

bool PlayingSoundEffect::IsPlaying() const {
  return HoldsVoice() && source->isPlaying();
}

void PlayingSoundEffect::SetPitch(float pitch) const {
  if (HoldsVoice()) source->SetPitch(pitch);
}

void SfxManager::Awake() {
  sky::Ref<SfxManager> self(this);
  ResourceManager::Queue(
      [self] {
        // The queue may run this after the component is gone, so the reference is tested first.
        if (self) self->Init();
      },
      "SfxManager");
  EventManager::Listen<Events::Core::Init>(this, [this] { OnLevelSetUp(); });
}

void SfxManager::Init() {
  if (initialized_) return;
  sky::AudioMixerGroupPtr group;
  if (!coreConfig) {
    sky::Log::Warning("SfxManager: no coreConfig; effects play straight to the master bus", this);
  } else if (sky::AudioModule* audio = sky::AudioModule::Current()) {
    group = audio->FindMixerGroup(coreConfig->audioMixerGroup);
    if (!group) sky::Log::Warning("SfxManager: no mixer group \"" + coreConfig->audioMixerGroup + "\"", this);
  } else {
    sky::Log::Warning("SfxManager: the engine has no audio module; sounds will not be heard", this);
  }

  // An existing holder object is reused, and one is created only when the lookup fails.
  sky::Transform* holder = transform().Find(SOURCE_OBJECT_NAME);
  if (holder == nullptr) holder = &sky::GameObject::Create(SOURCE_OBJECT_NAME, &transform())->transform();
  sources.clear();
  availableSources.clear();
  busySources.clear();
  tickets_.clear();
  // Index i names the same voice in `sources` and `tickets_`, and the two index lists refer to it.
  // The vectors must therefore keep the same length and order.
  for (int i = 0; i < SOURCE_COUNT; ++i) {
    auto* source = holder->gameObject().AddComponent<sky::AudioSource>();
    source->SetOutputAudioMixerGroup(group);
    sources.emplace_back(source);
    availableSources.push_back(i);
    tickets_.push_back(std::make_shared<const int>(i));
  }
  // Set before the default group is added, because AddConfig loads clips only once this is true.
  initialized_ = true;
  StartRoutine(BusySourcesRoutine());

  if (!defaultSfxConfig && coreConfig)
    defaultSfxConfig = SfxManagerConfig::FindGroup(coreConfig.Shared(), DEFAULT_GROUP_ID);
  if (defaultSfxConfig) {
    AddConfig(defaultSfxConfig);
  } else {
    sky::Log::Warning("SfxManager: no \"default\" sound group", this);
  }
  // Groups registered before the voices existed have not loaded their clips yet.
  for (const auto& registered : sfxConfigs)
    LoadClips(*registered);
}

void SfxManager::Update() {
  ApplyMixerVolume();
}

// Fixed into a voice when it starts. A change of the sound setting reaches voices already playing
// through the mixer parameter instead.
float SfxManager::MasterVolume() {
  const bool soundOn = !Preferences::instance || Preferences::instance->IsSoundOn();
  return soundOn ? VOLUME_MULTIPLIER : 0.0f;
}

void SfxManager::ApplyMixerVolume() {
  sky::AudioModule* audio = sky::AudioModule::Current();
  if (audio == nullptr) return;
  float current = 0;
  if (!audio->mixer().GetFloat(VOLUME_PARAMETER, current)) {
    WarnOnce(std::string("SfxManager: the mixer has no parameter \"") + VOLUME_PARAMETER + "\"");
    return;
  }
  // Without a Preferences object sound counts as on, as in MasterVolume.
  const bool soundOn = !Preferences::instance || Preferences::instance->IsSoundOn();
  const float wanted = soundOn ? SOUND_ON_DB : SOUND_OFF_DB;
  // Runs each frame, so the mixer is written only when the value really changes.
  if (current != wanted) audio->mixer().SetFloat(VOLUME_PARAMETER, wanted);
}

void SfxManager::AddConfig(std::shared_ptr<const SfxConfig> group) {
  if (!group) {
    sky::Log::Warning("SfxManager.AddConfig: no sound group given", this);
    return;
  }
  sfxConfigs.push_back(group);
  // Before Init the group is only stored; Init loads the clips of all stored groups.
  if (initialized_) LoadClips(*group);
}

bool SfxManager::AddAuthoredConfig(const std::string& groupId) {
  std::shared_ptr<const SfxConfig> group = SfxManagerConfig::FindGroup(coreConfig.Shared(), groupId);
  if (!group) {
    sky::Log::Warning("SfxManager.AddAuthoredConfig: no sound group \"" + groupId + "\" is authored", this);
    return false;
  }
  AddConfig(std::move(group));
  return true;
}

void SfxManager::LoadClips(const SfxConfig& group) {
  for (const SfxConfig::SoundEffect& effect : group.soundEffects) {
    for (const SfxConfig::Clip& clip : effect.clips) {
      // Clips are cached by path, so a file shared by several sounds or groups is decoded once.
      if (clips_.contains(clip.audioClip)) continue;
      sky::AudioClipPtr loaded;
      if (auto bytes = sky::Resources::ReadBytes(clip.audioClip))
        loaded = sky::AudioClip::Decode(*bytes, clip.audioClip);
      if (!loaded)
        sky::Log::Error("SfxManager: clip \"" + clip.audioClip + "\" of sound \"" + group.id + "/" +
                            effect.id + "\" could not be loaded",
                        this);
      // A failed clip is remembered too, so it is reported once.
      clips_[clip.audioClip] = std::move(loaded);
    }
  }
}

sky::AudioClipPtr SfxManager::LoadedClip(const std::string& path) const {
  auto it = clips_.find(path);
  return it == clips_.end() ? nullptr : it->second;
}

// Searches all groups with the default id in the order they were added, so a sound missing from
// one may come from the next.
std::optional<PlayingSoundEffect> SfxManager::Play(const std::string& id) {
  bool anyDefault = false;
  for (const auto& group : sfxConfigs) {
    if (group->id != DEFAULT_GROUP_ID) continue;
    anyDefault = true;
    if (const SfxConfig::SoundEffect* effect = group->Find(id)) return PlayEffect(*effect);
  }
  WarnOnce(anyDefault ? "SfxManager: no sound \"" + id + "\" in the default group"
                      : "SfxManager: no default sound group is registered (asked for \"" + id + "\")");
  return std::nullopt;
}

std::optional<PlayingSoundEffect> SfxManager::Play(const std::string& group, const std::string& id) {
  // Only the first group with this id is searched. An unknown group gives an empty result without
  // a warning, while an unknown sound in a known group is reported once.
  auto it = std::find_if(sfxConfigs.begin(), sfxConfigs.end(), [&](const auto& c) { return c->id == group; });
  if (it == sfxConfigs.end()) return std::nullopt;
  if (const SfxConfig::SoundEffect* effect = (*it)->Find(id)) return PlayEffect(*effect);
  WarnOnce("SfxManager: no sound \"" + id + "\" in group \"" + group + "\"");
  return std::nullopt;
}

std::optional<PlayingSoundEffect> SfxManager::PlayEffect(const SfxConfig::SoundEffect& effect) {
  if (!initialized_) {
    WarnOnce("SfxManager: \"" + effect.id + "\" asked for before the voices exist");
    return std::nullopt;
  }
  if (effect.clips.empty()) {
    WarnOnce("SfxManager: sound \"" + effect.id + "\" has no clips");
    return std::nullopt;
  }
  const SfxConfig::Clip& chosen = effect.clips[size_t(ChooseClip(effect.clips))];
  // Checked before a voice is taken, so a clip that failed to load does not cut off a sound that
  // is playing.
  sky::AudioClipPtr clip = LoadedClip(chosen.audioClip);
  if (!clip) return std::nullopt;  // reported when it failed to load

  const int index = TakeSource();
  sky::AudioSource* source = sources[size_t(index)].Get();
  if (source == nullptr) {
    WarnOnce("SfxManager: an effect voice was destroyed");
    return std::nullopt;
  }
  // The voice may still carry the sound, pitch or loop setting of its last use, so these are reset
  // before the new clip is set.
  source->Stop();
  source->SetPitch(1.0f);
  source->SetLoop(false);
  // The three factors multiply: an effect at 0.5 with a clip at 0.5 plays at a quarter of the
  // master volume. With sound off the result is 0, but the voice is still taken.
  const float volume = MasterVolume() * effect.volume * chosen.volume;
  source->SetVolume(volume);
  source->SetClip(clip);
  source->Play();

  PlayingSoundEffect playing;
  playing.id = effect.id;
  playing.clip = std::move(clip);
  playing.source = sources[size_t(index)];
  playing.volume = volume;
  playing.ticket = tickets_[size_t(index)];
  return playing;
}

int SfxManager::ChooseClip(const std::vector<SfxConfig::Clip>& clips) {
  const int count = int(clips.size());
  int index = Utils::CRandom::Index(count);
  // The last choice is remembered by the address of the clip list, so each sound has its own
  // history as long as its group stays in memory.
  auto last = lastRandomIndices.find(&clips);
  if (avoidRepeatedClips && count > 1 && last != lastRandomIndices.end()) {
    // One draw among the other clips, so no redraw loop is needed.
    index = Utils::CRandom::Index(count - 1);
    // Skips over the last index: with 4 clips and 1 played last, the draw is 0, 1 or 2; 0 stays, 1
    // becomes 2 and 2 becomes 3, each equally likely.
    if (index >= last->second) ++index;
  }
  lastRandomIndices[&clips] = index;
  return index;
}

int SfxManager::TakeSource() {
  int index = -1;
  if (!availableSources.empty()) {
    index = availableSources.front();
    availableSources.erase(availableSources.begin());
  } else {
    assert(!busySources.empty());
    // busySources runs from the longest held to the newest, so this finds the oldest voice that is
    // not playing a loop. Loops are spared because cutting one would be noticed more than the end
    // of a short effect.
    auto victim = std::find_if(busySources.begin(), busySources.end(), [this](int busy) {
      const sky::AudioSource* source = sources[size_t(busy)].Get();
      return source == nullptr || !(source->loop() && source->isPlaying());
    });
    // When all voices are playing loops, the oldest gives way.
    if (victim == busySources.end()) victim = busySources.begin();
    index = *victim;
    busySources.erase(victim);
  }
  // Added at the end to keep the oldest-first order that the search above relies on.
  busySources.push_back(index);
  // The previous sound's handles stop reaching this voice.
  tickets_[size_t(index)] = std::make_shared<const int>(index);
  return index;
}

void SfxManager::Stop(const PlayingSoundEffect& sound) {
  if (sound.HoldsVoice()) sound.source->Stop();
}

// Silences what the last level left playing and returns all voices to the free list. Tickets are
// left alone here; they change when a voice is next taken.
void SfxManager::OnLevelSetUp() {
  if (!initialized_) return;
  availableSources.clear();
  busySources.clear();
  for (int i = 0; i < int(sources.size()); ++i) {
    if (sky::AudioSource* source = sources[size_t(i)].Get(); source != nullptr && source->isPlaying())
      source->Stop();
    availableSources.push_back(i);
  }
}

// A finished voice stays in busySources until the next pass, since nothing reports the end of a
// sound. The loop runs as long as the routine does.
sky::Routine SfxManager::BusySourcesRoutine() {
  for (;;) {
    co_await sky::WaitSeconds(BUSY_SOURCES_UPDATE_INTERVAL);
    for (auto it = busySources.begin(); it != busySources.end();) {
      const sky::AudioSource* source = sources[size_t(*it)].Get();
      if (source != nullptr && source->isPlaying()) {
        ++it;
        continue;
      }
      availableSources.push_back(*it);
      // `erase` returns the next element, so the iterator is advanced here only when nothing was
      // removed above.
      it = busySources.erase(it);
    }
  }
}

void SfxManager::WarnOnce(const std::string& message) {
  // `insert` reports whether the text was new, so each distinct message is logged once, however
  // often a sound is asked for.
  if (warned_.insert(message).second) sky::Log::Warning(message, this);
}

}  // namespace sky
