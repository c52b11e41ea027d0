/*
 * Checks the WAV decoder and encoder against files put together in memory. A small builder
 * collects chunks and then puts the RIFF header in front, computing sizes and alignment itself
 * unless a test overrides them. Accepted layouts go straight to the decoder and are compared
 * sample by sample, while broken ones go through AudioClip so that the logged reason can be
 * checked too. A last test encodes samples and decodes them again.
 */
#include "engine/audio/WavFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace sky {
namespace {

// Builds RIFF files chunk by chunk, so a test can get any field wrong on purpose.
class WavBuilder {
 public:
  // A negative override writes the true body size. Any other value is written as it stands, so the
  // header can promise more bytes than follow.
  WavBuilder& Chunk(const std::string& id, std::vector<uint8_t> body, int64_t sizeOverride = -1) {
    Append(id);
    Put32(sizeOverride >= 0 ? uint32_t(sizeOverride) : uint32_t(body.size()));
    bytes_.insert(bytes_.end(), body.begin(), body.end());
    // RIFF chunks start at even offsets, so an odd body gets a zero byte that its size does not
    // count: {0, 128, 255} is written as size 3 and four bytes.
    if (body.size() % 2 == 1 && sizeOverride < 0) bytes_.push_back(0);
    return *this;
  }
  // Adds bytes with no id, size or padding, for chunks that break off early.
  WavBuilder& Raw(std::vector<uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  WavBuilder& Fmt(uint16_t channels, uint32_t rate, uint16_t bits, int blockAlign = -1, uint16_t tag = 1) {
    // Bytes per frame: 2 channels of 16 bits give 4. The override allows a value that does not fit
    // the other fields.
    uint16_t align = blockAlign >= 0 ? uint16_t(blockAlign) : uint16_t(channels * bits / 8);
    std::vector<uint8_t> body;
    auto put16 = [&](uint32_t v) {
      body.push_back(uint8_t(v));
      body.push_back(uint8_t(v >> 8));
    };
    put16(tag);
    put16(channels);
    // 32-bit fields go out as two 16-bit halves, low half first, so 44100 (0xAC44) becomes 44 AC
    // 00 00.
    put16(rate & 0xFFFF);
    put16(rate >> 16);
    uint32_t byteRate = rate * align;
    put16(byteRate & 0xFFFF);
    put16(byteRate >> 16);
    put16(align);
    put16(bits);
    return Chunk("fmt ", body);
  }
  // WAVE_FORMAT_EXTENSIBLE with the given sub-format tag (1 is PCM).
  WavBuilder& FmtExtensible(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t subFormat = 1) {
    WavBuilder plain;
    plain.Fmt(channels, rate, bits, -1, 0xFFFE);
    // Skips the 8 bytes of chunk id and size to reuse just the 16-byte body, which is even and so
    // has no padding after it.
    std::vector<uint8_t> body(plain.bytes_.begin() + 8, plain.bytes_.end());
    const uint8_t tail[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                            0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    // The leading 22 counts the bytes after it: 2 for valid bits, 4 for the channel mask, 2 for
    // the sub-format tag and 14 for the tail. With the 16 plain bytes the chunk body is 40 bytes
    // long.
    std::vector<uint8_t> extension = {22, 0, uint8_t(bits), 0, 3, 0, 0, 0, uint8_t(subFormat), 0};
    extension.insert(extension.end(), std::begin(tail), std::end(tail));
    body.insert(body.end(), extension.begin(), extension.end());
    return Chunk("fmt ", body);
  }
  std::vector<uint8_t> Build(int64_t riffSizeOverride = -1) const {
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own 8-byte header but includes the 4 bytes of "WAVE", hence the
    // + 4.
    uint32_t size = riffSizeOverride >= 0 ? uint32_t(riffSizeOverride) : uint32_t(bytes_.size() + 4);
    for (int i = 0; i < 4; ++i)
      out.push_back(uint8_t(size >> (8 * i)));
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    out.insert(out.end(), bytes_.begin(), bytes_.end());
    return out;
  }

 private:
  // Reads exactly four characters, so a shorter id must be filled up with spaces, as in "fmt ".
  void Append(const std::string& id) { bytes_.insert(bytes_.end(), id.begin(), id.begin() + 4); }
  void Put32(uint32_t v) {
    for (int i = 0; i < 4; ++i)
      bytes_.push_back(uint8_t(v >> (8 * i)));
  }
  // Chunks only. Build() adds the 12-byte file header to a copy, so the builder itself stays
  // unchanged.
  std::vector<uint8_t> bytes_;
};

// Low byte first, through uint16_t so that negative values keep their bit pattern: 300 becomes 2C
// 01 and -1 becomes FF FF.
std::vector<uint8_t> Le16(std::initializer_list<int16_t> values) {
  std::vector<uint8_t> out;
  for (int16_t v : values) {
    out.push_back(uint8_t(uint16_t(v)));
    out.push_back(uint8_t(uint16_t(v) >> 8));
  }
  return out;
}

struct GoodWav {
  const char* label;
  std::vector<uint8_t> file;
  int channels;
  int frequency;
  int bits;
  std::vector<int16_t> samples;
};

TEST(WavFile, DecodesEverySupportedLayout) {
  // Expected samples are interleaved and 16-bit whatever the file holds. An 8-bit value v becomes
  // (v - 128) * 256, so 0 gives -32768, 64 gives -16384 and 255 gives 32512, not 32767.
  const std::vector<GoodWav> cases = {
      {"8-bit mono, unsigned with 128 as zero",
       WavBuilder().Fmt(1, 8000, 8).Chunk("data", {0, 128, 255, 64}).Build(),
       1,
       8000,
       8,
       {-32768, 0, 32512, -16384}},
      {"8-bit mono, odd-sized data padded before the next chunk",
       WavBuilder().Fmt(1, 8000, 8).Chunk("data", {0, 128, 255}).Chunk("LIST", {1, 2}).Build(),
       1,
       8000,
       8,
       {-32768, 0, 32512}},
      {"8-bit stereo",
       WavBuilder().Fmt(2, 11025, 8).Chunk("data", {128, 0, 255, 128, 192, 64}).Build(),
       2,
       11025,
       8,
       {0, -32768, 32512, 0, 16384, -16384}},
      {"16-bit mono",
       WavBuilder().Fmt(1, 44100, 16).Chunk("data", Le16({-32768, 0, 32767, 1234})).Build(),
       1,
       44100,
       16,
       {-32768, 0, 32767, 1234}},
      {"16-bit stereo at an unusual rate",
       WavBuilder().Fmt(2, 22051, 16).Chunk("data", Le16({1, -1, 300, -300})).Build(),
       2,
       22051,
       16,
       {1, -1, 300, -300}},
      {"extensible PCM",
       WavBuilder().FmtExtensible(2, 48000, 16).Chunk("data", Le16({7, 8})).Build(),
       2,
       48000,
       16,
       {7, 8}},
      {"other chunks, odd-sized and padded, around fmt and data",
       WavBuilder()
           .Chunk("LIST", {'a', 'b', 'c'})
           .Fmt(1, 16000, 16)
           .Chunk("fact", {1, 0, 0, 0})
           .Chunk("data", Le16({5, -5}))
           .Chunk("smpl", {9})
           .Build(),
       1,
       16000,
       16,
       {5, -5}},
      {"empty data chunk", WavBuilder().Fmt(1, 44100, 16).Chunk("data", {}).Build(), 1, 44100, 16, {}},
  };
  for (const GoodWav& c : cases) {
    SCOPED_TRACE(c.label);
    std::string error;
    std::optional<DecodedAudio> decoded = DecodeWav(c.file, error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->channels, c.channels);
    EXPECT_EQ(decoded->frequency, c.frequency);
    // The depth reported is that of the file, not of the decoded samples.
    EXPECT_EQ(decoded->bitsPerSample, c.bits);
    EXPECT_EQ(decoded->samples, c.samples);
  }
}

struct BadWav {
  const char* label;
  std::vector<uint8_t> file;
  const char* reason;  // part of the logged message
};

TEST(WavFile, MalformedFilesAreRefusedWithTheReasonLogged) {
  const std::vector<uint8_t> good = WavBuilder().Fmt(1, 44100, 16).Chunk("data", Le16({1, 2})).Build();
  std::vector<uint8_t> notWave = good;
  // Byte 8 is the first letter of "WAVE", after the RIFF id and size.
  notWave[8] = 'A';
  // Each file departs from a valid one in one respect, so that the expected reason is the one
  // reported. With the data size overridden to 64, for instance, the RIFF size still matches the
  // real length. The file cut by one byte breaks both sizes, so its reason is just the wording
  // they share.
  const std::vector<BadWav> cases = {
      {"empty", {}, "neither a WAV nor an Ogg Vorbis file"},
      {"truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 10), "truncated header"},
      {"not WAVE", notWave, "not a RIFF/WAVE file"},
      {"RIFF size past the end", WavBuilder().Fmt(1, 44100, 16).Chunk("data", Le16({1})).Build(1000),
       "RIFF chunk size 1000 runs past the end"},
      {"cut inside the data chunk", std::vector<uint8_t>(good.begin(), good.end() - 1), "runs past the end"},
      {"data chunk size past the end", WavBuilder().Fmt(1, 44100, 16).Chunk("data", Le16({1}), 64).Build(),
       "'data' chunk size 64 runs past the end"},
      {"truncated chunk header", WavBuilder().Fmt(1, 44100, 16).Raw({'d', 'a', 't', 'a'}).Build(),
       "truncated chunk header"},
      {"fmt too short", WavBuilder().Chunk("fmt ", {1, 0, 1, 0, 0x44, 0xAC, 0, 0}).Chunk("data", {}).Build(),
       "fmt chunk is 8 bytes"},
      {"zero channels", WavBuilder().Fmt(0, 44100, 16, 2).Chunk("data", {}).Build(), "has no channels"},
      {"three channels", WavBuilder().Fmt(3, 44100, 16).Chunk("data", {}).Build(), "3 channels"},
      {"24-bit", WavBuilder().Fmt(1, 44100, 24).Chunk("data", {}).Build(), "24-bit samples"},
      {"IEEE float", WavBuilder().Fmt(1, 44100, 32, -1, 3).Chunk("data", {}).Build(), "sample format 3"},
      {"extensible but not PCM", WavBuilder().FmtExtensible(1, 44100, 16, 3).Chunk("data", {}).Build(),
       "sub-format is not PCM"},
      {"zero rate", WavBuilder().Fmt(1, 0, 16).Chunk("data", {}).Build(), "sample rate 0 Hz"},
      {"block align wrong", WavBuilder().Fmt(2, 44100, 16, 2).Chunk("data", {}).Build(), "block align 2"},
      {"data not whole frames", WavBuilder().Fmt(2, 44100, 16).Chunk("data", Le16({1, 2, 3})).Build(),
       "not a whole number of 4-byte frames"},
      {"no fmt chunk", WavBuilder().Chunk("data", Le16({1})).Build(), "no fmt chunk"},
      {"no data chunk", WavBuilder().Fmt(1, 44100, 16).Build(), "no data chunk"},
      {"two fmt chunks", WavBuilder().Fmt(1, 44100, 16).Fmt(1, 8000, 8).Chunk("data", {}).Build(),
       "more than one fmt chunk"},
  };
  for (const BadWav& c : cases) {
    SCOPED_TRACE(c.label);
    // A new sink for each case, so that a message from an earlier file cannot satisfy the checks.
    CaptureLogSink log;
    ScopedLogSink attach(log);
    EXPECT_EQ(AudioClip::Decode(c.file, "Sounds/broken.wav"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Sounds/broken.wav'")) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.reason)) << log.Dump();
  }
}

TEST(WavFile, WrittenFilesReadBackUnchanged) {
  // Includes both ends of the 16-bit range, and an even count so that the same data also makes
  // whole stereo frames.
  const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 1000, -1000, 42};
  for (int channels : {1, 2}) {
    std::vector<uint8_t> file = EncodeWav16(channels, 32000, samples);
    // The header is 12 bytes of RIFF, 24 of fmt and 8 of data chunk header; with 8 samples the
    // file has 60 bytes.
    ASSERT_EQ(file.size(), 44u + samples.size() * 2);
    std::string error;
    std::optional<DecodedAudio> decoded = DecodeWav(file, error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->channels, channels);
    EXPECT_EQ(decoded->frequency, 32000);
    EXPECT_EQ(decoded->samples, samples);
  }
}

}  // namespace
}  // namespace sky
