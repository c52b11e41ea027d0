#pragma once
// The few building blocks the game's sound effects are made of: oscillators with moving pitch, seeded noise,
// plucked strings, filters, envelopes, and the finishing pass every effect goes through (no DC, a set peak,
// short fades so nothing clicks at the start or the end). Mono, 44.1 kHz, double precision until the end.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace sky::sounds {

inline constexpr int RATE = 44'100;

using Buffer = std::vector<double>;
using Curve = std::function<double(double seconds)>;

[[nodiscard]] int Frames(double seconds);
[[nodiscard]] Buffer Silence(double seconds);

// xorshift64*: the same numbers on every machine, unlike std:: distributions.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  [[nodiscard]] uint64_t Next();
  [[nodiscard]] double Unit();    // [0, 1)
  [[nodiscard]] double Signed();  // [-1, 1)

 private:
  uint64_t state_;
};

// One partial of a tone: a multiple of the fundamental, its level, and how much faster than the tone's
// envelope it dies away (in nepers per second; bells lose their high partials first).
struct Partial {
  double ratio = 1;
  double gain = 1;
  double extraDecay = 0;
};

// A tone whose frequency and level follow curves over time; the phase accumulates, so pitch glides are
// smooth.
[[nodiscard]] Buffer Tone(double seconds, const Curve& hertz, const Curve& level,
                          const std::vector<Partial>& partials = {{1, 1, 0}});
[[nodiscard]] Buffer Noise(double seconds, Random& random);
// Karplus-Strong: a burst of noise circulating in a delay line one period long, averaged each pass, which
// rings like a plucked string. `brightness` in (0, 1] keeps more of the attack's high end.
[[nodiscard]] Buffer Pluck(double hertz, double seconds, double brightness, Random& random);

// Level curves.
[[nodiscard]] double DecayTo60dB(double t, double seconds);  // exponential, -60 dB after `seconds`
[[nodiscard]] double AttackDecay(double t, double attack, double decay);
[[nodiscard]] double Smooth(double t, double from,
                            double to);  // 0 before `from`, 1 after `to`, smooth between

// Filters, in place. The band-pass centre may move over time (a whoosh is noise through a sweeping band).
void LowPass(Buffer& buffer, double cutoffHz);
void HighPass(Buffer& buffer, double cutoffHz);
void BandPass(Buffer& buffer, const Curve& centreHz, double q);
void Shape(Buffer& buffer, const Curve& level);  // multiplies by level(t)

// Adds `source` into `target` from `atSeconds`; with `wrap`, what runs past the end comes round to the start
// (loops), otherwise it grows the target.
void Mix(Buffer& target, const Buffer& source, double atSeconds, double gain = 1.0, bool wrap = false);

// The finishing pass of a one-shot effect: DC removed, peak scaled to `peak`, fades at both ends.
void Finish(Buffer& buffer, double peak, double fadeInSeconds = 0.002, double fadeOutSeconds = 0.02);
// The finishing pass of a loop: no fades (they would click at the seam), mean removed, peak scaled.
void FinishLoop(Buffer& buffer, double peak);

// 16-bit samples, rounded and clamped.
[[nodiscard]] std::vector<int16_t> ToPcm16(const Buffer& buffer);

}  // namespace sky::sounds
