#pragma once
// The engine: objects, scenes, time, routines and the frame loop. One engine is current at a time; game code
// reaches it through the static helpers (GameObject::Create, Time::deltaTime, ...).
//
// One frame, in order:
//   1. modules' OnFrameBegin (input), pending async scene activation
//   2. time: unscaledDelta from the clock, delta = min(unscaledDelta, maximumDeltaTime) * timeScale, then
//      the actions other threads posted to the main-thread queue
//   3. zero or more physics steps of fixedDeltaTime: FixedUpdate of started components, modules'
//      OnPhysicsStep (simulation and trigger callbacks), routines waiting for a physics step
//   4. Start of components that have not started
//   5. Update
//   6. routines waiting for frames, game or real seconds, conditions
//   7. modules' OnTweens, then OnAnimate
//   8. LateUpdate
//   9. modules' OnRender
//  10. routines waiting for the end of the frame
//  11. deferred destruction, then modules' OnEndOfFrame
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace sky {

// Background scene load with held-back activation: progress climbs to 0.9 while allowSceneActivation is
// false; once allowed, the scene replaces the loaded ones at the start of the next frame and isDone turns
// true.
struct SceneLoadOperation {
  std::string sceneName;
  float progress = 0;
  bool allowSceneActivation = true;
  bool isDone = false;
  bool succeeded = false;
};

class Engine {
 public:
  // Fills a freshly created, active scene with its objects; returns false when the scene is unknown.
  using SceneBuilder = std::function<bool(Engine& engine, std::string_view sceneName)>;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  [[nodiscard]] static Engine& Current();
  [[nodiscard]] static Engine* CurrentOrNull();

  // Modules, called in the order they were added.
  template <class T, class... Args>
  T* AddModule(Args&&... args) {
    auto module = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = module.get();
    modules_.push_back(std::move(module));
    return raw;
  }
  template <class T>
  [[nodiscard]] T* GetModule() const {
    for (const auto& m : modules_)
      if (auto* typed = dynamic_cast<T*>(m.get())) return typed;
    return nullptr;
  }

  // Clock. A virtual clock advances a fixed step per frame, which makes runs repeatable.
  void UseVirtualClock(float secondsPerFrame = 1.0f / 60.0f);
  void UseRealClock();
  [[nodiscard]] bool UsesVirtualClock() const { return virtualClock_; }
  [[nodiscard]] double RealSecondsSinceStart() const;

  // Runs one frame. `frameSeconds` overrides the clock for this frame only when >= 0.
  void Step(float frameSeconds = -1);
  void StepFrames(int frames);
  // Runs frames until at least `seconds` of real (clock) time have passed.
  void StepSeconds(float seconds);
  void RequestQuit() { quitRequested_ = true; }
  // Tells every live component (active or not) that the app was paused or resumed, or is quitting.
  void NotifyApplicationPause(bool paused);
  void NotifyApplicationQuit();
  [[nodiscard]] bool ApplicationPaused() const { return applicationPaused_; }
  [[nodiscard]] bool QuitRequested() const { return quitRequested_; }

  [[nodiscard]] TimeState& time() { return time_; }
  [[nodiscard]] RoutineScheduler& routines() { return routines_; }
  // Where other threads hand work to the main loop; hold it weakly (see MainThreadQueue.h).
  [[nodiscard]] std::weak_ptr<MainThreadQueue> mainThreadQueue() const { return mainThreadQueue_; }

  // Objects.
  GameObject* CreateGameObject(std::string_view name, Transform* parent = nullptr);
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  // Tears down at once (scene unloads, failed template loads). Never call it on an object whose component is
  // running a callback.
  void DestroyImmediate(GameObject* object);
  [[nodiscard]] size_t ObjectCount() const { return objects_.size(); }

  // Component life cycle batching: while a batch is open, added components wait; closing the outermost batch
  // creates them (Awake, OnEnable) in the order they were added. Template loading uses this so that a
  // component's Awake sees every object and field of its template.
  void BeginCreationBatch() { ++creationBatchDepth_; }
  void EndCreationBatch();

  // Scenes.
  Scene& CreateScene(std::string_view name);
  [[nodiscard]] Scene& activeScene();
  void SetActiveScene(Scene& scene);
  [[nodiscard]] Scene* GetSceneByName(std::string_view name) const;
  [[nodiscard]] Scene& dontDestroyOnLoadScene() { return *dontDestroyScene_; }
  [[nodiscard]] std::vector<Scene*> LoadedScenes() const;
  void SetSceneBuilder(SceneBuilder builder) { sceneBuilder_ = std::move(builder); }
  // Replaces every loaded scene (except the survivors) by `name`, built at once.
  bool LoadScene(std::string_view name);
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);
  // Moves the object's root to the survivors' scene.
  void DontDestroyOnLoad(GameObject* object);

  [[nodiscard]] GameObject* Find(std::string_view nameOrPath) const;
  // Every object in every loaded scene, hierarchy order, scenes in load order (survivors last).
  template <class Visit>
  void VisitAllObjects(bool includeInactive, Visit&& visit) const {
    for (Scene* scene : LoadedScenes())
      for (GameObject* root : scene->GetRootGameObjects())
        if (!root->VisitHierarchy(includeInactive, [&](const GameObject& o) {
              visit(const_cast<GameObject&>(o));
              return true;
            }))
          return;
  }
  template <class T>
  [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    for (Scene* scene : LoadedScenes()) {
      for (GameObject* root : scene->GetRootGameObjects()) {
        if ((found = root->GetComponentInChildren<T>(includeInactive))) return found;
      }
    }
    return nullptr;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Scene* scene : LoadedScenes())
      for (GameObject* root : scene->GetRootGameObjects())
        for (T* c : root->GetComponentsInChildren<T>(includeInactive))
          out.push_back(c);
    return out;
  }

  // Life-cycle plumbing used by GameObject, Component and Transform.
  void OnComponentAttached(Component& component);
  void OnActiveInHierarchyChanged(GameObject& object, bool nowActive);
  void OnComponentEnabledChanged(Component& component);

 private:
  void RunComponentCreation(Component& component);
  void RunPhysicsSteps();
  void RunStarts();
  template <class Call>
  void ForEachStartedComponent(Call&& call);
  void RunDeferredDestruction();
  void TearDown(GameObject& object);
  void TearDownComponent(Component& component, bool removeFromOwner);
  void ActivatePendingScene();
  void UnloadAllButSurvivors();
  void CompactUpdateList();

  TimeState time_;
  RoutineScheduler routines_{time_};
  std::shared_ptr<MainThreadQueue> mainThreadQueue_ = std::make_shared<MainThreadQueue>();
  std::vector<std::unique_ptr<EngineModule>> modules_;
  std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> updateList_;  // creation order; nulls are compacted at the end of the frame
  size_t nullsInUpdateList_ = 0;
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Ref<Component>> pendingCreation_;
  std::vector<Ref<GameObject>> pendingObjectDestroys_;
  std::vector<Ref<Component>> pendingComponentDestroys_;
  int creationBatchDepth_ = 0;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* activeScene_ = nullptr;
  Scene* dontDestroyScene_ = nullptr;
  SceneBuilder sceneBuilder_;
  std::shared_ptr<SceneLoadOperation> pendingLoad_;
  bool virtualClock_ = true;
  float virtualFrameSeconds_ = 1.0f / 60.0f;
  double clockStart_ = 0;
  double lastClock_ = 0;
  double physicsAccumulator_ = 0;
  bool quitRequested_ = false;
  bool applicationPaused_ = false;
  Engine* previous_ = nullptr;
};

}  // namespace sky
