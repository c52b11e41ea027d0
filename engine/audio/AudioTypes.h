#pragma once
// The audio library in data files: its components by name (RegisterAudioTypes) and the codecs of its value
// types. In a template:
//
//   { "type": "AudioSource", "clip": "Sounds/collect", "volume": 0.8, "outputAudioMixerGroup": "Sfx" }
//
// A clip is a sound file under the assets folder, named with or without its extension ("Sounds/collect" is
// Sounds/collect.wav, else Sounds/collect.ogg); each file is decoded once while anything holds its clip. A
// mixer group is named as the game's mixer finds it ("Sfx", "Master/Music"), so it needs the current
// engine's AudioModule; without one the field is left empty, with a warning.
//
// A field of one of these types in another library's table needs this header, so that every file sees the
// same codec.
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/data/FieldCodec.h"

namespace sky {

// Makes sure every audio component is registered (and linked into the program). Call once at start-up,
// before the first template is built; calling it again does no harm. A missing type is logged as an error.
void RegisterAudioTypes();

// The clip of a sound file under the assets folder, shared while anything holds it; null (logged) when it
// is missing or cannot be decoded. Clips loaded here are saved by their path.
[[nodiscard]] AudioClipPtr LoadSharedClip(std::string_view resourcePath);

// A sound's resource path, or null. A clip made by code has no path: it is saved as null, with a warning.
template <>
struct FieldCodec<AudioClipPtr> {
  static bool Read(const Json& in, AudioClipPtr& out, ReadContext& context);
  static Json Write(const AudioClipPtr& value, WriteContext& context);
};

// A group of the current engine's mixer by name or path, or null; saved as its path.
template <>
struct FieldCodec<AudioMixerGroupPtr> {
  static bool Read(const Json& in, AudioMixerGroupPtr& out, ReadContext& context);
  static Json Write(const AudioMixerGroupPtr& value, WriteContext& context);
};

}  // namespace sky
