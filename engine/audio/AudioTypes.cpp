/*
 * Turns the sound paths and mixer group names in data files into clips and groups, and back again
 * when saving. Reading a clip finds its file, then reuses the live clip already decoded from that
 * file or decodes a new one; LoadedClips remembers it with its path, and Write searches the same
 * list to recover that path. Mixer groups are instead looked up in the current AudioModule. The
 * component tables at the end tie these codecs to AudioSource's properties.
 */
#include "engine/audio/AudioTypes.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRequirement.h"
#include "engine/data/FieldProperty.h"
#include "engine/data/Registry.h"

namespace sky {
namespace {

// Tried in turn for a path without an extension.
constexpr const char* SOUND_EXTENSIONS[] = {".wav", ".ogg"};

// The clip is held weakly so that the list does not keep sounds in memory. resourcePath is the
// spelling of the request that decoded the file, and is what gets saved.
struct LoadedClip {
  std::string resourcePath;
  std::string diskPath;
  std::weak_ptr<const AudioClip> clip;
};

std::vector<LoadedClip>& LoadedClips() {
  static std::vector<LoadedClip> clips;
  return clips;
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// The file a sound's resource path names; empty when there is none (Exists also refuses paths that leave
// the assets folder).
std::string FindSoundFile(std::string_view resourcePath) {
  std::string path(resourcePath);
  // A path with an extension is taken as it stands: no other ending is tried for it.
  if (std::filesystem::path(path).has_extension()) return Resources::Exists(path) ? path : std::string();
  for (const char* extension : SOUND_EXTENSIONS)
    if (Resources::Exists(path + extension)) return path + extension;
  return {};
}

// The shared clip, or null with what went wrong.
AudioClipPtr LoadClip(std::string_view resourcePath, std::string& problem) {
  std::string file = FindSoundFile(resourcePath);
  if (file.empty()) {
    problem = "sound " + Quoted(resourcePath) + " not found";
    return nullptr;
  }
  // Clips are matched by file and not by request, so "Sounds/collect" and "Sounds/collect.wav"
  // share one clip when both lead to the same file.
  const std::string diskPath = Resources::FilePathOf(file);
  std::vector<LoadedClip>& clips = LoadedClips();
  for (const LoadedClip& loaded : clips)
    if (loaded.diskPath == diskPath)
      if (AudioClipPtr clip = loaded.clip.lock()) return clip;
  // Decoding logs its own reason, naming the file.
  AudioClipPtr clip = AudioClip::Load(diskPath);
  if (!clip) {
    problem = "sound " + Quoted(resourcePath) + " could not be loaded";
    return nullptr;
  }
  // Dropping dead entries before adding keeps one entry per file and stops the list from growing
  // with each reload.
  clips.erase(std::remove_if(clips.begin(), clips.end(),
                             [](const LoadedClip& loaded) { return loaded.clip.expired(); }),
              clips.end());
  clips.push_back(LoadedClip{std::string(resourcePath), diskPath, clip});
  return clip;
}

}  // namespace

AudioClipPtr LoadSharedClip(std::string_view resourcePath) {
  std::string problem;
  AudioClipPtr clip = LoadClip(resourcePath, problem);
  if (!clip) Log::Error("Resources: " + problem);
  return clip;
}

// out changes just on success; an empty path counts as success and clears it.
bool FieldCodec<AudioClipPtr>::Read(const Json& in, AudioClipPtr& out, ReadContext& context) {
  std::string path;
  if (!ReadResourcePath(in, context, path)) return false;
  if (path.empty()) {
    out.reset();
    return true;
  }
  std::string problem;
  AudioClipPtr clip = LoadClip(path, problem);
  if (!clip) return context.Fail(problem);
  out = std::move(clip);
  return true;
}

Json FieldCodec<AudioClipPtr>::Write(const AudioClipPtr& value, WriteContext&) {
  if (!value) return nullptr;
  // Matches the clip object itself. An expired entry locks to null, which cannot equal value here,
  // as a null value has already returned.
  for (const LoadedClip& loaded : LoadedClips())
    if (loaded.clip.lock() == value) return loaded.resourcePath;
  Log::Warning("The sound " + Quoted(value->name()) +
               " was made by code and has no path to save; it is written as null");
  return nullptr;
}

bool FieldCodec<AudioMixerGroupPtr>::Read(const Json& in, AudioMixerGroupPtr& out, ReadContext& context) {
  if (in.is_null()) {
    out.reset();
    return true;
  }
  if (!in.is_string()) return FailExpected(context, "a mixer group name", in);
  const std::string& name = in.get_ref<const std::string&>();
  AudioModule* module = AudioModule::Current();
  if (module == nullptr) {
    // Without a module nothing plays, so the instance is still of use (tools, tests of other parts).
    Log::Warning(context.Where() + ": no audio module to find mixer group " + Quoted(name) +
                 " in; the field is left empty");
    out.reset();
    return true;
  }
  // An unknown name fails the read, while a missing module only warns and leaves the field empty.
  AudioMixerGroupPtr group = module->FindMixerGroup(name);
  if (!group) return context.Fail("unknown mixer group " + Quoted(name));
  out = std::move(group);
  return true;
}

Json FieldCodec<AudioMixerGroupPtr>::Write(const AudioMixerGroupPtr& value, WriteContext&) {
  return value ? Json(value->path()) : Json(nullptr);
}

// Properties are written through the setters, so a volume of 1.5 in a file ends up as 1.
// playOnAwake has no setter and is stored as it is.
SKY_COMPONENT(AudioSource, "AudioSource") {
  AddProperty(fields, "clip", &AudioSource::clip, &AudioSource::SetClip);
  AddProperty(fields, "volume", &AudioSource::volume, &AudioSource::SetVolume);
  AddProperty(fields, "pitch", &AudioSource::pitch, &AudioSource::SetPitch);
  AddProperty(fields, "loop", &AudioSource::loop, &AudioSource::SetLoop);
  AddProperty(fields, "mute", &AudioSource::mute, &AudioSource::SetMute);
  AddProperty(fields, "outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup,
              &AudioSource::SetOutputAudioMixerGroup);
  fields.Add("playOnAwake", &AudioSource::playOnAwake);
}

// The listener's settings are global (AudioListener's statics); the component only marks the ear.
SKY_COMPONENT(AudioListener, "AudioListener") {}

// These names have to match the ones given to SKY_COMPONENT above.
void RegisterAudioTypes() {
  RequireComponentType<AudioSource>("AudioSource");
  RequireComponentType<AudioListener>("AudioListener");
}

}  // namespace sky
