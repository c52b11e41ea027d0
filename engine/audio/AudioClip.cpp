/*
 * Turns sound files, byte buffers or float samples into immutable, shared clips of interleaved
 * 16-bit samples. Load reads a file within a size cap and hands its bytes to Decode, which picks a
 * decoder, and both Decode and CreateFromFloats finish in Create. Create is thus the one gate
 * where channels, frequency and whole frames are checked before a clip exists. Failures on the way
 * are logged and end in a null pointer. The only state the clips share is the atomic counter that
 * numbers them.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/audio/VorbisFile.h"
#include "engine/audio/WavFile.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"

namespace sky {
namespace {

// Starts at 1 and is atomic, so clips made on different threads still get different ids.
std::atomic<uint64_t> nextClipId{1};

void LogClipError(std::string_view source, std::string_view reason) {
  Log::Error("Audio clip '" + std::string(source) + "' cannot be loaded: " + std::string(reason));
}

// The array of 5 is four letters plus the terminating zero, which is not compared. The size test
// comes first, so short or empty data is never read past its end.
bool StartsWith(std::span<const uint8_t> bytes, const char (&magic)[5]) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), magic, 4) == 0;
}

enum class SoundFileType { UNKNOWN, WAV, OGG_VORBIS };

SoundFileType TypeOfName(std::string_view sourceName) {
  std::string extension = std::filesystem::path(sourceName).extension().string();
  // Lower-cased so that "Jump.WAV" counts as ".wav"; the lambda takes unsigned char because
  // std::tolower is undefined for negative values.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (extension == ".wav") return SoundFileType::WAV;
  if (extension == ".ogg" || extension == ".oga") return SoundFileType::OGG_VORBIS;
  return SoundFileType::UNKNOWN;
}

SoundFileType TypeOfContent(std::span<const uint8_t> bytes) {
  if (StartsWith(bytes, "RIFF")) return SoundFileType::WAV;
  if (StartsWith(bytes, "OggS")) return SoundFileType::OGG_VORBIS;
  return SoundFileType::UNKNOWN;
}

std::string_view TypeName(SoundFileType type) {
  switch (type) {
    case SoundFileType::WAV:
      return "WAV";
    case SoundFileType::OGG_VORBIS:
      return "Ogg";
    case SoundFileType::UNKNOWN:
      break;
  }
  return "unknown";
}

// The file's name says which decoder it is for; its first bytes must agree, so that data of one kind under
// another's name never reaches a decoder not meant for it.
std::optional<DecodedAudio> DecodeByType(std::span<const uint8_t> bytes, std::string_view sourceName,
                                         std::string& error) {
  const SoundFileType content = TypeOfContent(bytes);
  const SoundFileType named = TypeOfName(sourceName);
  if (content == SoundFileType::UNKNOWN) {
    error = "neither a WAV nor an Ogg Vorbis file";
    return std::nullopt;
  }
  // A name without a known extension passes and the content decides. "hit.wav" starting with
  // "OggS" is refused here.
  if (named != SoundFileType::UNKNOWN && named != content) {
    error = "the file is named as " + std::string(TypeName(named)) + " but holds " +
            std::string(TypeName(content)) + " data";
    return std::nullopt;
  }
  std::optional<DecodedAudio> decoded =
      content == SoundFileType::WAV ? DecodeWav(bytes, error) : DecodeVorbis(bytes, error);
  // Counts samples over both channels, so a stereo sound reaches the cap of 33,554,432 at
  // 16,777,216 frames.
  if (decoded && int64_t(decoded->samples.size()) > AudioClip::MAX_SAMPLES) {
    error = "the sound holds more than " + std::to_string(AudioClip::MAX_SAMPLES) + " samples";
    return std::nullopt;
  }
  return decoded;
}

}  // namespace

// Reached through Create, whose checks keep channels_ and frequency_ above zero; samples() and
// length() divide by them.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> samples)
    : name_(std::move(name)),
      channels_(channels),
      frequency_(frequency),
      data_(std::move(samples)),
      id_(nextClipId.fetch_add(1)) {}

AudioClipPtr AudioClip::Create(std::string name, int channels, int frequency,
                               std::vector<int16_t> interleavedSamples) {
  if (channels < 1 || channels > MAX_CHANNELS) {
    LogClipError(name, std::to_string(channels) + " channels (mono and stereo are supported)");
    return nullptr;
  }
  if (frequency < MIN_FREQUENCY || frequency > MAX_FREQUENCY) {
    LogClipError(name, "sample rate " + std::to_string(frequency) + " Hz is out of range");
    return nullptr;
  }
  // Needs the channel check above, or this could divide by zero. Seven stereo samples leave a
  // remainder of 1 and are refused; an empty vector passes and gives a clip of length 0.
  if (interleavedSamples.size() % size_t(channels) != 0) {
    LogClipError(name, std::to_string(interleavedSamples.size()) + " samples do not make whole frames of " +
                           std::to_string(channels) + " channels");
    return nullptr;
  }
  // std::make_shared cannot call the private constructor, hence the plain new.
  return AudioClipPtr(new AudioClip(std::move(name), channels, frequency, std::move(interleavedSamples)));
}

AudioClipPtr AudioClip::CreateFromFloats(std::string name, int channels, int frequency,
                                         std::span<const float> interleavedSamples) {
  std::vector<int16_t> converted(interleavedSamples.size());
  std::transform(interleavedSamples.begin(), interleavedSamples.end(), converted.begin(), [](float value) {
    // NaN reads as silence rather than as whatever the cast makes of it.
    float clamped = std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
    // Scaling by 32767 keeps both ends in range: 1 gives 32767, -1 gives -32767, and 0.5 gives
    // 16383.5, which rounds to 16384.
    return static_cast<int16_t>(std::lround(clamped * 32767.0f));
  });
  return Create(std::move(name), channels, frequency, std::move(converted));
}

AudioClipPtr AudioClip::Decode(std::span<const uint8_t> bytes, std::string_view sourceName) {
  std::string error;
  std::optional<DecodedAudio> decoded = DecodeByType(bytes, sourceName, error);
  if (!decoded) {
    LogClipError(sourceName, error);
    return nullptr;
  }
  // "sounds/jump.ogg" becomes "jump", so a refusal in Create logs the short name, while decoding
  // errors above log the full source name.
  std::string name = std::filesystem::path(sourceName).stem().string();
  return Create(std::move(name), decoded->channels, decoded->frequency, std::move(decoded->samples));
}

AudioClipPtr AudioClip::Load(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes;
  if (FileReadResult read = ReadBoundedFile(path.string(), MAX_SOUND_FILE_BYTES, bytes); !read.Ok()) {
    LogClipError(path.string(), read.problem);
    return nullptr;
  }
  // Passes the whole path, since Decode needs the extension to check it against the content.
  return Decode(bytes, path.string());
}

}  // namespace sky
