#include "app/AppHost.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/data/Resources.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/Files.h"
#include "engine/services/PreferenceStore.h"

namespace skystairs {

AppHost::AppHost(AppOptions options) : options_(std::move(options)) {
  assetsDir_ = options_.assetsDir.empty() ? FindAssetsDir() : options_.assetsDir;
  dataDir_ = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
  configDir_ = options_.configDir.empty() ? DefaultConfigDir() : options_.configDir;
  engine_ = std::make_unique<sky::Engine>();
  // Input comes first in every frame.
  input_ = engine_->AddModule<sky::InputModule>();
}

AppHost::~AppHost() = default;

std::string AppHost::FindAssetsDir() {
  std::error_code error;
  std::filesystem::path source = std::filesystem::path(SKYSTAIRS_SOURCE_DIR) / "assets";
  if (std::filesystem::is_directory(source, error)) return source.string();
  return "assets";
}

bool AppHost::Boot() {
  std::error_code error;
  if (!std::filesystem::is_directory(assetsDir_, error)) {
    sky::Log::Error("Assets folder not found: " + assetsDir_);
    return false;
  }
  // A data folder that cannot be written is reported, and the game runs on with defaults.
  std::filesystem::create_directories(dataDir_, error);
  if (error) sky::Log::Warning("Data folder " + dataDir_ + " cannot be created: " + error.message());
  sky::Files::SetPersistentDataPath(dataDir_);
  sky::Files::SetPackagedDataPath(assetsDir_);
  sky::Resources::SetRoot(assetsDir_);
  engine_->SetSceneBuilder(sky::Resources::SceneBuilder());
  sky::PreferenceStore::Shared().Open(configDir_ + "/preferences.json");
  // The analytics client starts in the first loading step; events until then wait in memory.
  sky::AnalyticsClient::Shared().Reset();
  return true;
}

int AppHost::RunHeadless() {
  engine_->UseVirtualClock(1.0f / 60.0f);
  // Without limits a headless run plays ten seconds of game.
  int frames = options_.frames;
  if (frames < 0 && options_.seconds < 0) frames = 600;
  if (frames >= 0) {
    engine_->StepFrames(frames);
  } else {
    engine_->StepSeconds(options_.seconds);
  }
  std::printf("Skystairs ran %lld frames headless (%.2f s of game time).\n",
              static_cast<long long>(sky::Time::frameCount()), sky::Time::time());
  return 0;
}

}  // namespace skystairs
