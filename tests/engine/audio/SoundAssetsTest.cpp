// The game's sound files, measured as a listener would want them: the right format, no clipping, no DC
// offset, no click at either end, and loops without a seam.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"
#include "engine/core/BoundedFile.h"
#include "engine/services/Files.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

// The name has no extension: ".wav" is added to find the file, and the loaded clip must carry the
// bare name. Both length limits are inclusive.
struct SoundFile {
  const char* name;
  bool loops;
  double minSeconds, maxSeconds;
};

// The loop has equal limits, so it must last exactly 8 seconds, which is 352800 frames at 44100
// Hz.
const std::vector<SoundFile> SOUNDS = {
    {"collect", false, 0.05, 0.4},
    {"craft", false, 0.03, 0.3},
    {"door", false, 0.2, 1.0},
    {"win", false, 0.5, 2.0},
    {"fail", false, 0.4, 1.5},
    {"confetti-burst", false, 0.3, 1.5},
    {"click", false, 0.01, 0.15},
    {"push", false, 0.1, 0.5},
    {"fall", false, 0.4, 1.5},
    {"gem", false, 0.2, 1.0},
    {"key", false, 0.2, 1.0},
    {"chest-open", false, 0.4, 1.5},
    {"roulette-tick", false, 0.01, 0.1},
    {"water-splash", false, 0.3, 1.2},
    {"trampoline", false, 0.3, 1.0},
    {"elevator", false, 0.5, 2.0},
    {"gem-pickup", false, 0.05, 0.4},
    {"knock", false, 0.1, 0.6},
    {"key-pickup", false, 0.1, 0.6},
    {"key-collect", false, 0.1, 0.5},
    {"prize-special", false, 0.5, 2.0},
    {"music-loop", true, 8.0, 8.0},
};

// Brings 16-bit samples into the range from -1 to just under 1: -32768 gives -1 and 32767 gives
// about 0.99997.
constexpr double FULL_SCALE = 32768.0;
constexpr size_t MAX_TOTAL_BYTES = 2'000'000;

TEST(SoundAssets, EverySoundIsCleanSixteenBitMono) {
  const fs::path folder = fs::path(SKYSTAIRS_SOURCE_DIR) / "assets/Sounds";
  size_t totalBytes = 0;
  for (const SoundFile& sound : SOUNDS) {
    SCOPED_TRACE(sound.name);
    fs::path path = folder / (std::string(sound.name) + ".wav");
    std::optional<Bytes> bytes = Files::ReadAll(path.string(), sky::MAX_SOUND_FILE_BYTES);
    // A failed ASSERT ends the whole test, so the sounds after this one in the list are not
    // measured.
    ASSERT_TRUE(bytes) << path;
    totalBytes += bytes->size();
    std::string error;
    // Decoded separately from the clip below because the bit depth is read from the decoder's
    // result, while the clip's samples are read as 16-bit values.
    std::optional<DecodedAudio> decoded = DecodeWav(*bytes, error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->bitsPerSample, 16);
    AudioClipPtr clip = AudioClip::Load(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), sound.name);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_GE(clip->length(), sound.minSeconds);
    EXPECT_LE(clip->length(), sound.maxSeconds);

    std::span<const int16_t> s = clip->data();
    // The averages below divide by the size, and front and back need at least one sample.
    ASSERT_FALSE(s.empty());
    double peak = 0, sum = 0, squares = 0, largestStep = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      double v = s[i] / FULL_SCALE;
      peak = std::max(peak, std::fabs(v));
      sum += v;
      squares += v * v;
      if (i > 0) largestStep = std::max(largestStep, std::fabs(v - s[i - 1] / FULL_SCALE));
    }
    // -1 dBFS is 10^(-1/20), about 0.891 of full scale.
    EXPECT_LT(peak, 0.891) << "peaks above -1 dBFS";
    EXPECT_LT(std::fabs(sum / double(s.size())), 0.002) << "DC offset";
    EXPECT_GT(std::sqrt(squares / double(s.size())), 0.01) << "almost silent";
    double first = s.front() / FULL_SCALE, last = s.back() / FULL_SCALE;
    // A loop goes from its last sample straight to its first, so that step may be no larger than
    // the largest one inside the sound.
    if (sound.loops) {
      EXPECT_LE(std::fabs(last - first), largestStep) << "jump at the loop seam";
    } else {
      // 0.001 of full scale allows raw values up to 32 either way.
      EXPECT_LE(std::fabs(first), 0.001) << "click at the start";
      EXPECT_LE(std::fabs(last), 0.001) << "click at the end";
    }
  }
  EXPECT_LT(totalBytes, MAX_TOTAL_BYTES);
}

}  // namespace
}  // namespace sky
