#pragma once
// Owns the engine of one run of the game: the modules in frame order, the assets and data folders, the first
// scene, and the loop. main() and the headless test fixture both build on it, so tests boot the game exactly
// as a player's run does.
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DataFolderLock.h"
#include "app/ScratchFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "game/Bot/AutoplayReport.h"

namespace sky {
class AutoplayBot;
class Window;
}  // namespace sky

namespace sky::app {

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
  // One frame shown (or, headless, one frame of the virtual clock at --fps): as many game frames of
  // GAME_FRAME_SECONDS as the time since the last one holds, each followed by the developer commands once
  // start-up has finished. The game always runs in the same frames, so a seed plays out the same at any
  // frame rate.
  void StepFrame();
  // One frame in the window: its events, the frame, presenting it. False once the window was closed.
  bool StepWindowFrame();
  // Start-up has finished: the game scene is entered and initialised, and its transition is over.
  [[nodiscard]] bool StartedUp() const;

  // The game's own frame: every rule that runs once a frame (the opponents' decisions and their random
  // draws, the player's touch reading, tweens, the bot) runs at this fixed rate, whatever the display does.
  static constexpr int GAME_FRAMES_PER_SECOND = 60;
  static constexpr float GAME_FRAME_SECONDS = 1.0f / GAME_FRAMES_PER_SECOND;
  // A shown frame catches up at most this many game frames (the engine's largest frame time, 1/3 s); a
  // longer stall slows the game down, in a window and headless alike, rather than skip physics steps.
  static constexpr int MAX_CATCH_UP_FRAMES = GAME_FRAMES_PER_SECOND / 3;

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
  // The bot's lines: each level once it is over, and at the end of the run the one still being played and
  // the totals. False when the run ended with a level out of time or a bot that found no way on.
  void PrintFinishedLevels();
  void PrintAutoplayLevel(const AutoplayLevel& level);
  bool PrintAutoplayOutcome();
  // Every template the generator tried for the current level failed: a headless run has nothing to play.
  [[nodiscard]] bool NothingLeftToPlay() const;

  // Holds the data folder before anything reads or writes it; released after the last save is written.
  bool LockDataFolder();
  // Game frames due for this shown frame, capped (the stall is logged once).
  [[nodiscard]] int GameFramesDue();

  AppOptions options_;
  // A headless run without --data-dir / --config-dir keeps its saves and preferences in throwaway folders.
  std::unique_ptr<ScratchFolder> scratchData_, scratchConfig_;
  sky::DataFolderLock dataFolderLock_;
  std::string assetsDir_;
  std::string dataDir_;
  std::string configDir_;
  std::unique_ptr<sky::Window> window_;
  std::unique_ptr<sky::Engine> engine_;
  sky::InputModule* input_ = nullptr;
  std::vector<std::string> pendingCommands_;
  sky::Ref<AutoplayBot> bot_;
  AutoplayTotals autoplayTotals_;
  bool autoplayTimedOut_ = false;
  int levelLoadFailuresAtBoot_ = 0;  // the count is per process; this run's are those after it
  // Game frames run and frames shown, for the virtual clock's exact count; real seconds not yet run, for a
  // window's clock.
  int64_t gameFramesRun_ = 0;
  int64_t framesShown_ = 0;
  double realSecondsPending_ = 0;
  double lastRealClock_ = -1;
  bool stallLogged_ = false;
};

}  // namespace sky::app
