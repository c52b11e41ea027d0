/*
 * Decodes an Ogg Vorbis stream held in memory to interleaved 16-bit samples: it opens the stream,
 * checks channel count and rate, then pulls chunks until the data ends or the length cap is
 * reached. Failures give null and a readable reason in error. Once the stream is open, each way
 * out has to close it.
 */
#include "engine/audio/VorbisFile.h"

#include <climits>

// Debian's libstb ships the decoder compiled; the header alone declares it.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace sky {
namespace {

std::string DescribeVorbisError(int code) {
  switch (code) {
    case VORBIS_missing_capture_pattern:
    case VORBIS_invalid_first_page:
      return "not an Ogg stream";
    case VORBIS_invalid_setup:
    case VORBIS_invalid_stream_structure_version:
      return "not a Vorbis stream";
    case VORBIS_unexpected_eof:
      return "the stream ends inside its headers";
    case VORBIS_outofmem:
      return "out of memory";
    case VORBIS_too_many_channels:
      return "too many channels";
    default:
      return "the Vorbis stream cannot be decoded (stb_vorbis error " + std::to_string(code) + ")";
  }
}

}  // namespace

std::optional<DecodedAudio> DecodeVorbis(std::span<const uint8_t> bytes, std::string& error) {
  // stb_vorbis takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > size_t(INT_MAX)) {
    error = "the stream is too large";
    return std::nullopt;
  }
  int code = 0;
  stb_vorbis* stream = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &code, nullptr);
  if (!stream) {
    error = DescribeVorbisError(code);
    return std::nullopt;
  }
  stb_vorbis_info info = stb_vorbis_get_info(stream);
  DecodedAudio decoded;
  decoded.channels = info.channels;
  decoded.frequency = int(info.sample_rate);
  if (info.channels < 1 || info.channels > AudioClip::MAX_CHANNELS) {
    error = std::to_string(info.channels) + " channels (mono and stereo are supported)";
    stb_vorbis_close(stream);
    return std::nullopt;
  }
  if (decoded.frequency < AudioClip::MIN_FREQUENCY || decoded.frequency > AudioClip::MAX_FREQUENCY) {
    error = "sample rate " + std::to_string(info.sample_rate) + " Hz is out of range";
    stb_vorbis_close(stream);
    return std::nullopt;
  }

  constexpr int CHUNK_FRAMES = 4096;
  // At 44,100 Hz the cap is 600 × 44,100 = 26,460,000 frames. It is tested before each chunk, so
  // the result can run past it by less than one chunk.
  const int64_t maxFrames = int64_t(MAX_VORBIS_SECONDS * decoded.frequency);
  std::vector<short> chunk(size_t(CHUNK_FRAMES) * size_t(info.channels));
  for (int64_t frames = 0; frames < maxFrames;) {
    // The buffer size is passed in shorts over all channels, but the result counts frames per
    // channel, hence the multiplication when appending. Zero means the stream has ended.
    int got =
        stb_vorbis_get_samples_short_interleaved(stream, info.channels, chunk.data(), int(chunk.size()));
    if (got <= 0) break;
    decoded.samples.insert(decoded.samples.end(), chunk.begin(),
                           chunk.begin() + ptrdiff_t(got) * info.channels);
    frames += got;
  }
  stb_vorbis_close(stream);
  if (decoded.samples.empty()) {
    error = "the stream holds no decodable audio";
    return std::nullopt;
  }
  return decoded;
}

}  // namespace sky
