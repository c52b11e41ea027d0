/*
 * Plays the background music and keeps its mixer volume in line with the player's preference.
 * Start begins the configured track through PlayMusic, which creates the audio source when first
 * needed. Update reapplies the preference every frame through a mixer parameter, so switching
 * music off silences the track without stopping it. Other code reaches the sound effects through
 * the static Sfx().
 */
#include "Framework/Core/AudioManager.h"

#include "Framework/Core/Preferences.h"
#include "Framework/Core/Singleton.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"

namespace sky {

sky::Ref<AudioManager> AudioManager::instance;

SKY_COMPONENT(AudioManager, "AudioManager") {
  fields.Add("sfx", &AudioManager::sfx)
      .Add("musicClip", &AudioManager::musicClip)
      .Add("musicVolume", &AudioManager::musicVolume);
}

void AudioManager::Awake() {
  Singleton::SetInstance(this, instance);
  if (!sfx) sfx = gameObject().GetComponentInChildren<SfxManager>(true);
}

void AudioManager::Start() {
  if (!musicClip.empty()) PlayMusic(musicClip);
}

void AudioManager::Update() {
  ApplyMusicVolume();
}

SfxManager* AudioManager::Sfx() {
  if (!instance) return nullptr;
  // Looked up again when the reference is empty, so a manager added after Awake is still found.
  if (!instance->sfx) instance->sfx = instance->gameObject().GetComponentInChildren<SfxManager>(true);
  return instance->sfx.Get();
}

bool AudioManager::PlayMusic(const std::string& path) {
  // Asking for the track already playing lets it run on; once it has stopped, the same path loads
  // and starts it again.
  if (path == playingMusic_ && IsMusicPlaying()) return true;
  sky::AudioClipPtr clip;
  if (auto bytes = sky::Resources::ReadBytes(path)) clip = sky::AudioClip::Decode(*bytes, path);
  // Unreadable and undecodable files both end here, before the source is touched, so a track
  // already playing continues.
  if (!clip) {
    sky::Log::Error("AudioManager: music \"" + path + "\" could not be loaded", this);
    return false;
  }
  if (!musicSource_) {
    // A child that already has this name is reused as the holder.
    sky::Transform* holder = transform().Find(MUSIC_OBJECT_NAME);
    if (holder == nullptr) holder = &sky::GameObject::Create(MUSIC_OBJECT_NAME, &transform())->transform();
    musicSource_ = holder->gameObject().AddComponent<sky::AudioSource>();
    sky::AudioModule* audio = sky::AudioModule::Current();
    if (sky::AudioMixerGroupPtr group = audio ? audio->FindMixerGroup(MUSIC_GROUP) : nullptr) {
      musicSource_->SetOutputAudioMixerGroup(group);
    } else {
      sky::Log::Warning(std::string("AudioManager: no mixer group \"") + MUSIC_GROUP + "\"", this);
    }
  }
  // Applied before Play, so that music switched off is not heard until the next Update.
  ApplyMusicVolume();
  musicSource_->SetClip(clip);
  musicSource_->SetLoop(true);
  musicSource_->SetVolume(musicVolume);
  musicSource_->Play();
  playingMusic_ = path;
  return true;
}

void AudioManager::StopMusic() {
  if (musicSource_) musicSource_->Stop();
  playingMusic_.clear();
}

bool AudioManager::IsMusicPlaying() const {
  return musicSource_ && musicSource_->isPlaying();
}

void AudioManager::ApplyMusicVolume() {
  sky::AudioModule* audio = sky::AudioModule::Current();
  if (audio == nullptr) return;
  float current = 0;
  if (!audio->mixer().GetFloat(MUSIC_VOLUME_PARAMETER, current)) {
    // This runs every frame, so the flag limits the warning to once per component.
    if (!missingParameterLogged_)
      sky::Log::Warning(
          std::string("AudioManager: the mixer has no parameter \"") + MUSIC_VOLUME_PARAMETER + "\"", this);
    missingParameterLogged_ = true;
    return;
  }
  // Without a Preferences instance music counts as on.
  const bool musicOn = !Preferences::instance || Preferences::instance->IsMusicOn();
  const float wanted = musicOn ? MUSIC_ON_DB : MUSIC_OFF_DB;
  if (current != wanted) audio->mixer().SetFloat(MUSIC_VOLUME_PARAMETER, wanted);
}

}  // namespace sky
