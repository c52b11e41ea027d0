#pragma once
// Owns the engine of one run of the game: the modules in frame order, the assets and data folders, the first
// scene, and the loop. main() and the headless test fixture both build on it, so tests boot the game exactly
// as a player's run does.
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace skystairs {

class AppHost {
 public:
  explicit AppHost(AppOptions options);
  ~AppHost();
  AppHost(const AppHost&) = delete;
  AppHost& operator=(const AppHost&) = delete;

  // Adds the modules, points resources at the assets folder and loads "StartupScene". False when the scene
  // cannot be loaded (the reason is logged).
  bool Boot();
  // Runs frames until the frame or time limit, or a quit request. Returns the process exit code.
  int RunHeadless();

  [[nodiscard]] sky::Engine& engine() { return *engine_; }
  [[nodiscard]] sky::InputModule& input() { return *input_; }
  [[nodiscard]] const AppOptions& options() const { return options_; }
  [[nodiscard]] const std::string& assetsDir() const { return assetsDir_; }
  [[nodiscard]] const std::string& dataDir() const { return dataDir_; }

  // The source tree's assets folder when it exists, else ./assets.
  [[nodiscard]] static std::string FindAssetsDir();

 private:
  AppOptions options_;
  std::string assetsDir_;
  std::string dataDir_;
  std::string configDir_;
  std::unique_ptr<sky::Engine> engine_;
  sky::InputModule* input_ = nullptr;
};

}  // namespace skystairs
