#pragma once
// Sounds made in code for the audio tests, and measurements of what came out.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace sky::test {

// A sine of `hertz` at amplitude 0.5, identical on every channel.
inline AudioClipPtr MakeTone(std::string name, double hertz, double seconds, int frequency = 44'100,
                             int channels = 1) {
  auto frames = size_t(std::llround(seconds * frequency));
  std::vector<float> samples(frames * size_t(channels));
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples[i * size_t(channels) + size_t(c)] =
          float(0.5 * std::sin(2.0 * std::numbers::pi * hertz * double(i) / frequency));
  return AudioClip::CreateFromFloats(std::move(name), channels, frequency, samples);
}

// Every `stride`-th value from `offset` (one channel of interleaved data).
template <class T>
std::vector<double> Channel(std::span<const T> interleaved, int stride, int offset) {
  std::vector<double> out;
  for (size_t i = size_t(offset); i < interleaved.size(); i += size_t(stride))
    out.push_back(double(interleaved[i]));
  return out;
}

// Frequency from rising zero crossings, which is plenty for clean tones.
inline double EstimateHertz(const std::vector<double>& signal, int frequency) {
  int first = -1, last = -1, crossings = 0;
  for (size_t i = 1; i < signal.size(); ++i) {
    if (signal[i - 1] < 0 && signal[i] >= 0) {
      if (first < 0) first = int(i);
      last = int(i);
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return double(crossings - 1) * frequency / double(last - first);
}

inline double Peak(const std::vector<double>& signal) {
  double peak = 0;
  for (double v : signal)
    peak = std::max(peak, std::fabs(v));
  return peak;
}

}  // namespace sky::test
