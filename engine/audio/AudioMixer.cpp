/*
 * Builds a tree of groups and works out the gain a voice gets from its place in it. Groups point
 * up to their parents, so path() and gain() climb from a group to the master, while the mixer's
 * flat list serves lookup and sibling checks. Nothing is cached or announced: a volume change
 * shows the next time gain() is called. Exposed parameters are names mapped to groups, and setting
 * one is the same as calling SetVolumeDb on its group.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Log.h"

namespace sky {

float DecibelsToGain(float decibels) {
  if (!(decibels > MIXER_SILENT_DB)) return 0.0f;  // also NaN
  // -20 dB gives 0.1, 0 dB gives 1 and the cap of 20 dB gives 10.
  return std::pow(10.0f, std::min(decibels, MIXER_MAX_DB) / 20.0f);
}

float GainToDecibels(float gain) {
  // Written as a negation so that NaN lands here along with zero and negative gains, none of which
  // has a usable logarithm.
  if (!(gain > 0.0f)) return MIXER_SILENT_DB;
  return std::clamp(20.0f * std::log10(gain), MIXER_SILENT_DB, MIXER_MAX_DB);
}

AudioMixerGroup::AudioMixerGroup(const AudioMixer* mixer, std::string name,
                                 std::shared_ptr<AudioMixerGroup> parent, float volumeDb)
    : mixer_(mixer), name_(std::move(name)), parent_(std::move(parent)), volumeDb_(MIXER_SILENT_DB) {
  // Goes through the setter for its clamping. A NaN is refused there, which leaves the group at
  // the silent level set above; its warning calls path(), so name_ and parent_ must already be
  // set.
  SetVolumeDb(volumeDb);
}

std::string AudioMixerGroup::path() const {
  std::string path = name_;
  int depth = 0;
  for (const AudioMixerGroup* up = parent_.get(); up; up = up->parent_.get()) {
    assert(++depth <= MAX_DEPTH && "groups are added under existing ones, so the chain cannot loop");
    path = up->name_ + "/" + path;
  }
  (void)depth;
  return path;
}

void AudioMixerGroup::SetVolumeDb(float decibels) {
  if (std::isnan(decibels)) {
    Log::Warning("Mixer group '" + path() + "': a volume of NaN dB is ignored");
    return;
  }
  volumeDb_ = std::clamp(decibels, MIXER_SILENT_DB, MIXER_MAX_DB);
}

// Multiplying gains is adding decibels: -6 dB under -14 dB comes to -20 dB, or 0.1. One silent
// group anywhere in the chain makes the result 0. The clamp applies to each group, not to the
// product, so two groups at 20 dB give 100.
float AudioMixerGroup::gain() const {
  float gain = 1.0f;
  int depth = 0;
  for (const AudioMixerGroup* group = this; group && depth < MAX_DEPTH; group = group->parent_.get(), ++depth)
    gain *= DecibelsToGain(group->volumeDb_);
  return gain;
}

AudioMixer::AudioMixer(std::string name, std::string masterName) : name_(std::move(name)) {
  if (masterName.empty()) masterName = "Master";
  // The master has to be the first entry, because master() returns the front of the list.
  groups_.push_back(AudioMixerGroupPtr(new AudioMixerGroup(this, std::move(masterName), nullptr, 0.0f)));
}

bool AudioMixer::Owns(const AudioMixerGroupPtr& group) const {
  // A null group belongs to no mixer, so callers need no null test of their own.
  return group && group->mixer_ == this;
}

AudioMixerGroupPtr AudioMixer::AddGroup(std::string_view name, const AudioMixerGroupPtr& parent,
                                        float volumeDb) {
  const AudioMixerGroupPtr& under = parent ? parent : master();
  // The slash separates names in paths, and FindGroup takes any text containing one as a path.
  if (name.empty() || name.find('/') != std::string_view::npos) {
    Log::Error("Mixer '" + name_ + "': a group name must be non-empty and without '/', got '" +
               std::string(name) + "'");
    return nullptr;
  }
  if (!Owns(under)) {
    Log::Error("Mixer '" + name_ + "': group '" + std::string(name) +
               "' cannot go under a group of another mixer");
    return nullptr;
  }
  // Counts the new group itself: directly under the master it comes to 2. The limit matches the
  // one in gain(), so that loop reaches the master from every group.
  int depth = 1;
  for (const AudioMixerGroup* up = under.get(); up; up = up->parent_.get())
    ++depth;
  if (depth > AudioMixerGroup::MAX_DEPTH) {
    Log::Error("Mixer '" + name_ + "': group '" + std::string(name) + "' would nest too deep");
    return nullptr;
  }
  for (const AudioMixerGroupPtr& group : groups_) {
    // Only siblings clash; the same name may be used again under another parent.
    if (group->parent_ == under && group->name_ == name) {
      Log::Error("Mixer '" + name_ + "': '" + under->path() + "' already has a group named '" +
                 std::string(name) + "'");
      return nullptr;
    }
  }
  // `under` may refer to an element of groups_. The new group takes its own copy of the pointer
  // before push_back can move the elements.
  groups_.push_back(AudioMixerGroupPtr(new AudioMixerGroup(this, std::string(name), under, volumeDb)));
  return groups_.back();
}

AudioMixerGroupPtr AudioMixer::FindGroup(std::string_view nameOrPath) const {
  bool isPath = nameOrPath.find('/') != std::string_view::npos;
  for (const AudioMixerGroupPtr& group : groups_) {
    // A bare "Master" matches by name; "Master/Sfx" is compared with each group's full path, so it
    // must start at the master.
    if (isPath ? group->path() == nameOrPath : group->name_ == nameOrPath) return group;
  }
  return nullptr;
}

bool AudioMixer::ExposeVolume(std::string_view parameter, const AudioMixerGroupPtr& group) {
  if (!Owns(group)) {
    Log::Error("Mixer '" + name_ + "': parameter '" + std::string(parameter) +
               "' must expose a group of this mixer");
    return false;
  }
  if (parameter.empty() || exposed_.contains(parameter)) {
    Log::Error("Mixer '" + name_ + "': parameter name '" + std::string(parameter) + "' is empty or taken");
    return false;
  }
  // The default is read now, so later SetFloat calls do not alter what ClearFloat restores.
  exposed_.emplace(std::string(parameter), Exposed{group, group->volumeDb()});
  return true;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
  auto found = exposed_.find(parameter);
  if (found == exposed_.end()) {
    Log::Warning("Mixer '" + name_ + "' has no exposed parameter '" + std::string(parameter) + "'");
    return false;
  }
  found->second.group->SetVolumeDb(decibels);
  return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
  auto found = exposed_.find(parameter);
  if (found == exposed_.end()) return false;
  decibels = found->second.group->volumeDb();
  return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
  auto found = exposed_.find(parameter);
  if (found == exposed_.end()) return false;
  found->second.group->SetVolumeDb(found->second.defaultDb);
  return true;
}

std::vector<std::string> AudioMixer::ExposedParameters() const {
  std::vector<std::string> names;
  // Names come out in alphabetical order, as the map keeps them, not in the order they were
  // exposed.
  for (const auto& [name, exposed] : exposed_)
    names.push_back(name);
  return names;
}

std::shared_ptr<AudioMixer> CreateStandardMixer() {
  auto mixer = std::make_shared<AudioMixer>("MainMixer", "Master");
  AudioMixerGroupPtr music = mixer->AddGroup("Music");
  AudioMixerGroupPtr sfx = mixer->AddGroup("Sfx");
  mixer->ExposeVolume("MasterVolume", mixer->master());
  mixer->ExposeVolume("MusicVolume", music);
  mixer->ExposeVolume("SfxVolume", sfx);
  return mixer;
}

}  // namespace sky
