#pragma once
// Ogg Vorbis decoding through libvorbisfile, the whole stream at once (the game's clips are short).
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/audio/AudioClip.h"

namespace sky {

// Null with `error` set when the bytes are not a decodable Ogg Vorbis stream of one or two channels, or when
// it decodes to more than the clip caps (AudioClip::MAX_SECONDS, AudioClip::MAX_SAMPLES).
[[nodiscard]] std::optional<DecodedAudio> DecodeVorbis(std::span<const uint8_t> bytes, std::string& error);

}  // namespace sky
