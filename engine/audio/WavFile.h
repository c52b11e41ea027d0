#pragma once
// RIFF/WAVE reading and writing. Reads uncompressed PCM (format 1, or WAVE_FORMAT_EXTENSIBLE with the PCM
// sub-format), 8-bit unsigned or 16-bit signed, mono or stereo, any rate; writes 16-bit PCM.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace sky {

// Null with `error` set when the bytes are not a well-formed WAV file this reader takes.
[[nodiscard]] std::optional<DecodedAudio> DecodeWav(std::span<const uint8_t> bytes, std::string& error);

// A canonical 44-byte-header file: "RIFF", "fmt " (16 bytes, PCM), "data".
[[nodiscard]] std::vector<uint8_t> EncodeWav16(int channels, int frequency, std::span<const int16_t> samples);

}  // namespace sky
