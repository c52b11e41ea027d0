#include "app/AppHost.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

#include "Framework/Core/CRandom.h"
#include "Framework/Core/DebugConsole.h"
#include "Framework/Core/FrameworkTypes.h"
#include "Framework/Core/SceneTransitionManager.h"
#include "Framework/Core/StartupManager.h"
#include "Framework/Progression/LevelManager.h"
#include "Framework/Progression/ProgressionTypes.h"
#include "Framework/Skins/SkinsTypes.h"
#include "engine/anim/AnimationModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Time.h"
#include "engine/data/LayerNames.h"
#include "engine/data/Resources.h"
#include "engine/nav/NavigationModule.h"
#include "engine/nav/NavigationTypes.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/WindowRenderer.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/Files.h"
#include "engine/services/PreferenceStore.h"
#include "engine/tween/TweenModule.h"
#include "engine/tween/TweenTypes.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiTypes.h"
#include "game/Bot/AutoplayBot.h"
#include "game/GameTypes.h"
#include "game/Level/LevelGenerator.h"
#include "tools/showcase/ShowcaseScene.h"

namespace sky::app {
namespace {

// Room for the tweens and sequences a busy screen runs, reserved up front.
constexpr int TWEEN_CAPACITY = 400;
constexpr int SEQUENCE_CAPACITY = 150;
// Without limits a headless run plays ten seconds of game.
constexpr int DEFAULT_HEADLESS_FRAMES = 600;
// A level of a headless autoplay run that has not finished by then (real seconds of the virtual clock
// from its loading) is reported as unfinished, and the run ends.
constexpr float AUTOPLAY_TIME_LIMIT = 900.0f;
// "low" or "high"; --quality overrides it, and without either the driver decides.
constexpr const char* RENDER_QUALITY_PREFERENCE = "RenderQuality";

}  // namespace

AppHost::AppHost(AppOptions options) : options_(std::move(options)) {
  assetsDir_ = options_.assetsDir.empty() ? FindAssetsDir() : options_.assetsDir;
  dataDir_ = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
  configDir_ = options_.configDir.empty() ? DefaultConfigDir() : options_.configDir;
  // The headless demo and checks play with throwaway folders: only a run told where may touch a player's
  // saves and preferences.
  if (options_.headless && options_.dataDir.empty()) {
    scratchData_ = std::make_unique<ScratchFolder>("data");
    if (!scratchData_->path().empty()) dataDir_ = scratchData_->path();
  }
  if (options_.headless && options_.configDir.empty()) {
    scratchConfig_ = std::make_unique<ScratchFolder>("config");
    if (!scratchConfig_->path().empty()) configDir_ = scratchConfig_->path();
  }
  engine_ = std::make_unique<sky::Engine>();
  // Input comes first in every frame.
  input_ = engine_->AddModule<sky::InputModule>();
  pendingCommands_ = options_.commands;
  if (options_.level > 0)
    pendingCommands_.insert(pendingCommands_.begin(), "progression.level " + std::to_string(options_.level));
  // "--level N" is a developer override: the saved progress stays as it was, win or lose.
  LevelManager::SuspendProgressSaving(options_.level > 0);
}

AppHost::~AppHost() {
  if (engine_) engine_->NotifyApplicationQuit();
  // Scene objects (and the save queue, which drains when destroyed) go before the modules and the window.
  engine_.reset();
  window_.reset();
  dataFolderLock_.Release();
  scratchData_.reset();
  scratchConfig_.reset();
}

std::string AppHost::FindAssetsDir() {
  std::error_code error;
  std::filesystem::path source = std::filesystem::path(SKYSTAIRS_SOURCE_DIR) / "assets";
  if (std::filesystem::is_directory(source, error)) return source.string();
  return "assets";
}

bool AppHost::OpenWindow() {
  if (options_.headless) return false;
  sky::WindowOptions windowOptions;
  windowOptions.width = options_.windowWidth;
  windowOptions.height = options_.windowHeight;
  windowOptions.fullscreen = options_.fullscreen;
  std::string error;
  window_ = sky::Window::Open(windowOptions, error);
  if (!window_) {
    std::printf("Skystairs: no window (%s); running headless.\n", error.c_str());
    return false;
  }
  return true;
}

void AppHost::AddModules() {
  sky::Engine& engine = *engine_;
  // Agents are planned before the simulation moves bodies in each physics step.
  engine.AddModule<sky::NavigationModule>();
  engine.AddModule<sky::PhysicsModule>();
  sky::TweenSettings tweens;
  tweens.tweenCapacity = TWEEN_CAPACITY;
  tweens.sequenceCapacity = SEQUENCE_CAPACITY;
  engine.AddModule<sky::TweenModule>(tweens);
  engine.AddModule<sky::AnimationModule>();
  engine.AddModule<sky::ui::UiModule>();
  sky::AudioSettings audio;
  audio.output = windowed() ? sky::AudioOutput::Automatic : sky::AudioOutput::Silent;
  engine.AddModule<sky::AudioModule>(audio);
  std::unique_ptr<sky::Renderer> renderer;
  if (window_) {
    std::string error;
    renderer = sky::CreateWindowRenderer(*window_, error, RequestedRenderQuality());
    if (!renderer) sky::Log::Error("The renderer cannot start: " + error + "; nothing will be drawn");
  }
  const bool drawing = renderer != nullptr;
  sky::RenderModule* render = engine.AddModule<sky::RenderModule>(std::move(renderer));
  // Headless there is nothing to draw: skip building the views, a good part of a frame's cost.
  render->buildViewsWithoutRenderer = drawing;
}

sky::RenderQuality AppHost::RequestedRenderQuality() const {
  if (options_.quality) return *options_.quality;
  const std::string preferred = sky::PreferenceStore::Shared().GetString(RENDER_QUALITY_PREFERENCE);
  if (preferred.empty()) return sky::RenderQuality::AUTOMATIC;
  if (std::optional<sky::RenderQuality> quality = sky::ParseRenderQuality(preferred)) return *quality;
  sky::Log::Warning("Preference " + std::string(RENDER_QUALITY_PREFERENCE) + " \"" + preferred +
                    "\" is neither low nor high; the quality follows the driver");
  return sky::RenderQuality::AUTOMATIC;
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
  if (!LockDataFolder()) return false;
  sky::Files::SetPersistentDataPath(dataDir_);
  sky::Files::SetPackagedDataPath(assetsDir_);
  sky::PreferenceStore::Shared().Open(configDir_ + "/preferences.json");
  // The analytics client starts in the first loading step; events until then wait in memory.
  sky::AnalyticsClient::Shared().Reset();
  if (options_.seed) Utils::CRandom::Seed(*options_.seed);

  levelLoadFailuresAtBoot_ = LevelGenerator::LevelLoadFailureCount();
  sky::Resources::SetRoot(assetsDir_);
  sky::PhysicsLayers::LoadFile(assetsDir_ + "/Physics/Layers.json");
  sky::LayerNames::SetLookup(&sky::PhysicsLayers::NameToLayer, &sky::PhysicsLayers::LayerToName);
  RegisterFrameworkCoreTypes();
  RegisterProgressionTypes();
  RegisterSkinsTypes();
  sky::RegisterPhysicsTypes();
  sky::RegisterNavigationTypes();
  sky::RegisterRenderTypes();
  sky::ui::RegisterUiTypes();
  sky::RegisterAudioTypes();
  sky::RegisterTweenTypes();
  RegisterGameTypes();
  engine_->SetSceneBuilder(sky::Resources::SceneBuilder());

  OpenWindow();
  if (window_) {
    engine_->UseRealClock();
  } else {
    engine_->UseVirtualClock(1.0f / static_cast<float>(options_.fps));
  }
  AddModules();
  if (!LoadFirstScene()) return false;
  if (options_.autoplay || options_.autoplayIdle || (!window_ && options_.autoplayWhenHeadless))
    StartAutoplay();
  return true;
}

bool AppHost::LockDataFolder() {
  std::string problem;
  switch (dataFolderLock_.Acquire(dataDir_, problem)) {
    case sky::DataFolderLock::Outcome::HELD:
      break;
    case sky::DataFolderLock::Outcome::IN_USE:
      std::fprintf(stderr, "Skystairs: %s. Close it first, or start this one with another --data-dir.\n",
                   problem.c_str());
      return false;
    case sky::DataFolderLock::Outcome::UNAVAILABLE:
      sky::Log::Warning("Data folder not locked (" + problem + "); another game on it could undo saves");
      break;
  }
  // Writes killed mid-way leave their temporaries; only files of processes that are gone are removed.
  const int removed = sky::Files::RemoveLeftoverTemporaries(dataDir_ + "/Saves") +
                      sky::Files::RemoveLeftoverTemporaries(configDir_);
  if (removed > 0)
    sky::Log::Info("Removed " + std::to_string(removed) + " temporary files left by an interrupted write");
  return true;
}

void AppHost::StartAutoplay() {
  sky::GameObject* object = sky::GameObject::Create("AutoplayBot");
  engine_->DontDestroyOnLoad(object);
  AutoplayBot* bot = object->AddComponent<AutoplayBot>();
  bot->mode = options_.autoplayIdle ? AutoplayBot::Mode::IDLE : AutoplayBot::Mode::PLAY;
  // In a window the demo goes on from level to level; headless it reports the first outcome, unless told
  // how many levels to play through the menus.
  bot->continueAfterEnd = window_ != nullptr || options_.autoplayLevels > 0;
  bot->levelsToPlay = options_.autoplayLevels;
  bot->giveUpWhenStuck = window_ == nullptr;
  bot_ = bot;
}

AutoplayBot* AppHost::autoplayBot() const {
  return bot_.Get();
}

void AppHost::PrintFinishedLevels() {
  AutoplayBot* bot = bot_.Get();
  if (bot == nullptr) return;
  const std::vector<AutoplayLevel> finished = bot->TakeFinishedLevels();
  for (const AutoplayLevel& level : finished)
    PrintAutoplayLevel(level);
}

void AppHost::PrintAutoplayLevel(const AutoplayLevel& level) {
  autoplayTotals_.Add(level);
  std::printf("%s\n", FormatLevelLine(level).c_str());
  std::fflush(stdout);
}

bool AppHost::PrintAutoplayOutcome() {
  AutoplayBot* bot = bot_.Get();
  if (bot == nullptr) return true;
  PrintFinishedLevels();
  // The level still being played when the run ended: its outcome and gems so far.
  AutoplayLevel current;
  const bool levelsDone = bot->levelsToPlay > 0 && bot->levelsOver >= bot->levelsToPlay;
  if (!levelsDone && bot->CurrentLevel(current) &&
      (current.result != AutoplayLevel::Result::UNFINISHED || !window_))
    PrintAutoplayLevel(current);
  // One level headless prints its line alone; a run of levels adds up what it played.
  if (bot->continueAfterEnd) std::printf("%s\n", FormatTotalsLine(autoplayTotals_).c_str());
  return !autoplayTimedOut_ && !(bot->stuck() && bot->giveUpWhenStuck);
}

bool AppHost::LoadFirstScene() {
  if (options_.scene == "Showcase") {
    BuildShowcaseScene(*engine_);
    return true;
  }
  return engine_->LoadScene("StartupScene");
}

bool AppHost::StartedUp() const {
  if (!StartupManager::IsInitialized()) return false;
  SceneTransitionManager* transitions = SceneTransitionManager::instance.Get();
  return !transitions || (transitions->GetSceneLoadProgress() >= 1 && !transitions->IsTransitionRunning());
}

void AppHost::RunPendingCommands() {
  // Commands act on the game scene, so they wait until it has been entered and initialised.
  if (pendingCommands_.empty() || !StartedUp()) return;
  std::vector<std::string> commands;
  commands.swap(pendingCommands_);
  for (const std::string& line : commands)
    DebugConsole::Execute(line);
}

int AppHost::GameFramesDue() {
  int64_t due = 0;
  ++framesShown_;
  if (engine_->UsesVirtualClock()) {
    // Whole numbers: at 10 frames a second every shown frame runs exactly 6 game frames, never 5 or 7.
    due = framesShown_ * GAME_FRAMES_PER_SECOND / options_.fps - gameFramesRun_;
  } else {
    auto seconds = [] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    double now = seconds();
    if (lastRealClock_ < 0) lastRealClock_ = now - GAME_FRAME_SECONDS;
    realSecondsPending_ += now - lastRealClock_;
    if (realSecondsPending_ < GAME_FRAME_SECONDS) {
      // A display faster than the game waits for the next game frame rather than show none.
      std::this_thread::sleep_for(std::chrono::duration<double>(GAME_FRAME_SECONDS - realSecondsPending_));
      const double woke = seconds();
      realSecondsPending_ = std::max(realSecondsPending_ + woke - now, double(GAME_FRAME_SECONDS));
      now = woke;
    }
    lastRealClock_ = now;
    due = static_cast<int64_t>(realSecondsPending_ / GAME_FRAME_SECONDS);
    realSecondsPending_ -= static_cast<double>(due) * GAME_FRAME_SECONDS;
  }
  if (due > MAX_CATCH_UP_FRAMES) {
    if (!stallLogged_)
      sky::Log::Info("AppHost: a frame took " + std::to_string(due) + " game frames; the game runs slower " +
                     "than real time while frames take longer than " + std::to_string(MAX_CATCH_UP_FRAMES));
    stallLogged_ = true;
    gameFramesRun_ += due - MAX_CATCH_UP_FRAMES;  // the backlog is let go, not run later
    due = MAX_CATCH_UP_FRAMES;
  }
  return static_cast<int>(due);
}

void AppHost::StepFrame() {
  const int due = GameFramesDue();
  sky::RenderModule* render = engine_->GetModule<sky::RenderModule>();
  for (int frame = 0; frame < due && !engine_->QuitRequested(); ++frame) {
    if (render != nullptr) render->skipDrawing = frame + 1 < due;
    engine_->Step(GAME_FRAME_SECONDS);
    ++gameFramesRun_;
    // After each game frame, not each shown one: a command (the first level, say) then starts on the same
    // game frame at any frame rate.
    RunPendingCommands();
  }
  if (render != nullptr) render->skipDrawing = false;
}

bool AppHost::StepWindowFrame() {
  assert(window_ && "a window frame needs the window");
  if (!window_->PumpEvents(*input_)) return false;
  StepFrame();
  window_->Present();
  return true;
}

bool AppHost::TakeScreenshot() {
  sky::RenderModule* render = engine_->GetModule<sky::RenderModule>();
  bool succeeded = false;
  std::string outcome = "not taken";
  render->RequestScreenshot(options_.screenshotPath, [&](bool ok, const std::string& pathOrError) {
    succeeded = ok;
    outcome = pathOrError;
  });
  engine_->Step(GAME_FRAME_SECONDS);
  if (succeeded) {
    std::printf("Screenshot written to %s\n", outcome.c_str());
  } else {
    sky::Log::Error("Screenshot not written: " + outcome);
  }
  return succeeded;
}

bool AppHost::NothingLeftToPlay() const {
  if (LevelGenerator::LevelLoadFailureCount() == levelLoadFailuresAtBoot_) return false;
  const LevelGenerator* generator = LevelGenerator::instance.Get();
  const sky::GameObject* level = generator != nullptr ? generator->GetLevel() : nullptr;
  return level != nullptr && level->transform().childCount() == 0;
}

int AppHost::Run() {
  int frameLimit = options_.frames;
  double timeLimit = options_.seconds;
  const bool headlessAutoplay = !window_ && bot_;
  // Headless autoplay without limits gives every level the same time; a limit given is for the whole run.
  const bool levelTimeLimit = headlessAutoplay && frameLimit < 0 && timeLimit < 0;
  if (!window_ && !levelTimeLimit && frameLimit < 0 && timeLimit < 0) frameLimit = DEFAULT_HEADLESS_FRAMES;
  // The last frame is the one captured, so a screenshot run steps one frame less before it.
  const bool screenshot = !options_.screenshotPath.empty();
  if (screenshot && frameLimit > 0) --frameLimit;
  const auto frameBudget = std::chrono::duration<double>(1.0 / 60.0);

  for (int64_t frame = 0; !engine_->QuitRequested(); ++frame) {
    if (frameLimit >= 0 && frame >= frameLimit) break;
    if (timeLimit >= 0 && sky::Time::unscaledTime() >= timeLimit - 1e-9) break;
    if (bot_ && (headlessAutoplay || bot_->levelsToPlay > 0) && bot_->Finished()) break;
    if (levelTimeLimit && bot_ && bot_->SecondsOnLevel() >= AUTOPLAY_TIME_LIMIT) {
      autoplayTimedOut_ = true;
      break;
    }
    if (!window_ && NothingLeftToPlay()) break;
    if (window_) {
      auto started = std::chrono::steady_clock::now();
      if (!StepWindowFrame()) break;
      // Vsync paces most displays; this keeps a display without it from spinning a core.
      auto spent = std::chrono::steady_clock::now() - started;
      if (spent < frameBudget * 0.5) std::this_thread::sleep_for(frameBudget * 0.5 - spent);
    } else {
      StepFrame();
    }
    PrintFinishedLevels();
  }
  int exitCode = 0;
  if (screenshot && !TakeScreenshot()) exitCode = 1;
  // A level that ran out of time, or a bot that found no way on, is not a good run.
  if (!PrintAutoplayOutcome()) exitCode = 1;
  if (!window_) {
    std::printf("Skystairs ran %lld frames headless (%.2f s of game time).\n",
                static_cast<long long>(sky::Time::frameCount()), sky::Time::time());
    // Tests and the bot run headless: a level that could not be built must not pass as a good run.
    const int failed = LevelGenerator::LevelLoadFailureCount() - levelLoadFailuresAtBoot_;
    if (failed > 0) {
      std::printf("Skystairs: %d level template%s could not be built (see the errors above).\n", failed,
                  failed == 1 ? "" : "s");
      exitCode = 1;
    }
  }
  return exitCode;
}

}  // namespace sky::app
