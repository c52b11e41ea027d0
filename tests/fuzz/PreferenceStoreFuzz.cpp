// libFuzzer target for the preference store beside the save reader: any bytes as the preferences file must
// open as values or as an empty store, never crash. The store reads files only, so each input is written to
// a file of this process first.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/PreferenceStore.h"
#include "tests/fuzz/SilentLog.h"

namespace {

std::string& InputPath() {
  static std::string path = "/tmp/skystairs-preferences-fuzz-" + std::to_string(::getpid()) + ".json";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sky::fuzz::SilenceLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(InputPath().c_str(), "wb");
  if (file == nullptr) return 0;
  const bool written = std::fwrite(data, 1, size, file) == size;
  std::fclose(file);
  if (!written) return 0;
  sky::PreferenceStore store;
  store.Open(InputPath());
  for (const char* key : {"language", "sound", "music", "notifications", "vibration"}) {
    (void)store.GetInt(key, 1);
    (void)store.GetString(key, "");
  }
  return 0;
}
