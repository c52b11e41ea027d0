/*
 * Converts between WAV bytes and 16-bit samples. DecodeWav checks the RIFF header, walks the
 * chunks while remembering the format and the sample data, and converts only after the walk, so
 * the two may come in either order. ReadFormat rejects what the conversion could not handle, and
 * the conversion relies on those checks. EncodeWav16 writes the fixed header and the samples in
 * one go. The byte readers do no bounds checks, so their callers test sizes first.
 */
#include "engine/audio/WavFile.h"

#include <array>
#include <cstring>

namespace sky {
namespace {

// RIFF is little-endian throughout.
uint16_t ReadU16(std::span<const uint8_t> bytes, size_t at) {
  return uint16_t(bytes[at] | (bytes[at + 1] << 8));
}
uint32_t ReadU32(std::span<const uint8_t> bytes, size_t at) {
  // Each byte is widened before its shift because a uint8_t promotes to signed int, where a shift
  // by 24 could reach the sign bit.
  return uint32_t(bytes[at]) | (uint32_t(bytes[at + 1]) << 8) | (uint32_t(bytes[at + 2]) << 16) |
         (uint32_t(bytes[at + 3]) << 24);
}
// The array parameter takes a four-character literal with its terminator; only the four characters
// are compared.
bool IdIs(std::span<const uint8_t> bytes, size_t at, const char (&id)[5]) {
  return std::memcmp(bytes.data() + at, id, 4) == 0;
}
// Unprintable bytes become '?', so a damaged id can be put in an error message.
std::string IdText(std::span<const uint8_t> bytes, size_t at) {
  std::string text;
  for (size_t i = 0; i < 4; ++i) {
    char c = char(bytes[at + i]);
    text += (c >= 32 && c < 127) ? c : '?';
  }
  return text;
}

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
// KSDATAFORMAT_SUBTYPE_PCM after its leading format tag: 00000001-0000-0010-8000-00AA00389B71.
constexpr std::array<uint8_t, 14> PCM_SUBFORMAT_TAIL = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// Empty chunks move the reader by only 8 bytes each, so a large file could otherwise hold a great
// many of them.
constexpr size_t MAX_CHUNKS = 4096;  // a file of empty chunks must not keep the reader busy

struct Format {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t frequency = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
};

bool ReadFormat(std::span<const uint8_t> chunk, Format& format, std::string& error) {
  if (chunk.size() < 16) {
    error = "fmt chunk is " + std::to_string(chunk.size()) + " bytes, expected at least 16";
    return false;
  }
  format.tag = ReadU16(chunk, 0);
  format.channels = ReadU16(chunk, 2);
  format.frequency = ReadU32(chunk, 4);
  // Bytes 8 to 11 hold the average byte rate, which nothing here depends on.
  format.blockAlign = ReadU16(chunk, 12);
  format.bitsPerSample = ReadU16(chunk, 14);
  if (format.tag == FORMAT_EXTENSIBLE) {
    // The extensible form has the 16 basic bytes, a 2-byte extension size and a 22-byte extension,
    // 40 in all. The sub-format begins at 24, after the valid bits (2 bytes) and the channel mask
    // (4).
    if (chunk.size() < 40 || ReadU16(chunk, 16) < 22) {
      error = "extensible fmt chunk is too short";
      return false;
    }
    uint16_t subFormat = ReadU16(chunk, 24);
    if (subFormat != FORMAT_PCM || std::memcmp(chunk.data() + 26, PCM_SUBFORMAT_TAIL.data(), 14) != 0) {
      error = "extensible sub-format is not PCM";
      return false;
    }
    // From here on both forms are treated alike and pass the same checks.
    format.tag = FORMAT_PCM;
  }
  if (format.tag != FORMAT_PCM) {
    error = "sample format " + std::to_string(format.tag) + " is not PCM";
    return false;
  }
  if (format.channels == 0) {
    error = "the file has no channels";
    return false;
  }
  if (format.channels > AudioClip::MAX_CHANNELS) {
    error = std::to_string(format.channels) + " channels (mono and stereo are supported)";
    return false;
  }
  if (format.bitsPerSample != 8 && format.bitsPerSample != 16) {
    error = std::to_string(format.bitsPerSample) + "-bit samples (8 and 16 bits are supported)";
    return false;
  }
  if (format.frequency < uint32_t(AudioClip::MIN_FREQUENCY) ||
      format.frequency > uint32_t(AudioClip::MAX_FREQUENCY)) {
    error = "sample rate " + std::to_string(format.frequency) + " Hz is out of range";
    return false;
  }
  // 16-bit stereo gives 2 × 2 = 4 bytes per frame. A match also proves blockAlign is not zero,
  // which DecodeWav needs when it divides by it.
  uint32_t expectedAlign = format.channels * (format.bitsPerSample / 8u);
  if (format.blockAlign != expectedAlign) {
    error = "block align " + std::to_string(format.blockAlign) + " does not match " +
            std::to_string(format.channels) + " channels of " + std::to_string(format.bitsPerSample) +
            " bits";
    return false;
  }
  return true;
}

}  // namespace

std::optional<DecodedAudio> DecodeWav(std::span<const uint8_t> bytes, std::string& error) {
  if (bytes.size() < 12) {
    error = "truncated header (" + std::to_string(bytes.size()) + " bytes)";
    return std::nullopt;
  }
  if (!IdIs(bytes, 0, "RIFF") || !IdIs(bytes, 8, "WAVE")) {
    error = "not a RIFF/WAVE file";
    return std::nullopt;
  }
  // The stored size leaves out the 8 bytes of id and size before it. The sum is 64-bit so a size
  // near 4 GiB cannot wrap, and bytes past riffEnd are ignored.
  uint64_t riffEnd = uint64_t(ReadU32(bytes, 4)) + 8;
  if (riffEnd > bytes.size()) {
    error = "RIFF chunk size " + std::to_string(riffEnd - 8) + " runs past the end of the file (" +
            std::to_string(bytes.size()) + " bytes)";
    return std::nullopt;
  }
  // The size has to cover at least the 4 bytes of "WAVE".
  if (riffEnd < 12) {
    error = "RIFF chunk size " + std::to_string(riffEnd - 8) + " is too small";
    return std::nullopt;
  }

  std::optional<Format> format;
  std::span<const uint8_t> data;
  bool haveData = false;
  size_t at = 12;
  for (size_t chunkIndex = 0; at < riffEnd; ++chunkIndex) {
    if (chunkIndex == MAX_CHUNKS) {
      error = "more than " + std::to_string(MAX_CHUNKS) + " chunks";
      return std::nullopt;
    }
    if (at + 8 > riffEnd) {
      error = "truncated chunk header at byte " + std::to_string(at);
      return std::nullopt;
    }
    std::string id = IdText(bytes, at);
    uint64_t size = ReadU32(bytes, at + 4);
    size_t body = at + 8;
    // Passing this check is what makes the subspan below valid.
    if (body + size > riffEnd) {
      error = "'" + id + "' chunk size " + std::to_string(size) + " runs past the end of the file";
      return std::nullopt;
    }
    std::span<const uint8_t> chunk = bytes.subspan(body, size_t(size));
    if (id == "fmt ") {
      if (format) {
        error = "more than one fmt chunk";
        return std::nullopt;
      }
      Format parsed;
      if (!ReadFormat(chunk, parsed, error)) return std::nullopt;
      format = parsed;
    } else if (id == "data" && !haveData) {
      // The first data chunk wins; later ones and chunks with other ids are stepped over.
      data = chunk;
      haveData = true;
    }
    // Chunks are padded to an even size; a missing pad byte at the very end is tolerated.
    at = body + size_t(size) + (size & 1);
  }
  if (!format) {
    error = "no fmt chunk";
    return std::nullopt;
  }
  if (!haveData) {
    error = "no data chunk";
    return std::nullopt;
  }
  if (data.size() % format->blockAlign != 0) {
    error = "data chunk size " + std::to_string(data.size()) + " is not a whole number of " +
            std::to_string(format->blockAlign) + "-byte frames";
    return std::nullopt;
  }

  DecodedAudio decoded;
  decoded.channels = format->channels;
  decoded.frequency = int(format->frequency);
  decoded.bitsPerSample = format->bitsPerSample;
  if (format->bitsPerSample == 8) {
    // 8-bit WAV samples are unsigned with 128 as silence.
    decoded.samples.resize(data.size());
    // Byte 0 becomes -32,768, 128 becomes 0 and 255 becomes 32,512.
    for (size_t i = 0; i < data.size(); ++i)
      decoded.samples[i] = int16_t((int(data[i]) - 128) * 256);
  } else {
    decoded.samples.resize(data.size() / 2);
    // The cast reads the 16 bits as two's complement, so 0xFFFF becomes -1.
    for (size_t i = 0; i < decoded.samples.size(); ++i)
      decoded.samples[i] = int16_t(ReadU16(data, i * 2));
  }
  return decoded;
}

// Samples are written in the order given, so stereo input must already be interleaved.
std::vector<uint8_t> EncodeWav16(int channels, int frequency, std::span<const int16_t> samples) {
  const auto dataBytes = uint32_t(samples.size() * 2);
  const uint32_t blockAlign = uint32_t(channels) * 2;
  // Sized in full up front because the helpers below write by index: the header calls must add up
  // to exactly 44 bytes and the samples to two each.
  std::vector<uint8_t> out(44 + size_t(dataBytes));
  size_t at = 0;
  auto put16 = [&](uint32_t value) {
    out[at++] = uint8_t(value);
    out[at++] = uint8_t(value >> 8);
  };
  auto put32 = [&](uint32_t value) {
    put16(value & 0xFFFF);
    put16(value >> 16);
  };
  auto putId = [&](const char(&id)[5]) {
    for (int i = 0; i < 4; ++i)
      out[at++] = uint8_t(id[i]);
  };
  putId("RIFF");
  // The RIFF size covers all but the first 8 bytes: 44 - 8 = 36 plus the data. One stereo frame of
  // 4 bytes gives 40.
  put32(36 + dataBytes);
  putId("WAVE");
  putId("fmt ");
  put32(16);
  put16(FORMAT_PCM);
  put16(uint32_t(channels));
  put32(uint32_t(frequency));
  // The byte rate: 44,100 Hz stereo is 44,100 × 4 = 176,400.
  put32(uint32_t(frequency) * blockAlign);
  put16(blockAlign);
  put16(16);
  putId("data");
  put32(dataBytes);
  for (int16_t sample : samples)
    put16(uint16_t(sample));
  return out;
}

}  // namespace sky
