#pragma once
// The one place other code reaches the game's sound through: it holds the sound-effect manager and plays
// the background music on its own looping voice, whose bus follows the player's music preference.
#include <string>

#include "Framework/Core/SfxManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace sky {
template <class T>
class FieldTable;

class AudioManager : public sky::Component {
 public:
  static constexpr const char* MUSIC_OBJECT_NAME = "MusicSource";
  static constexpr const char* MUSIC_GROUP = "Music";
  static constexpr const char* MUSIC_VOLUME_PARAMETER = "MusicVolume";
  static constexpr float MUSIC_ON_DB = 0.0f;
  static constexpr float MUSIC_OFF_DB = -80.0f;

  static sky::Ref<AudioManager> instance;

  // Authored as a path ("SfxManager"); found among the children when left out.
  sky::Ref<SfxManager> sfx;
  // A file under the assets folder ("Sounds/music-loop.wav") started when the manager starts; none when
  // empty.
  std::string musicClip;
  float musicVolume = 0.5f;

  static void Describe(sky::FieldTable<AudioManager>& fields);
  void Awake() override;
  void Start() override;
  void Update() override;

  // The current instance's sound-effect manager; null without one.
  [[nodiscard]] static SfxManager* Sfx();

  // Loops `path` on the music voice (restarting only when it is another clip); false (logged) when the clip
  // cannot be loaded.
  bool PlayMusic(const std::string& path);
  void StopMusic();
  [[nodiscard]] bool IsMusicPlaying() const;
  [[nodiscard]] sky::AudioSource* MusicSource() const { return musicSource_.Get(); }

 private:
  void ApplyMusicVolume();

  sky::Ref<sky::AudioSource> musicSource_;
  std::string playingMusic_;
  bool missingParameterLogged_ = false;
};

}  // namespace sky
