// libFuzzer target for the level tool's reader and check: any bytes, read as a level template, must give
// problems or a clean result, never crash or overflow the stack. Nested templates come from the assets.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/leveltool/JsonFile.h"
#include "tools/leveltool/LevelCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string problem;
  std::optional<nlohmann::json> document = sky::leveltool::ParseJsonText(text, problem);
  if (!document) return 0;
  (void)sky::leveltool::CheckLevelTemplate(*document, SKYSTAIRS_SOURCE_DIR "/assets");
  return 0;
}
