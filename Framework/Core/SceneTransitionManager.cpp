/*
 * Runs scene changes as coroutines that fade a full-screen overlay in, change what lies behind it
 * and fade it out again. Requests go through BeginTransition, which keeps one routine in
 * transitionRoutine_ and stops the previous one. Opacity, colour and visibility live in members
 * that ApplyOverlay pushes to the overlay object, so the fade bookkeeping works even without that
 * object. Fades are numbered with fadesStarted_ and fadesCompleted_, which lets a routine wait for
 * its own fade. The Init event a transition raises comes back to InitSceneData, which refreshes
 * the scene bookkeeping.
 */
#include "Framework/Core/SceneTransitionManager.h"

#include <cmath>
#include <exception>

#include "Framework/Core/App.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/ResourceManager.h"
#include "Framework/Core/Singleton.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenModule.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace sky {

sky::Ref<SceneTransitionManager> SceneTransitionManager::instance;
int SceneTransitionManager::garbageCollectionCount_ = 0;

SKY_COMPONENT(SceneTransitionManager, "SceneTransitionManager") {
  fields.Add("extraSceneLoadDelay", &SceneTransitionManager::extraSceneLoadDelay);
}

namespace {

// Drawn over every other canvas.
constexpr int OVERLAY_SORTING_ORDER = 32000;

constexpr const char* STARTUP_SCENE_NAME = "StartupScene";
constexpr const char* GAME_SCENE_NAME = "GameScene";

}  // namespace

// ---- scenes
// ------------------------------------------------------------------------------------------------

std::string SceneTransitionManager::GetSceneName(Scene scene) {
  switch (scene) {
    case Scene::NONE:
      return "None";
    case Scene::STARTUP:
      return STARTUP_SCENE_NAME;
    case Scene::GAME:
      return GAME_SCENE_NAME;
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  return "undefined";
}

SceneTransitionManager::Scene SceneTransitionManager::GetSceneByName(std::string_view name) {
  if (name == STARTUP_SCENE_NAME) return Scene::STARTUP;
  if (name == GAME_SCENE_NAME) return Scene::GAME;
  return Scene::NONE;
}

float SceneTransitionManager::Now() {
  return sky::Time::realtimeSinceStartup();
}

// Real time, not game time, so the result keeps growing while the game is paused. InitSceneData
// moves the starting point at each Init, so a restart counts from zero again.
float SceneTransitionManager::GetTimeSinceSceneStart() const {
  return Now() - sceneStartTime;
}

// ---- life cycle
// --------------------------------------------------------------------------------------------

void SceneTransitionManager::Awake() {
  Singleton::SetInstance(this, instance);
  // Start covers the scene the manager wakes in; this listener covers the game scene, which is
  // entered later while the manager lives on, and each restart after that.
  EventManager::Listen<Events::Core::Init>(this, [this] { InitSceneData(); });
}

void SceneTransitionManager::Start() {
  FindOverlay();
  InitSceneData();
}

// Searches the roots of the loaded scenes for the overlay and prepares it for drawing. Without
// one, `overlay` stays null and ApplyOverlay does nothing, but transitions still run and raise
// their events.
void SceneTransitionManager::FindOverlay() {
  sky::GameObject* found = nullptr;
  sky::Engine& engine = sky::Engine::Current();
  for (sky::Scene* scene : engine.LoadedScenes()) {
    for (sky::GameObject* root : scene->GetRootGameObjects()) {
      // A root with the right name but without the overlay child does not end the search; the next
      // root is tried.
      if (root->name() != OVERLAY_PARENT_NAME) continue;
      if (sky::Transform* child = root->transform().Find(OVERLAY_NAME)) found = &child->gameObject();
      if (found) break;
    }
    if (found) break;
  }
  if (found == nullptr) {
    sky::Log::Warning(std::string("No overlay \"") + OVERLAY_PARENT_NAME + "/" + OVERLAY_NAME +
                          "\": transitions are not drawn",
                      this);
    return;
  }
  // Out from under "Other" and kept across the scene switch, since the fades span it.
  found->transform().SetParent(nullptr, true);
  engine.DontDestroyOnLoad(found);
  found->SetActive(true);
  overlay = found;

  // A full-screen group over everything: the canvas, the group whose opacity fades, and the flat colour.
  auto* canvas = found->GetComponent<sky::ui::Canvas>();
  // Only a canvas created here gets the top sorting order. One already on the object keeps its
  // own.
  if (canvas == nullptr) {
    canvas = found->AddComponent<sky::ui::Canvas>();
    canvas->sortingOrder = OVERLAY_SORTING_ORDER;
  }
  if (found->GetComponent<sky::ui::CanvasGroup>() == nullptr) found->AddComponent<sky::ui::CanvasGroup>();
  if (found->GetComponent<sky::ui::Image>() == nullptr) found->AddComponent<sky::ui::Image>();
  sky::ui::RectTransform::Of(*found).StretchToParent();
  // Pushes the state held so far, which at start-up is opaque black and shown, so the screen is
  // covered before the first fade.
  ApplyOverlay();
}

// Outside the game scene only the scene and its start time are updated, so the startup scene does
// not count as a load.
void SceneTransitionManager::InitSceneData() {
  currentScene = GetSceneByName(sky::Engine::Current().activeScene().name());
  sceneStartTime = Now();
  if (currentScene != Scene::GAME) return;
  // The first entry never collects; restarts collect every second time, and in between only when the last
  // collection is a minute old.
  if (gameSceneLoadCount > 0) {
    // With an interval of 2 and quick restarts, the count is 0 at the first entry (skipped), 1 at
    // the first restart (1 % 2 is 1, so only the 60 s rule can apply) and 2 at the second (2 % 2
    // is 0, so it collects).
    bool due = gameSceneLoadCount % GAME_SCENE_GARBAGE_COLLECT_LOAD_INTERVAL == 0 ||
               Now() - lastGarbageCollectionTime >= GAME_SCENE_GARBAGE_COLLECTION_INTERVAL;
    if (due) {
      ForceGarbageCollection();
      lastGarbageCollectionTime = Now();
    }
  }
  // Raised after the check, so the check sees the number of earlier loads and not the current one.
  gameSceneLoadCount += 1;
}

void SceneTransitionManager::ForceGarbageCollection() {
  garbageCollectionCount_ += 1;
  sky::Log::Info("Garbage collection");
}

// ---- transitions
// -------------------------------------------------------------------------------------------

void SceneTransitionManager::BeginTransition(sky::Routine routine) {
  // Two routines at once would fight over the overlay and could raise the level events twice. A
  // fade the old routine started is not stopped here; the next FadeOverlay replaces it.
  StopRoutine(transitionRoutine_);
  transitionRoutine_ = StartRoutine(std::move(routine));
}

bool SceneTransitionManager::StartupStillEntering(const char* what) const {
  // The flag alone is not enough: if the startup routine ended without clearing it, later requests
  // would be refused for good. So the routine must also still be running.
  if (!enteringGameScene_ || !transitionRoutine_.IsRunning()) return false;
  sky::Log::Warning(std::string(what) + " ignored: the game scene is still being entered", this);
  return true;
}

void SceneTransitionManager::TransitionFromStartupSceneToGameScene() {
  // Set before the routine starts, since the routine itself clears the flag once the game scene
  // has been switched to.
  enteringGameScene_ = true;
  BeginTransition(StartupTransition());
}

void SceneTransitionManager::RestartGameScene() {
  if (StartupStillEntering("RestartGameScene")) return;
  BeginTransition(RestartTransition());
}

void SceneTransitionManager::CustomTransition(std::function<void()> action) {
  if (StartupStillEntering("CustomTransition")) return;
  BeginTransition(CustomTransitionRoutine(std::move(action)));
}

sky::Routine SceneTransitionManager::StartupTransition() {
  // 1. Uncover the startup screen.
  sceneLoadProgress = 0;
  SetOverlayColor(GetOverlayStartColor());
  // From opacity 1 this fade takes 1 / 4 = 0.25 s, so it is over within the 0.4 s reveal.
  FadeOverlay(0);
  co_await sky::WaitRealSeconds(STARTUP_REVEAL_DURATION);

  // 2-3. Every manager's loading step; the loading screen shows at least a moment, however fast they are.
  const float loadingStart = GetTimeSinceSceneStart();
  if (ResourceManager* resources = ResourceManager::instance.Get()) {
    // Cleared before the queue is started, or a flag left true by an earlier run would end the
    // wait below at once.
    resources->loadingDone = false;
    resources->ProcessLoadingQueue();
  } else {
    sky::Log::Error("There is no ResourceManager: nothing is loaded before the game scene", this);
  }
  // The manager is looked up again at each poll, so one destroyed during the wait counts as loaded
  // instead of leaving a dangling pointer or an endless wait.
  co_await sky::WaitUntil([this, loadingStart] {
    ResourceManager* resources = ResourceManager::instance.Get();
    bool loaded = resources == nullptr || resources->loadingDone;
    return loaded && GetTimeSinceSceneStart() - loadingStart >= LOADING_SCREEN_MIN_MAIN_DURATION;
  });

  // 4. The game scene in the background, held back from activating.
  sky::Log::Info(std::string("Scene transition: loading ") + GAME_SCENE_NAME, this);
  sceneLoad_ = sky::Engine::Current().LoadSceneAsync(GAME_SCENE_NAME);
  sceneLoad_->allowSceneActivation = false;
  while (sceneLoad_->progress < SCENE_LOAD_READY_PROGRESS) {
    // Rescales the load's range to 0..1 for the loading screen: a raw progress of 0.45 is shown as
    // 0.45 / 0.9 = 0.5.
    sceneLoadProgress = sceneLoad_->progress / SCENE_LOAD_READY_PROGRESS;
    co_await sky::NextFrame();
  }
  // The loop ends without writing the last value, so the full bar is set here.
  sceneLoadProgress = 1;
  co_await sky::WaitRealSeconds(LOADING_SCREEN_END_DELAY);

  // 5. Cover the screen in the transition colour.
  SetOverlayColor(GetOverlayMainColor());
  FadeOverlay(1);
  co_await sky::WaitRealSeconds(COVERED_HOLD_DURATION);

  // 6. Switch.
  sky::Log::Info(std::string("Scene transition: switching to ") + GAME_SCENE_NAME, this);
  sceneLoad_->allowSceneActivation = true;
  // The operation is held in a member, so it outlives this wait; it is released only after its
  // result has been read.
  co_await sky::WaitUntil([this] { return sceneLoad_->isDone; });
  if (!sceneLoad_->succeeded) sky::Log::Error(std::string(GAME_SCENE_NAME) + " did not load", this);
  sceneLoad_.reset();

  // 7. The first level.
  enteringGameScene_ = false;
  // The 60 s rule in InitSceneData counts from the entry into the game scene, not from the start
  // of the app.
  lastGarbageCollectionTime = Now();
  sky::Log::Info("Scene transition: PreInit", this);
  EventManager::Raise<Events::Core::PreInit>();
  // Separates the two events, so what PreInit listeners prepare is in place, and the frame has
  // run, before Init is raised.
  co_await sky::WaitEndOfFrame();
  sky::Log::Info("Scene transition: Init", this);
  EventManager::Raise<Events::Core::Init>();

  // 8-9. Uncover.
  if (extraSceneLoadDelay > 0) co_await sky::WaitRealSeconds(extraSceneLoadDelay);
  // The routine ends as this fade begins, so IsTransitionRunning can be false while
  // IsOverlayFading is still true.
  FadeOverlay(0);
}

sky::Routine SceneTransitionManager::RestartTransition() {
  // The old level is torn down only once the overlay has finished covering it; End must come
  // before PreInit so that the old level is closed before the new one is prepared.
  co_await FadeAndWait(1);
  sky::Log::Info("Scene restart: End, PreInit", this);
  EventManager::Raise<Events::Core::End>();
  EventManager::Raise<Events::Core::PreInit>();
  co_await sky::WaitEndOfFrame();
  sky::Log::Info("Scene restart: Init", this);
  EventManager::Raise<Events::Core::Init>();
  if (extraSceneLoadDelay > 0) co_await sky::WaitRealSeconds(extraSceneLoadDelay);
  FadeOverlay(0);
}

// The action is taken by value because the coroutine outlives the call that started it; a
// reference could dangle after the first wait.
sky::Routine SceneTransitionManager::CustomTransitionRoutine(std::function<void()> action) {
  FadeOverlay(1);
  // Must be read right after FadeOverlay, before a wait, as a later fade would raise the number.
  const uint64_t fade = fadesStarted_;
  co_await sky::WaitRealSeconds(COVERED_HOLD_DURATION);
  // The hold and a full fade take equally long, and the wait ends before the frame's tweens run: without
  // this the action would run with the screen not quite covered.
  co_await sky::WaitUntil([this, fade] { return fadesCompleted_ >= fade; });
  try {
    // An empty action is skipped, and a throwing one is logged, so in both cases the routine goes
    // on to uncover the screen.
    if (action) action();
  } catch (const std::exception& e) {
    sky::Log::Error(std::string("Custom transition action failed: ") + e.what(), this);
  } catch (...) {
    sky::Log::Error("Custom transition action failed: unknown exception", this);
  }
  // Gives the action's changes one frame to take effect before the overlay starts to clear.
  co_await sky::NextFrame();
  FadeOverlay(0);
}

sky::Routine SceneTransitionManager::FadeAndWait(float alpha) {
  FadeOverlay(alpha);
  // If FadeOverlay finished on the spot for lack of a tween module, the completed number already
  // equals this one and the wait ends at once.
  const uint64_t fade = fadesStarted_;
  // A newer fade that completes stands for this one (it replaced it).
  co_await sky::WaitUntil([this, fade] { return fadesCompleted_ >= fade; });
}

// ---- overlay
// -----------------------------------------------------------------------------------------------

sky::Color SceneTransitionManager::GetOverlayStartColor() const {
  // Without a main camera the overlay falls back to black.
  const sky::Camera* camera = sky::Camera::main();
  sky::Color background = camera ? camera->backgroundColor : sky::Color::Black();
  return background.WithAlpha(1);
}

sky::Color SceneTransitionManager::GetOverlayMainColor() const {
  return App::GetTransitionColor().WithAlpha(1);
}

void SceneTransitionManager::SetOverlayColor(sky::Color color) {
  overlayColor_ = color;
  ApplyOverlay();
}

void SceneTransitionManager::SetOverlayAlpha(float alpha) {
  overlayAlpha_ = alpha;
  ApplyOverlay();
}

void SceneTransitionManager::SetOverlayCanvasEnabled(bool enabled) {
  overlayCanvasEnabled_ = enabled;
  ApplyOverlay();
}

// The single place where the overlay state reaches the UI. The members stay the source of truth,
// so values set while the object is missing are applied once FindOverlay has found one.
void SceneTransitionManager::ApplyOverlay() {
  sky::GameObject* object = overlay.Get();
  if (object == nullptr) return;
  if (auto* group = object->GetComponent<sky::ui::CanvasGroup>()) group->alpha = overlayAlpha_;
  if (auto* image = object->GetComponent<sky::ui::Image>()) image->color = overlayColor_;
  if (auto* canvas = object->GetComponent<sky::ui::Canvas>()) canvas->SetEnabled(overlayCanvasEnabled_);
}

void SceneTransitionManager::FadeOverlay(float targetAlpha, std::function<void()> onEnd) {
  // Shown first, since an earlier fade to 0 may have hidden the canvas and a fade in would then
  // not be seen.
  SetOverlayCanvasEnabled(true);
  overlayFade_.Kill();
  // If fade 3 is replaced by fade 4, completion jumps to 4, and a routine waiting for 3 goes on
  // because 4 >= 3.
  const uint64_t fade = ++fadesStarted_;
  // The order matters: opacity, visibility and the completed number are settled before `onEnd`
  // runs, so a callback that starts another fade does not have its canvas hidden or its state
  // overwritten afterwards.
  auto finish = [this, targetAlpha, fade, onEnd = std::move(onEnd)] {
    SetOverlayAlpha(targetAlpha);
    if (targetAlpha == 0) SetOverlayCanvasEnabled(false);
    fadesCompleted_ = fade;
    if (!onEnd) return;
    try {
      onEnd();
    } catch (const std::exception& e) {
      sky::Log::Error(std::string("Overlay fade callback failed: ") + e.what(), this);
    } catch (...) {
      sky::Log::Error("Overlay fade callback failed: unknown exception", this);
    }
  };
  if (sky::TweenModule::Current() == nullptr) {
    sky::Log::Warning("There is no tween module: the overlay jumps to its new opacity", this);
    finish();
    return;
  }
  // The speed is fixed, not the time: from 1 to 0 takes 0.25 s, from 0.5 to 0 takes 0.125 s. An
  // interrupted fade goes on from the present opacity without a jump.
  const float duration = std::fabs(overlayAlpha_ - targetAlpha) / OVERLAY_ALPHA_CHANGE_SPEED;
  overlayFade_ = sky::Tweens::To(
                     this, [this] { return overlayAlpha_; }, [this](float alpha) { SetOverlayAlpha(alpha); },
                     targetAlpha, duration)
                     .SetEase(sky::Ease::Linear)
                     .SetUpdate(true)
                     .OnComplete(std::move(finish));
}

}  // namespace sky
