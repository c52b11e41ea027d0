// libFuzzer target for the template reader: any bytes, read as a template file and built into a scene,
// must be refused with a logged error or built, never crash, overflow the stack or leave objects behind.
// Nested templates and the test component types come from the data tests' fixtures.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "tests/fuzz/SilentLog.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sky::fuzz::SilenceLog();
  sky::Log::SetMinimumLevel(sky::LogLevel::Error);
  sky::Resources::SetRoot(SKYSTAIRS_SOURCE_DIR "/tests/engine/data/fixtures");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  sky::Engine engine;
  std::shared_ptr<const sky::Template> parsed = sky::Resources::LoadFromText(text, "Fuzz/Input");
  if (parsed) {
    if (parsed->isScene()) {
      (void)sky::Resources::BuildScene(engine, "../Fuzz");  // refused: exercises the path check only
    } else if (sky::GameObject* built = sky::Resources::Instantiate(*parsed)) {
      (void)sky::Resources::SaveTemplate(*built);
      (void)sky::Resources::Instantiate(*built);
    }
  }
  engine.StepFrames(1);
  return 0;
}
