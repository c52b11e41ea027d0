#pragma once
// Moves between the two scenes behind a full-screen overlay. The startup transition runs the loading queue,
// loads the game scene in the background, covers the screen, activates the scene and raises PreInit, then
// Init at the end of that frame. Every later new level is an in-place restart: cover, End, PreInit, Init,
// uncover; the game scene is never reloaded. Every wait and fade runs in real time, so a paused game (time
// scale 0) still transitions.
//
// The overlay is the object "Other/SceneTransitionOverlay" of the startup scene. Its colour, opacity and
// whether it is shown live here (overlayColor, GetOverlayAlpha, IsOverlayCanvasEnabled); ApplyOverlay()
// hands them to the UI group on that object, where the UI toolkit draws them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"

namespace sky {
template <class T>
class FieldTable;
struct SceneLoadOperation;

class SceneTransitionManager : public sky::Component {
 public:
  enum class Scene : int32_t { NONE = 0, STARTUP = 1, GAME = 2 };

  static constexpr float OVERLAY_ALPHA_CHANGE_SPEED = 4;  // alpha units per second
  static constexpr float LOADING_SCREEN_MIN_MAIN_DURATION = 0.1f;
  static constexpr float LOADING_SCREEN_END_DELAY = 0.05f;
  static constexpr int GAME_SCENE_GARBAGE_COLLECT_LOAD_INTERVAL = 2;
  static constexpr float GAME_SCENE_GARBAGE_COLLECTION_INTERVAL = 60;
  // The startup screen shows this long before loading begins.
  static constexpr float STARTUP_REVEAL_DURATION = 0.4f;
  // How long a covered screen is held before what it hides changes.
  static constexpr float COVERED_HOLD_DURATION = 0.25f;
  static constexpr float SCENE_LOAD_READY_PROGRESS = 0.9f;
  static constexpr const char* OVERLAY_PARENT_NAME = "Other";
  static constexpr const char* OVERLAY_NAME = "SceneTransitionOverlay";

  static sky::Ref<SceneTransitionManager> instance;

  // "None", "StartupScene", "GameScene"; "undefined" for any other value.
  [[nodiscard]] static std::string GetSceneName(Scene scene);
  // The two scene names; NONE for anything else.
  [[nodiscard]] static Scene GetSceneByName(std::string_view name);

  void Awake() override;
  void Start() override;

  // Each stops a transition of this manager that is still running and starts its own.
  void TransitionFromStartupSceneToGameScene();
  void RestartGameScene();
  void CustomTransition(std::function<void()> action);
  [[nodiscard]] bool IsTransitionRunning() const { return transitionRoutine_.IsRunning(); }

  [[nodiscard]] float GetSceneLoadProgress() const { return sceneLoadProgress; }
  void SetExtraSceneLoadDelay(float seconds) { extraSceneLoadDelay = seconds; }
  // Real seconds since the current scene was entered (or last initialised).
  [[nodiscard]] float GetTimeSinceSceneStart() const;

  void SetOverlayColor(sky::Color color);
  // Tweens the overlay's opacity to `targetAlpha` at OVERLAY_ALPHA_CHANGE_SPEED, linearly, in real time,
  // replacing a fade that is running. At the end a transparent overlay is hidden and `onEnd` runs.
  void FadeOverlay(float targetAlpha, std::function<void()> onEnd = {});
  // The main camera's background, opaque: the startup screen blends into the first frame.
  [[nodiscard]] sky::Color GetOverlayStartColor() const;
  // The app's transition colour, opaque.
  [[nodiscard]] sky::Color GetOverlayMainColor() const;
  [[nodiscard]] float GetOverlayAlpha() const { return overlayAlpha_; }
  [[nodiscard]] sky::Color GetOverlayColor() const { return overlayColor_; }
  [[nodiscard]] bool IsOverlayCanvasEnabled() const { return overlayCanvasEnabled_; }
  [[nodiscard]] bool IsOverlayFading() const { return overlayFade_.IsActive(); }

  // Scene bookkeeping, when the manager starts and at every Init: which scene is current, when it started,
  // and the rationed garbage collections of game-scene restarts.
  void InitSceneData();

  // The platform's full garbage collection. Memory here is freed as it goes, so only the count is kept,
  // for the rationing rules and for tests.
  static void ForceGarbageCollection();
  [[nodiscard]] static int GarbageCollectionCount() { return garbageCollectionCount_; }

  static void Describe(sky::FieldTable<SceneTransitionManager>& fields);

  // Authored.
  float extraSceneLoadDelay = 0;
  // State.
  sky::Ref<sky::GameObject> overlay;
  float sceneStartTime = 0;  // real seconds since start-up
  float lastGarbageCollectionTime = 0;
  float sceneLoadProgress = 0;
  int gameSceneLoadCount = 0;
  Scene currentScene = Scene::NONE;

 private:
  sky::Routine StartupTransition();
  sky::Routine RestartTransition();
  sky::Routine CustomTransitionRoutine(std::function<void()> action);
  // Fades to `alpha` and waits, frame by frame, until that fade has completed.
  sky::Routine FadeAndWait(float alpha);
  void BeginTransition(sky::Routine routine);
  // Refuses (with a warning) to replace the startup transition before it has entered the game scene: the
  // game would never get there.
  [[nodiscard]] bool StartupStillEntering(const char* what) const;
  void FindOverlay();
  void SetOverlayAlpha(float alpha);
  void SetOverlayCanvasEnabled(bool enabled);
  void ApplyOverlay();
  [[nodiscard]] static float Now();

  sky::RoutineHandle transitionRoutine_;
  bool enteringGameScene_ = false;
  std::shared_ptr<sky::SceneLoadOperation> sceneLoad_;
  sky::Tween overlayFade_;
  uint64_t fadesStarted_ = 0;
  uint64_t fadesCompleted_ = 0;  // serial of the newest fade that ran to its end
  float overlayAlpha_ = 1;       // the app starts covered
  sky::Color overlayColor_ = sky::Color::Black();
  bool overlayCanvasEnabled_ = true;
  static int garbageCollectionCount_;
};

}  // namespace sky
