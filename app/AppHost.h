#pragma once
// Owns the engine of one run of the game: the modules in frame order, the assets and data folders, the first
// scene, and the loop. main() and the headless test fixture both build on it, so tests boot the game exactly
// as a player's run does.
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"

namespace sky {
class Window;
}

class AutoplayBot;

namespace skystairs {

class AppHost {
 public:
  explicit AppHost(AppOptions options);
  ~AppHost();
  AppHost(const AppHost&) = delete;
  AppHost& operator=(const AppHost&) = delete;

  // Adds the modules, points resources at the assets folder and loads "StartupScene" (or the scene the
  // options name). With a window (not headless and a display exists) the game draws into it. False when the
  // game cannot start (the reason is logged).
  bool Boot();
  // Runs until the frame or time limit, the window closing, or a quit request. Returns the exit code.
  int Run();
  // One frame, with the developer commands run once start-up has finished.
  void StepFrame();
  // One frame in the window: its events, the frame, presenting it. False once the window was closed.
  bool StepWindowFrame();
  // Start-up has finished: the game scene is entered and initialised, and its transition is over.
  [[nodiscard]] bool StartedUp() const;

  [[nodiscard]] sky::Engine& engine() { return *engine_; }
  [[nodiscard]] sky::InputModule& input() { return *input_; }
  [[nodiscard]] const AppOptions& options() const { return options_; }
  [[nodiscard]] const std::string& assetsDir() const { return assetsDir_; }
  [[nodiscard]] const std::string& dataDir() const { return dataDir_; }
  [[nodiscard]] bool windowed() const { return window_ != nullptr; }
  // The bot playing this run, or null.
  [[nodiscard]] AutoplayBot* autoplayBot() const;

  // The source tree's assets folder when it exists, else ./assets.
  [[nodiscard]] static std::string FindAssetsDir();

 private:
  void AddModules();
  [[nodiscard]] sky::RenderQuality RequestedRenderQuality() const;
  bool OpenWindow();
  bool LoadFirstScene();
  void RunPendingCommands();
  bool TakeScreenshot();
  void StartAutoplay();
  void PrintAutoplayOutcome() const;

  AppOptions options_;
  std::string assetsDir_;
  std::string dataDir_;
  std::string configDir_;
  std::unique_ptr<sky::Window> window_;
  std::unique_ptr<sky::Engine> engine_;
  sky::InputModule* input_ = nullptr;
  std::vector<std::string> pendingCommands_;
  sky::Ref<AutoplayBot> bot_;
};

}  // namespace skystairs
