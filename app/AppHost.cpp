#include "app/AppHost.h"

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
#include "engine/render/RenderModule.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Window.h"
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

namespace skystairs {
namespace {

// Room for the tweens and sequences a busy screen runs, reserved up front.
constexpr int TWEEN_CAPACITY = 400;
constexpr int SEQUENCE_CAPACITY = 150;
// Without limits a headless run plays ten seconds of game.
constexpr int DEFAULT_HEADLESS_FRAMES = 600;
// A headless autoplay run that has not finished by then is reported as unfinished.
constexpr float AUTOPLAY_TIME_LIMIT = 900.0f;
// "low" or "high"; --quality overrides it, and without either the driver decides.
constexpr const char* RENDER_QUALITY_PREFERENCE = "RenderQuality";

}  // namespace

AppHost::AppHost(AppOptions options) : options_(std::move(options)) {
  assetsDir_ = options_.assetsDir.empty() ? FindAssetsDir() : options_.assetsDir;
  dataDir_ = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
  configDir_ = options_.configDir.empty() ? DefaultConfigDir() : options_.configDir;
  engine_ = std::make_unique<sky::Engine>();
  // Input comes first in every frame.
  input_ = engine_->AddModule<sky::InputModule>();
  pendingCommands_ = options_.commands;
  if (options_.level > 0)
    pendingCommands_.insert(pendingCommands_.begin(), "progression.level " + std::to_string(options_.level));
}

AppHost::~AppHost() {
  if (engine_) engine_->NotifyApplicationQuit();
  // Scene objects (and the save queue, which drains when destroyed) go before the modules and the window.
  engine_.reset();
  window_.reset();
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
    renderer = window_->CreateRenderer(error, RequestedRenderQuality());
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
  if (preferred.empty()) return sky::RenderQuality::Automatic;
  if (std::optional<sky::RenderQuality> quality = sky::ParseRenderQuality(preferred)) return *quality;
  sky::Log::Warning("Preference " + std::string(RENDER_QUALITY_PREFERENCE) + " \"" + preferred +
                    "\" is neither low nor high; the quality follows the driver");
  return sky::RenderQuality::Automatic;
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
  sky::PreferenceStore::Shared().Open(configDir_ + "/preferences.json");
  // The analytics client starts in the first loading step; events until then wait in memory.
  sky::AnalyticsClient::Shared().Reset();
  if (options_.seed) Utils::CRandom::Seed(*options_.seed);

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
    engine_->UseVirtualClock(1.0f / 60.0f);
  }
  AddModules();
  if (!LoadFirstScene()) return false;
  if (options_.autoplay || options_.autoplayIdle || (!window_ && options_.autoplayWhenHeadless))
    StartAutoplay();
  return true;
}

void AppHost::StartAutoplay() {
  sky::GameObject* object = sky::GameObject::Create("AutoplayBot");
  engine_->DontDestroyOnLoad(object);
  AutoplayBot* bot = object->AddComponent<AutoplayBot>();
  bot->mode = options_.autoplayIdle ? AutoplayBot::Mode::IDLE : AutoplayBot::Mode::PLAY;
  // In a window the demo goes on from level to level; headless it reports the first outcome.
  bot->continueAfterEnd = window_ != nullptr;
  bot_ = bot;
}

AutoplayBot* AppHost::autoplayBot() const {
  return bot_.Get();
}

void AppHost::PrintAutoplayOutcome() const {
  const AutoplayBot* bot = bot_.Get();
  if (bot == nullptr) return;
  const std::string level = "level " + std::to_string(bot->levelNumber) + " (" + bot->levelTemplate + ")";
  if (bot->continueAfterEnd) {
    std::printf("Autoplay: %d levels won, %d failed.\n", bot->levelsWon, bot->levelsFailed);
    return;
  }
  if (bot->outcome == AutoplayBot::Outcome::NONE) {
    std::printf("Autoplay: %s unfinished after %.1f s of game time.\n", level.c_str(), sky::Time::time());
    return;
  }
  std::printf("Autoplay: %s %s in %.1f s of play.\n", bot->Summary().c_str(), level.c_str(),
              bot->playSeconds);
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

void AppHost::StepFrame() {
  engine_->Step();
  RunPendingCommands();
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
  engine_->Step();
  if (succeeded) {
    std::printf("Screenshot written to %s\n", outcome.c_str());
  } else {
    sky::Log::Error("Screenshot not written: " + outcome);
  }
  return succeeded;
}

int AppHost::Run() {
  int frameLimit = options_.frames;
  double timeLimit = options_.seconds;
  const bool headlessAutoplay = !window_ && bot_;
  if (headlessAutoplay && frameLimit < 0 && timeLimit < 0) timeLimit = AUTOPLAY_TIME_LIMIT;
  if (!window_ && frameLimit < 0 && timeLimit < 0) frameLimit = DEFAULT_HEADLESS_FRAMES;
  // The last frame is the one captured, so a screenshot run steps one frame less before it.
  const bool screenshot = !options_.screenshotPath.empty();
  if (screenshot && frameLimit > 0) --frameLimit;
  const auto frameBudget = std::chrono::duration<double>(1.0 / 60.0);

  for (int64_t frame = 0; !engine_->QuitRequested(); ++frame) {
    if (frameLimit >= 0 && frame >= frameLimit) break;
    if (timeLimit >= 0 && sky::Time::unscaledTime() >= timeLimit - 1e-9) break;
    if (headlessAutoplay && bot_ && bot_->Finished()) break;
    if (window_) {
      auto started = std::chrono::steady_clock::now();
      if (!StepWindowFrame()) break;
      // Vsync paces most displays; this keeps a display without it from spinning a core.
      auto spent = std::chrono::steady_clock::now() - started;
      if (spent < frameBudget * 0.5) std::this_thread::sleep_for(frameBudget * 0.5 - spent);
    } else {
      StepFrame();
    }
  }
  int exitCode = 0;
  if (screenshot && !TakeScreenshot()) exitCode = 1;
  PrintAutoplayOutcome();
  if (!window_) {
    std::printf("Skystairs ran %lld frames headless (%.2f s of game time).\n",
                static_cast<long long>(sky::Time::frameCount()), sky::Time::time());
  }
  return exitCode;
}

}  // namespace skystairs
