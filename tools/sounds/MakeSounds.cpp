// make-sounds: synthesises the game's sound effects into assets/Sounds/<name>.wav (16-bit mono 44.1 kHz)
// and measures each one as it goes: peak below full scale, no DC offset, silent first and last samples
// (or, for a loop, no jump at the seam). With --check it writes nothing and instead compares the files on
// disk with what it would write, so a stale or hand-edited sound is caught.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/WavFile.h"
#include "engine/core/BoundedFile.h"
#include "engine/services/Files.h"
#include "tools/sounds/SoundRecipes.h"

namespace {

constexpr double MAX_PEAK = 0.891;  // -1 dBFS
constexpr double MAX_DC = 0.002;    // mean, as a fraction of full scale
constexpr double MIN_RMS = 0.01;    // quieter than this is a broken recipe, not a sound
constexpr double MAX_EDGE = 0.001;  // first and last sample of a one-shot
constexpr size_t MAX_TOTAL_BYTES = 2'000'000;

struct Measure {
  double seconds = 0, peak = 0, dc = 0, rms = 0, first = 0, last = 0, seamJump = 0, largestStep = 0;
};

Measure MeasureSamples(const std::vector<int16_t>& pcm) {
  Measure m;
  if (pcm.empty()) return m;
  m.seconds = double(pcm.size()) / sky::sounds::RATE;
  double sum = 0, squares = 0;
  for (size_t i = 0; i < pcm.size(); ++i) {
    double v = pcm[i] / 32768.0;
    m.peak = std::max(m.peak, std::fabs(v));
    sum += v;
    squares += v * v;
    if (i > 0) m.largestStep = std::max(m.largestStep, std::fabs(v - pcm[i - 1] / 32768.0));
  }
  m.dc = sum / double(pcm.size());
  m.rms = std::sqrt(squares / double(pcm.size()));
  m.first = pcm.front() / 32768.0;
  m.last = pcm.back() / 32768.0;
  m.seamJump = std::fabs(m.first - m.last);
  return m;
}

std::vector<std::string> Problems(const sky::sounds::Recipe& recipe, const Measure& m) {
  std::vector<std::string> problems;
  if (m.peak > MAX_PEAK) problems.push_back("peak above -1 dBFS");
  if (std::fabs(m.dc) > MAX_DC) problems.push_back("DC offset");
  if (m.rms < MIN_RMS) problems.push_back("almost silent");
  if (recipe.loops) {
    if (m.seamJump > m.largestStep) problems.push_back("jump at the loop seam");
  } else if (std::fabs(m.first) > MAX_EDGE || std::fabs(m.last) > MAX_EDGE) {
    problems.push_back("does not start and end at silence");
  }
  return problems;
}

int Usage() {
  std::fprintf(stderr, "usage: make-sounds [--out DIR] [--check]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string outDir = std::string(SKYSTAIRS_SOURCE_DIR) + "/assets/Sounds";
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--check") {
      check = true;
    } else if (arg == "--out" && i + 1 < argc) {
      outDir = argv[++i];
    } else {
      return Usage();
    }
  }
  std::string error;
  if (!check && !sky::Files::CreateDirectories(outDir, &error)) {
    std::fprintf(stderr, "make-sounds: cannot create %s: %s\n", outDir.c_str(), error.c_str());
    return 1;
  }

  bool failed = false;
  size_t totalBytes = 0;
  std::printf("%-16s %7s %8s %8s %8s  %s\n", "sound", "seconds", "peak dB", "rms dB", "dc", "status");
  for (const sky::sounds::Recipe& recipe : sky::sounds::Recipes()) {
    std::vector<int16_t> pcm = sky::sounds::ToPcm16(recipe.make());
    Measure m = MeasureSamples(pcm);
    std::vector<uint8_t> file = sky::EncodeWav16(1, sky::sounds::RATE, pcm);
    totalBytes += file.size();
    std::vector<std::string> problems = Problems(recipe, m);
    std::string path = outDir + "/" + recipe.name + ".wav";
    if (check) {
      std::optional<sky::Bytes> existing = sky::Files::ReadAll(path, sky::MAX_SOUND_FILE_BYTES);
      if (!existing) {
        problems.push_back("missing");
      } else if (*existing != file) {
        problems.push_back("differs from what make-sounds makes");
      }
    } else if (!sky::Files::WriteAtomic(path, file, &error)) {
      problems.push_back("cannot be written: " + error);
    }
    std::string status;
    for (const std::string& problem : problems)
      status += (status.empty() ? "" : "; ") + problem;
    std::printf("%-16s %7.3f %8.1f %8.1f %8.5f  %s\n", recipe.name, m.seconds,
                20.0 * std::log10(m.peak + 1e-12), 20.0 * std::log10(m.rms + 1e-12), m.dc,
                status.empty() ? "ok" : status.c_str());
    failed |= !problems.empty();
  }
  std::printf("total %.2f MB\n", double(totalBytes) / 1e6);
  if (totalBytes > MAX_TOTAL_BYTES) {
    std::printf("make-sounds: the sounds take more than %.1f MB\n", double(MAX_TOTAL_BYTES) / 1e6);
    failed = true;
  }
  return failed ? 1 : 0;
}
