#pragma once
// A sound held in memory as interleaved 16-bit samples, shared by every voice that plays it. Clips come from
// WAV or Ogg Vorbis files or from samples made in code; a clip that cannot be made is logged (naming the
// file) and comes back null, so a missing sound never stops the game.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Decoded sound as the decoders hand it over; the clip checks it once more when it is made.
struct DecodedAudio {
  int channels = 0;
  int frequency = 0;
  int bitsPerSample = 16;        // of the source; the samples below are always 16-bit
  std::vector<int16_t> samples;  // interleaved, channels per frame
};

class AudioClip {
 public:
  static constexpr int MAX_CHANNELS = 2;  // what an OpenAL buffer takes without extensions
  static constexpr int MIN_FREQUENCY = 1;
  static constexpr int MAX_FREQUENCY = 768'000;
  // Decoding stops with an error past either cap, so a small file that claims a huge stream cannot make the
  // decoder run on or allocate without end: ten minutes, and 64 MiB of 16-bit samples.
  static constexpr double MAX_SECONDS = 600.0;
  static constexpr int64_t MAX_SAMPLES = int64_t(32) << 20;

  // From interleaved samples; null (logged) when channels, frequency or the sample count do not fit.
  [[nodiscard]] static AudioClipPtr Create(std::string name, int channels, int frequency,
                                           std::vector<int16_t> interleavedSamples);
  // From floats in [-1, 1] (clamped), rounded to 16 bits.
  [[nodiscard]] static AudioClipPtr CreateFromFloats(std::string name, int channels, int frequency,
                                                     std::span<const float> interleavedSamples);
  // WAV (".wav") or Ogg Vorbis (".ogg", ".oga"), chosen by the extension of `sourceName`; the first bytes
  // must agree with it (a name without one of these extensions goes by the first bytes alone).
  // `sourceName` names the data in the log.
  [[nodiscard]] static AudioClipPtr Decode(std::span<const uint8_t> bytes, std::string_view sourceName);
  // Reads (a regular file of at most MAX_SOUND_FILE_BYTES) and decodes a file; the clip is named after the
  // file without its extension.
  [[nodiscard]] static AudioClipPtr Load(const std::filesystem::path& path);

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] int channels() const { return channels_; }
  [[nodiscard]] int frequency() const { return frequency_; }
  // Frames (samples per channel).
  [[nodiscard]] int64_t samples() const { return int64_t(data_.size()) / channels_; }
  [[nodiscard]] double length() const { return double(samples()) / frequency_; }
  [[nodiscard]] std::span<const int16_t> data() const { return data_; }
  // Unique for the life of the process, so devices can key their copies of the sound by it.
  [[nodiscard]] uint64_t id() const { return id_; }

 private:
  AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> samples);

  std::string name_;
  int channels_;
  int frequency_;
  std::vector<int16_t> data_;
  uint64_t id_;
};

}  // namespace sky
