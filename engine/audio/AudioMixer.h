#pragma once
// Mixer groups: a tree of named buses, each with a volume in decibels, that voices play through. A voice's
// gain is its own volume times the gain of its group and of every group above it. Volumes can be exposed as
// named parameters ("MusicVolume") so settings code changes them without holding the group.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

inline constexpr float MIXER_SILENT_DB = -80.0f;  // at or below: the group is silent
inline constexpr float MIXER_MAX_DB = 20.0f;

// gain = 10^(dB / 20); MIXER_SILENT_DB and below give exactly 0.
[[nodiscard]] float DecibelsToGain(float decibels);
// The inverse, clamped to [MIXER_SILENT_DB, MIXER_MAX_DB].
[[nodiscard]] float GainToDecibels(float gain);

class AudioMixer;

class AudioMixerGroup {
 public:
  static constexpr int MAX_DEPTH = 32;

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] const std::shared_ptr<AudioMixerGroup>& parent() const { return parent_; }
  // "Master/Sfx/Game".
  [[nodiscard]] std::string path() const;
  [[nodiscard]] float volumeDb() const { return volumeDb_; }
  // Clamped to [MIXER_SILENT_DB, MIXER_MAX_DB]; NaN is refused (logged).
  void SetVolumeDb(float decibels);
  // This group's gain times its parents'.
  [[nodiscard]] float gain() const;
  [[nodiscard]] const AudioMixer* mixer() const { return mixer_; }

 private:
  friend class AudioMixer;
  AudioMixerGroup(const AudioMixer* mixer, std::string name, std::shared_ptr<AudioMixerGroup> parent,
                  float volumeDb);

  const AudioMixer* mixer_;
  std::string name_;
  std::shared_ptr<AudioMixerGroup> parent_;  // held, so a voice's group chain outlives the mixer object
  float volumeDb_;
};

using AudioMixerGroupPtr = std::shared_ptr<AudioMixerGroup>;

class AudioMixer {
 public:
  explicit AudioMixer(std::string name = "Mixer", std::string masterName = "Master");
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] const AudioMixerGroupPtr& master() const { return groups_.front(); }
  [[nodiscard]] const std::vector<AudioMixerGroupPtr>& groups() const { return groups_; }

  // A child of `parent` (the master group when null). Null (logged) for an empty name or one with '/', a
  // parent from another mixer, or a name its siblings already use.
  AudioMixerGroupPtr AddGroup(std::string_view name, const AudioMixerGroupPtr& parent = nullptr,
                              float volumeDb = 0.0f);
  // By path from the master ("Master/Sfx") or, without a '/', the first group of that name in creation
  // order. Null when there is none.
  [[nodiscard]] AudioMixerGroupPtr FindGroup(std::string_view nameOrPath) const;

  // Makes `group`'s volume reachable as `parameter`; its current volume becomes the value ClearFloat
  // returns to. False (logged) when the group is not this mixer's or the name is taken.
  bool ExposeVolume(std::string_view parameter, const AudioMixerGroupPtr& group);
  // Sets an exposed volume in dB. False (logged) for a parameter that is not exposed.
  bool SetFloat(std::string_view parameter, float decibels);
  // False, leaving `decibels` alone, for a parameter that is not exposed.
  bool GetFloat(std::string_view parameter, float& decibels) const;
  // Back to the volume the group had when it was exposed.
  bool ClearFloat(std::string_view parameter);
  [[nodiscard]] std::vector<std::string> ExposedParameters() const;

 private:
  struct Exposed {
    AudioMixerGroupPtr group;
    float defaultDb = 0;
  };
  [[nodiscard]] bool Owns(const AudioMixerGroupPtr& group) const;

  std::string name_;
  std::vector<AudioMixerGroupPtr> groups_;  // creation order; the master first
  std::map<std::string, Exposed, std::less<>> exposed_;
};

// The game's buses: "Master" with "Music" and "Sfx" under it, exposed as "MasterVolume", "MusicVolume" and
// "SfxVolume".
[[nodiscard]] std::shared_ptr<AudioMixer> CreateStandardMixer();

}  // namespace sky
