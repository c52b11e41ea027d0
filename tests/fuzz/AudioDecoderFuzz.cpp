// libFuzzer target for the sound decoders: the first byte names the file (".wav", ".ogg" or no extension,
// which goes by the first bytes), the rest is its content. Decoding must refuse or make a clip within the
// caps, never crash, leak, run on or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "tests/fuzz/SilentLog.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sky::fuzz::SilenceLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static constexpr const char* NAMES[] = {"Sounds/fuzz.wav", "Sounds/fuzz.ogg", "Sounds/fuzz"};
  const char* name = NAMES[data[0] % 3];
  sky::AudioClipPtr clip = sky::AudioClip::Decode(std::span<const uint8_t>(data + 1, size - 1), name);
  if (clip && clip->samples() > sky::AudioClip::MAX_SAMPLES) __builtin_trap();
  return 0;
}
