/*
 * Builds sounds as mono buffers of doubles at RATE samples a second. Tone, Noise and Pluck each
 * fill a new buffer, the filters and Shape rewrite one in place, and Mix adds one layer into
 * another. Curves get seconds from the start of the buffer they are applied to, so a layer is
 * shaped before it is mixed in at an offset. Noise and Pluck advance the caller's Random, so
 * reordering them changes the sound. Finish or FinishLoop belongs last, since nothing earlier
 * limits the sum of the layers.
 */
#include "tools/sounds/Synth.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace sky::sounds {
namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;

}  // namespace

// Lengths and offsets both round to the nearest sample here: 0.0003 s is 13.23 samples, so 13.
// Negative times become 0.
int Frames(double seconds) {
  return std::max(0, int(std::lround(seconds * RATE)));
}

Buffer Silence(double seconds) {
  return Buffer(size_t(Frames(seconds)), 0.0);
}

// The state must not be 0, because shifts and xors would keep it there; the constructor swaps out
// a zero seed.
uint64_t Random::Next() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  return state_ * 0x2545F4914F6CDD1Dull;
}

double Random::Unit() {
  // The top 53 bits fit a double exactly, so the result cannot round up to 1.
  return double(Next() >> 11) / double(uint64_t(1) << 53);
}

double Random::Signed() {
  return Unit() * 2.0 - 1.0;
}

Buffer Tone(double seconds, const Curve& hertz, const Curve& level, const std::vector<Partial>& partials) {
  Buffer out = Silence(seconds);
  std::vector<double> phases(partials.size(), 0.0);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = double(i) / RATE;
    double f = hertz(t);
    double sum = 0;
    for (size_t p = 0; p < partials.size(); ++p) {
      // Tested at every sample against 19,845 Hz, so a gliding partial can drop out and come back.
      double partialHertz = f * partials[p].ratio;
      // Partials above Nyquist would fold back as harsh aliases; they are simply left out.
      if (partialHertz < RATE * 0.45)
        sum += partials[p].gain * std::exp(-partials[p].extraDecay * t) * std::sin(phases[p]);
      // Advances even while the partial is left out, so it returns in step. Wrapping keeps the
      // phase small and the sine precise.
      phases[p] = std::fmod(phases[p] + TWO_PI * partialHertz / RATE, TWO_PI);
    }
    out[i] = sum * level(t);
  }
  return out;
}

Buffer Noise(double seconds, Random& random) {
  Buffer out = Silence(seconds);
  for (double& sample : out)
    sample = random.Signed();
  return out;
}

Buffer Pluck(double hertz, double seconds, double brightness, Random& random) {
  assert(hertz > 20 && hertz < RATE / 2.0);
  // Whole samples only, so pitch is quantised: 1046.5 Hz needs 42.14 samples and gets 42.
  auto period = size_t(std::max(2.0, std::round(RATE / hertz)));
  Buffer line(period);
  for (double& sample : line)
    sample = random.Signed();
  // A darker pluck starts from a smoothed burst.
  for (int pass = 0; pass < int((1.0 - brightness) * 4.0); ++pass)
    for (size_t i = 1; i < period; ++i)
      line[i] = 0.5 * (line[i] + line[i - 1]);
  Buffer out = Silence(seconds);
  size_t at = 0;
  for (double& sample : out) {
    size_t next = (at + 1) % period;
    sample = line[at];
    // Averaging neighbours wears down high frequencies fastest; 0.996 makes the low ones fade too.
    line[at] = 0.996 * 0.5 * (line[at] + line[next]);
    at = next;
  }
  return out;
}

double DecayTo60dB(double t, double seconds) {
  return t < 0 ? 0.0 : std::exp(-6.907755 * t / seconds);  // ln(1000) = 6.9078
}

// The decay is timed from the end of the attack: with 0.002 and 0.2, the level is 0.5 at 1 ms, 1
// at 2 ms and 0.001 at 202 ms.
double AttackDecay(double t, double attack, double decay) {
  if (t < 0) return 0.0;
  if (t < attack) return t / attack;
  return DecayTo60dB(t - attack, decay);
}

double Smooth(double t, double from, double to) {
  if (t <= from) return 0.0;
  if (t >= to) return 1.0;
  // The early returns leave `to` greater than `from` here, so this cannot divide by zero.
  double x = (t - from) / (to - from);
  return x * x * (3.0 - 2.0 * x);
}

void LowPass(Buffer& buffer, double cutoffHz) {
  // One pole: y += a (x - y), a = 1 - e^(-2π fc / fs).
  double a = 1.0 - std::exp(-TWO_PI * cutoffHz / RATE);
  double y = 0;
  for (double& sample : buffer) {
    y += a * (sample - y);
    sample = y;
  }
}

void HighPass(Buffer& buffer, double cutoffHz) {
  double a = 1.0 - std::exp(-TWO_PI * cutoffHz / RATE);
  double low = 0;
  for (double& sample : buffer) {
    low += a * (sample - low);
    // What remains is the input minus its low-passed copy, so a steady offset dies away.
    sample -= low;
  }
}

void BandPass(Buffer& buffer, const Curve& centreHz, double q) {
  // RBJ cookbook band-pass (constant 0 dB peak), coefficients recomputed as the centre moves.
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (size_t i = 0; i < buffer.size(); ++i) {
    // Keeps w strictly between 0 and π, where the sine is positive; with a positive q the filter
    // then stays stable.
    double f = std::clamp(centreHz(double(i) / RATE), 20.0, RATE * 0.45);
    double w = TWO_PI * f / RATE;
    double alpha = std::sin(w) / (2.0 * q);
    double a0 = 1.0 + alpha;
    double b0 = alpha / a0, b2 = -alpha / a0;
    double a1 = -2.0 * std::cos(w) / a0, a2 = (1.0 - alpha) / a0;
    double x = buffer[i];
    double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    // Older values move first; the other order would overwrite x1 and y1 before they were passed
    // on.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    buffer[i] = y;
  }
}

void Shape(Buffer& buffer, const Curve& level) {
  for (size_t i = 0; i < buffer.size(); ++i)
    buffer[i] *= level(double(i) / RATE);
}

// With wrap the target keeps its length: a 2.8 s pad placed at 6 s in an 8 s loop puts its last
// 0.8 s at the start.
void Mix(Buffer& target, const Buffer& source, double atSeconds, double gain, bool wrap) {
  auto start = size_t(Frames(atSeconds));
  if (!wrap && start + source.size() > target.size()) target.resize(start + source.size(), 0.0);
  // Guards the modulo below against a zero size.
  if (target.empty()) return;
  for (size_t i = 0; i < source.size(); ++i)
    target[(start + i) % target.size()] += gain * source[i];
}

namespace {

void ScalePeak(Buffer& buffer, double peak) {
  double loudest = 0;
  for (double sample : buffer)
    loudest = std::max(loudest, std::fabs(sample));
  // A silent buffer stays silent instead of dividing by zero.
  if (loudest <= 0) return;
  for (double& sample : buffer)
    sample *= peak / loudest;
}

}  // namespace

void Finish(Buffer& buffer, double peak, double fadeInSeconds, double fadeOutSeconds) {
  HighPass(buffer, 20.0);
  double mean = 0;
  for (double sample : buffer)
    mean += sample;
  if (!buffer.empty()) mean /= double(buffer.size());
  for (double& sample : buffer)
    sample -= mean;
  // Scaling follows the filter and the mean removal because both change the peak. Fades come last
  // so the ends stay at 0, which can leave a peak inside a fade below `peak`.
  ScalePeak(buffer, peak);
  auto fadeIn = std::min(buffer.size(), size_t(Frames(fadeInSeconds)));
  auto fadeOut = std::min(buffer.size(), size_t(Frames(fadeOutSeconds)));
  // Raised-cosine fades reach exactly 0 at the first and last sample.
  for (size_t i = 0; i < fadeIn; ++i)
    buffer[i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * double(i) / double(fadeIn));
  for (size_t i = 0; i < fadeOut; ++i)
    buffer[buffer.size() - 1 - i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * double(i) / double(fadeOut));
}

// Both steps treat every sample alike, so the seam is kept. A high-pass would start from rest and
// filter the opening as if silence, not the loop's end, came before it.
void FinishLoop(Buffer& buffer, double peak) {
  double mean = 0;
  for (double sample : buffer)
    mean += sample;
  if (!buffer.empty()) mean /= double(buffer.size());
  for (double& sample : buffer)
    sample -= mean;
  ScalePeak(buffer, peak);
}

// Full scale is symmetric: 1.0 gives 32767 and -1.0 gives -32767. Clamping comes first so that
// loud samples cannot overflow the 16-bit cast.
std::vector<int16_t> ToPcm16(const Buffer& buffer) {
  std::vector<int16_t> out(buffer.size());
  for (size_t i = 0; i < buffer.size(); ++i)
    out[i] = int16_t(std::lround(std::clamp(buffer[i], -1.0, 1.0) * 32767.0));
  return out;
}

}  // namespace sky::sounds
