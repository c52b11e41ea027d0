#include "Framework/Core/StartupManager.h"

#include <algorithm>

#include "Framework/Core/App.h"
#include "Framework/Core/Preferences.h"
#include "Framework/Core/ResourceManager.h"
#include "Framework/Core/SceneTransitionManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/platform/Screen.h"
#include "engine/tween/TweenModule.h"

namespace sky {

bool StartupManager::initialized = false;
std::function<void(const ShaderVariantCollection&)> StartupManager::warmUpShaderVariants;

SKY_COMPONENT(StartupManager, "StartupManager") {
  fields.Add("shaderVariantCollection", &StartupManager::shaderVariantCollection)
      .Add("additionalShaderVariantCollections", &StartupManager::additionalShaderVariantCollections);
}

namespace {

bool IsSet(const ShaderVariantCollection& collection) {
  return !collection.name.empty() || !collection.variants.empty();
}

}  // namespace

void StartupManager::Start() {
  StartRoutine(Startup());
}

sky::Routine StartupManager::Startup() {
  // Settings (sound, language) must be readable before anything else starts.
  while (!Preferences::instance)
    co_await sky::NextFrame();
  Init();
  LoadResources();
  if (SceneTransitionManager* transitions = SceneTransitionManager::instance.Get()) {
    transitions->TransitionFromStartupSceneToGameScene();
  } else {
    sky::Log::Error("There is no SceneTransitionManager: the game scene cannot be entered", this);
  }
  initialized = true;
}

void StartupManager::Init() {
  int frameRate = std::max(MIN_TARGET_FRAME_RATE, sky::Screen::refreshRate());
  sky::Time::SetTargetFrameRate(frameRate);
  // Vertical sync (one interval) and flat ambient light are the renderer's defaults already.
  sky::Log::Info("Start-up: target frame rate " + std::to_string(frameRate), this);
}

void StartupManager::LoadResources() {
  ResourceManager::Queue(&StartupManager::InitTweening, "Tweening");
  if (IsSet(shaderVariantCollection)) {
    ResourceManager::Queue([collection = shaderVariantCollection] { WarmUp(collection); },
                           "Default Shader variants");
  }
  if (!App::GetAdditionalShaderVariantCollections().empty()) {
    ResourceManager::Queue(
        [] {
          for (const ShaderVariantCollection& collection : App::GetAdditionalShaderVariantCollections())
            WarmUp(collection);
        },
        "Additional Shader variants");
  }
  ResourceManager::Queue(&SceneTransitionManager::ForceGarbageCollection, "Garbage collection");
}

void StartupManager::InitTweening() {
  // Room for every tween and sequence of a busy screen up front, so none is allocated mid-game. Tweens are
  // never recycled and dead handles are checked, which is what recycling off and safe mode ask for.
  sky::TweenModule* tweens = sky::TweenModule::Current();
  if (tweens == nullptr) {
    sky::Log::Warning("There is no tween module to set up");
    return;
  }
  tweens->SetCapacity(TWEEN_CAPACITY, TWEEN_SEQUENCE_CAPACITY);
}

void StartupManager::WarmUp(const ShaderVariantCollection& collection) {
  if (warmUpShaderVariants) warmUpShaderVariants(collection);
}

}  // namespace sky
