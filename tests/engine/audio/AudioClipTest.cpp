/*
 * Checks how sound clips are made: from 16-bit samples, from floats, from bytes in memory and from
 * files on disk. A refused clip is a null pointer plus an error in the log, so the failure tests
 * attach a capturing sink first and then look for both. Table-driven tests give each case its own
 * sink, which keeps one case's messages from satisfying the next. Inputs are built in code,
 * written to a folder that is removed with its owner, or read from a recorded Ogg tone.
 */
#include "engine/audio/AudioClip.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/audio/WavFile.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"
#include "engine/services/Files.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

const fs::path FIXTURES = fs::path(SKYSTAIRS_SOURCE_DIR) / "tests/engine/audio/fixtures";

// Gives one test a directory on disk for as long as the object lives. The running test's name is
// part of the path, which keeps the tests of this suite apart. gtest's current_test_info() is null
// outside a test, so create this inside a test body.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    path_ = fs::temp_directory_path() /
            ("skystairs-audio-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(path_);
  }
  ~TemporaryFolder() {
    // The error_code overload reports a failed removal instead of throwing; an exception leaving a
    // destructor would end the whole test run.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  [[nodiscard]] const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

struct ClipShape {
  const char* label;
  int channels;
  int frequency;
  // Counts values over all channels, not frames: 10 stereo values are 5 frames.
  size_t sampleCount;
  const char* reason;  // null: the clip is made
};

TEST(AudioClip, CreateChecksChannelsRateAndWholeFrames) {
  const std::vector<ClipShape> cases = {
      {"mono", 1, 44100, 10, nullptr},
      {"stereo", 2, 22050, 10, nullptr},
      {"empty", 1, 8000, 0, nullptr},
      {"no channels", 0, 44100, 10, "0 channels"},
      {"five channels", 5, 44100, 10, "5 channels"},
      {"zero rate", 1, 0, 10, "sample rate 0 Hz"},
      {"rate too high", 1, AudioClip::MAX_FREQUENCY + 1, 10, "out of range"},
      {"half a stereo frame", 2, 44100, 11, "do not make whole frames"},
  };
  for (const ClipShape& c : cases) {
    SCOPED_TRACE(c.label);
    CaptureLogSink log;
    ScopedLogSink attach(log);
    AudioClipPtr clip =
        AudioClip::Create("beep", c.channels, c.frequency, std::vector<int16_t>(c.sampleCount));
    if (c.reason) {
      EXPECT_EQ(clip, nullptr);
      EXPECT_TRUE(log.Contains(LogLevel::Error, "'beep'")) << log.Dump();
      EXPECT_TRUE(log.Contains(LogLevel::Error, c.reason)) << log.Dump();
    } else {
      ASSERT_NE(clip, nullptr);
      EXPECT_EQ(clip->channels(), c.channels);
      EXPECT_EQ(clip->frequency(), c.frequency);
      EXPECT_EQ(clip->samples(), int64_t(c.sampleCount) / c.channels);
      // Whole frames are counted in integers first: 10 stereo values give 5 frames, and 5 / 22050
      // is about 0.000227 s. The empty clip gives 0.
      EXPECT_DOUBLE_EQ(clip->length(), double(c.sampleCount / size_t(c.channels)) / c.frequency);
      EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
  }
}

// The scale is 32767 on both sides, so -1 becomes -32767 and not -32768. 0.5 gives 16383.5, which
// rounds away from zero to 16384. Values beyond full scale stop at the limit instead of wrapping
// round, and NaN becomes silence.
TEST(AudioClip, FloatSamplesAreRoundedAndClamped) {
  const std::vector<float> in = {0.0f, 1.0f, -1.0f, 2.5f, -7.0f, 0.5f, std::nanf("")};
  AudioClipPtr clip = AudioClip::CreateFromFloats("f", 1, 8000, in);
  ASSERT_NE(clip, nullptr);
  const std::vector<int16_t> expected = {0, 32767, -32767, 32767, -32767, 16384, 0};
  EXPECT_EQ(std::vector<int16_t>(clip->data().begin(), clip->data().end()), expected);
}

TEST(AudioClip, ClipsHaveDistinctIds) {
  AudioClipPtr a = AudioClip::Create("a", 1, 8000, {});
  AudioClipPtr b = AudioClip::Create("a", 1, 8000, {});
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->id(), b->id());
}

TEST(AudioClip, LoadsAWavFileNamedAfterIt) {
  TemporaryFolder folder;
  // 4410 frames of two channels at 44,100 Hz make the 0.1 s checked below.
  std::vector<int16_t> samples(4410 * 2, 100);
  fs::path path = folder.path() / "door.wav";
  ASSERT_TRUE(Files::WriteAtomic(path.string(), EncodeWav16(2, 44100, samples)));
  AudioClipPtr clip = AudioClip::Load(path);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "door");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->samples(), 4410);
  EXPECT_DOUBLE_EQ(clip->length(), 0.1);
}

TEST(AudioClip, AMissingFileIsLoggedWithItsPath) {
  CaptureLogSink log;
  ScopedLogSink attach(log);
  fs::path missing = fs::path(SKYSTAIRS_SOURCE_DIR) / "no-such-folder/none.wav";
  EXPECT_EQ(AudioClip::Load(missing), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, missing.string())) << log.Dump();
}

TEST(AudioClip, DecodesOggVorbis) {
  // A quarter second, left channel 440 Hz and right 660 Hz at half scale, encoded with libvorbis at 64
  // kbit/s.
  AudioClipPtr clip = AudioClip::Load(FIXTURES / "tone-440-660.ogg");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "tone-440-660");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 44100);
  EXPECT_NEAR(clip->length(), 0.25, 0.01);
  std::vector<double> left = test::Channel(clip->data(), 2, 0);
  std::vector<double> right = test::Channel(clip->data(), 2, 1);
  // Each channel is measured by itself, so swapped or blended channels would show as a wrong
  // pitch.
  EXPECT_NEAR(test::EstimateHertz(left, 44100), 440.0, 3.0);
  EXPECT_NEAR(test::EstimateHertz(right, 44100), 660.0, 3.0);
  // Half of full scale is 16383.5; the margin of about 1638 leaves room for lossy coding.
  EXPECT_NEAR(test::Peak(left), 0.5 * 32767, 0.05 * 32767);
}

TEST(AudioClip, BrokenOggStreamsAreRefused) {
  std::optional<Bytes> good =
      Files::ReadAll((FIXTURES / "tone-440-660.ogg").string(), sky::MAX_SOUND_FILE_BYTES);
  ASSERT_TRUE(good);
  std::vector<uint8_t> garbage = {'O', 'g', 'g', 'S'};
  // resize keeps the four bytes already there and fills the other 596, so the data begins like an
  // Ogg page and then makes no sense.
  garbage.resize(600, 0x5A);
  std::vector<uint8_t> headersOnly(good->begin(), good->begin() + 100);
  struct Case {
    const char* label;
    std::vector<uint8_t> bytes;
  };
  const std::vector<Case> cases = {{"capture pattern then garbage", garbage},
                                   {"cut inside the headers", headersOnly}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CaptureLogSink log;
    ScopedLogSink attach(log);
    EXPECT_EQ(AudioClip::Decode(c.bytes, "Sounds/broken.ogg"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Sounds/broken.ogg' cannot be loaded")) << log.Dump();
  }
}

}  // namespace
}  // namespace sky

namespace sky {
namespace {

// A .wav or .ogg ending, in either letter case, must match what the bytes hold. A name without an
// ending leaves the choice to the bytes, as "Sounds/tone" and "Sounds/click" show. Bytes of
// neither format are refused with a reason of their own.
TEST(AudioClip, TheNameChoosesTheDecoderAndTheBytesMustAgree) {
  std::optional<Bytes> ogg = Files::ReadAll((FIXTURES / "tone-440-660.ogg").string(), MAX_SOUND_FILE_BYTES);
  ASSERT_TRUE(ogg);
  const std::vector<int16_t> samples = {1, -1, 2, -2};
  const std::vector<uint8_t> wav = EncodeWav16(1, 8000, samples);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;  // null: the clip is made
  };
  const std::vector<Case> cases = {
      {"Sounds/tone.ogg", *ogg, nullptr},
      {"Sounds/tone.OGG", *ogg, nullptr},
      {"Sounds/tone", *ogg, nullptr},
      {"Sounds/click.wav", wav, nullptr},
      {"Sounds/click", wav, nullptr},
      {"Sounds/tone.wav", *ogg, "the file is named as WAV but holds Ogg data"},
      {"Sounds/click.ogg", wav, "the file is named as Ogg but holds WAV data"},
      {"Sounds/click.mp3", {'I', 'D', '3', 4, 0, 0, 0, 0}, "neither a WAV nor an Ogg Vorbis file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CaptureLogSink log;
    ScopedLogSink attach(log);
    AudioClipPtr clip = AudioClip::Decode(c.bytes, c.name);
    EXPECT_EQ(clip != nullptr, c.reason == nullptr) << log.Dump();
    if (c.reason) {
      EXPECT_TRUE(log.Contains(LogLevel::Error, c.reason)) << log.Dump();
    }
  }
}

TEST(AudioClip, OnlyRegularFilesAreRead) {
  TemporaryFolder folder;
  const fs::path fifo = folder.path() / "fifo.wav";
  const fs::path directory = folder.path() / "folder.wav";
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here, so
  // a loader that simply opened the path would hang the test. Both paths end in .wav, so the
  // refusal cannot come from the name.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(directory);
  for (const fs::path& path : {fifo, directory}) {
    SCOPED_TRACE(path.string());
    CaptureLogSink log;
    ScopedLogSink attach(log);
    EXPECT_EQ(AudioClip::Load(path), nullptr);  // returns at once: a FIFO is never waited on
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is not a regular file")) << log.Dump();
  }
}

}  // namespace
}  // namespace sky
