// libFuzzer target for the save-file reader: any bytes, read as any sequence of value kinds, must never
// crash, hang, read out of bounds or allocate more than the data holds.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "Framework/Core/SaveCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the order of kinds, so every kind meets every kind of damage.
  uint8_t schedule = data[0];
  sky::Utils::SaveReader reader(std::span<const uint8_t>(data + 1, size - 1));
  std::string error;
  // Each read consumes at least one byte or fails at the end, so the data bounds the loop; the cap is a
  // guard.
  for (int step = 0; step < 4096 && reader.Remaining() > 0; ++step) {
    size_t before = reader.Remaining();
    switch ((schedule >> ((step % 4) * 2)) & 3) {
      case 0:
        (void)reader.ReadBool(error);
        break;
      case 1:
        (void)reader.ReadInt(error);
        break;
      case 2:
        (void)reader.ReadLong(error);
        break;
      default:
        if (auto text = reader.ReadString(error)) {
          if (text->size() > size) __builtin_trap();
        }
        break;
    }
    if (reader.Remaining() > before) __builtin_trap();
  }
  return 0;
}
