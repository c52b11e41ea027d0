#pragma once
// Ogg Vorbis decoding through stb_vorbis, the whole stream at once (the game's clips are short).
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/audio/AudioClip.h"

namespace sky {

// Streams longer than this are cut, so a corrupt length cannot make the decoder run on.
inline constexpr double MAX_VORBIS_SECONDS = 600.0;

// Null with `error` set when the bytes are not a decodable Ogg Vorbis stream of one or two channels.
[[nodiscard]] std::optional<DecodedAudio> DecodeVorbis(std::span<const uint8_t> bytes, std::string& error);

}  // namespace sky
