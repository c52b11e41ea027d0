/*
 * Runs the game's frame loop and owns the objects, scenes, modules and routines it works on.
 * Attaching, activating and enabling a component all lead to RunComponentCreation, which runs
 * Awake and OnEnable and queues Start; Step then drives started components through updateList_.
 * Destroy marks and queues its targets, and RunDeferredDestruction tears them down near the end of
 * the frame, while scene unloads and DestroyImmediate call TearDown at once. Teardown leaves null
 * slots in updateList_ until CompactUpdateList closes the gaps. The flags on each component
 * (awoken_, enabledCalled_, startQueued_, started_) keep its callbacks paired and in order,
 * whichever path reaches them.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace sky {
namespace {

Engine* currentEngine = nullptr;

// A scene load activates the new scene and destroys what the old one held; OnDestroy of those objects may
// destroy others, so teardown repeats, but never without bound.
constexpr int MAX_DESTRUCTION_ROUNDS = 64;
// More physics steps than this in one frame means the frame took far longer than maximumDeltaTime allows.
constexpr int MAX_PHYSICS_STEPS_PER_FRAME = 64;

// The steady clock does not go backwards when the system time is changed, so differences between
// two readings are not negative.
double MonotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Component callbacks never take the game down: what they throw is logged with the object that threw it.
template <class Call>
void Guarded(Component& component, const char* hook, Call&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log::Error(std::string(hook) + " failed: " + e.what(), &component);
  } catch (...) {
    Log::Error(std::string(hook) + " failed", &component);
  }
}

}  // namespace

// Engines nest: the constructor remembers the engine that was current and the destructor puts it
// back, so they should be destroyed in reverse order of creation.
Engine::Engine() : previous_(currentEngine) {
  currentEngine = this;
  clockStart_ = MonotonicSeconds();
  lastClock_ = clockStart_;
  dontDestroyScene_ = &CreateScene("DontDestroyOnLoad");
  activeScene_ = &CreateScene("Untitled");
}

Engine::~Engine() {
  // Callbacks still waiting for the main loop would find nothing left to act on.
  mainThreadQueue_->Clear();
  routines_.StopAll();
  // Tear down every object, roots first, so components still find their engine while they are destroyed.
  for (int round = 0; round < MAX_DESTRUCTION_ROUNDS && !objects_.empty(); ++round) {
    // The roots are collected afresh in each round, because OnDestroy may have created new objects
    // in the round before. Children need no entry of their own, since TearDown takes them along
    // with their root.
    std::vector<GameObject*> roots;
    for (auto& [key, object] : objects_)
      if (!object->transform().parent()) roots.push_back(object.get());
    for (GameObject* root : roots)
      DestroyImmediate(root);
  }
  // Modules go after the objects, so an OnDisable or OnDestroy callback above can still reach them
  // through GetModule.
  modules_.clear();
  currentEngine = previous_;
}

Engine& Engine::Current() {
  // The assert vanishes when NDEBUG is defined, so callers must be sure that an engine exists;
  // CurrentOrNull is for places where there may be none.
  assert(currentEngine && "no engine exists");
  return *currentEngine;
}

Engine* Engine::CurrentOrNull() {
  return currentEngine;
}

void Engine::UseVirtualClock(float secondsPerFrame) {
  virtualClock_ = true;
  // Zero or a negative step would leave the clock standing still or running backwards, so both
  // fall back to 1/60 s.
  virtualFrameSeconds_ = secondsPerFrame > 0 ? secondsPerFrame : 1.0f / 60.0f;
}

void Engine::UseRealClock() {
  virtualClock_ = false;
  // Restarting the measurement here keeps the time spent on the virtual clock out of the first
  // real frame.
  lastClock_ = MonotonicSeconds();
}

double Engine::RealSecondsSinceStart() const {
  return MonotonicSeconds() - clockStart_;
}

GameObject* Engine::CreateGameObject(std::string_view name, Transform* parent) {
  auto object = std::unique_ptr<GameObject>(new GameObject(*this, name));
  GameObject* raw = object.get();
  objects_.emplace(raw, std::move(object));
  if (parent) {
    raw->transform_.parent_ = parent;
    parent->children_.push_back(&raw->transform_);
    // A child starts with its parent's state, so a component added under an inactive parent waits
    // for activation before its Awake.
    raw->activeInHierarchy_ = parent->gameObject().activeInHierarchy();
  } else {
    raw->scene_ = &activeScene();
    raw->scene_->AddRoot(raw);
  }
  return raw;
}

void Engine::Destroy(GameObject* object) {
  if (!object || object->IsDestroyRequested()) return;
  // The whole subtree is marked now, inactive objects included, so GetComponent stops returning
  // these components before they are torn down. Only the top object is queued, because TearDown
  // recurses into its children.
  object->VisitHierarchy(true, [](const GameObject& o) {
    const_cast<GameObject&>(o).MarkDestroyRequested();
    for (const auto& c : o.components())
      c->MarkDestroyRequested();
    return true;
  });
  pendingObjectDestroys_.emplace_back(object);
}

void Engine::Destroy(Component* component) {
  if (!component || component->IsDestroyRequested()) return;
  component->MarkDestroyRequested();
  pendingComponentDestroys_.emplace_back(component);
}

void Engine::DestroyImmediate(GameObject* object) {
  if (!object) return;
  TearDown(*object);
}

// OnDisable runs only if OnEnable did, and OnDestroy only if Awake did, so a component that was
// never activated goes without callbacks. With removeFromOwner the component is freed here and
// must not be used afterwards; TearDown passes false because it is still iterating over the
// owner's list.
void Engine::TearDownComponent(Component& component, bool removeFromOwner) {
  routines_.StopAllOf(&component);
  if (component.enabledCalled_) {
    component.enabledCalled_ = false;
    Guarded(component, "OnDisable", [&] { component.OnDisable(); });
  }
  if (component.awoken_) Guarded(component, "OnDestroy", [&] { component.OnDestroy(); });
  routines_.StopAllOf(&component);  // OnDestroy may have started one
  // The slot is set to null rather than erased, so the other components keep a valid updateIndex_
  // and a pass over the list does not shift under its index.
  if (component.updateIndex_ < updateList_.size() && updateList_[component.updateIndex_] == &component) {
    updateList_[component.updateIndex_] = nullptr;
    ++nullsInUpdateList_;
  }
  // A null target marks the component as gone for code that checks it later, such as
  // OnActiveInHierarchyChanged.
  component.Token()->target = nullptr;
  if (removeFromOwner) {
    auto& list = component.gameObject_->components_;
    std::erase_if(list, [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
  }
}

void Engine::TearDown(GameObject& object) {
  // Children first, last child first, so a parent's OnDestroy still sees a consistent object.
  while (!object.transform_.children_.empty())
    TearDown(object.transform_.children_.back()->gameObject());
  for (auto it = object.components_.rbegin(); it != object.components_.rend(); ++it) {
    if (object.Token()->target == nullptr) break;
    TearDownComponent(**it, false);
  }
  object.transform_.DetachFromParentList();
  object.Token()->target = nullptr;
  // The map owns the object, so this frees it together with its components. It has to be the last
  // step, as the reference is dead afterwards.
  objects_.erase(&object);
}

void Engine::OnComponentAttached(Component& component) {
  // The component gets its update slot at once, even on an inactive object.
  // ForEachStartedComponent passes over it until it has started.
  component.updateIndex_ = updateList_.size();
  updateList_.push_back(&component);
  if (creationBatchDepth_ > 0) {
    pendingCreation_.emplace_back(&component);
    return;
  }
  RunComponentCreation(component);
}

void Engine::EndCreationBatch() {
  // An unmatched call at depth 0 is ignored, and closing an inner batch only lowers the depth.
  // With two batches open, the first call goes from 2 to 1 and returns; the second reaches 0 and
  // creates the components.
  if (creationBatchDepth_ == 0 || --creationBatchDepth_ > 0) return;
  std::vector<Ref<Component>> batch;
  // Swapping first leaves the pending list empty for callbacks. The depth is already 0, so a
  // component added by an Awake below is created immediately unless that callback opens a batch of
  // its own.
  batch.swap(pendingCreation_);
  for (Ref<Component>& ref : batch)
    if (Component* c = ref.Get()) RunComponentCreation(*c);
}

// Can be called repeatedly: the flags let Awake run once and OnEnable once per enabling. A
// component on an inactive object is left untouched and gets its turn when the object is
// activated.
void Engine::RunComponentCreation(Component& component) {
  GameObject& object = *component.gameObject_;
  if (!object.activeInHierarchy() || component.IsDestroyRequested()) return;
  if (!component.awoken_) {
    component.awoken_ = true;
    Guarded(component, "Awake", [&] { component.Awake(); });
  }
  // The conditions are tested after Awake because it may have disabled the component, deactivated
  // the object or torn the component down.
  if (component.enabled_ && !component.enabledCalled_ && object.activeInHierarchy() &&
      component.Token()->target != nullptr) {
    // Set before the call, so that disabling the component from inside its own OnEnable still
    // leads to a matching OnDisable.
    component.enabledCalled_ = true;
    Guarded(component, "OnEnable", [&] { component.OnEnable(); });
    if (!component.started_ && !component.startQueued_) {
      component.startQueued_ = true;
      pendingStarts_.emplace_back(&component);
    }
  }
}

void Engine::OnActiveInHierarchyChanged(GameObject& object, bool nowActive) {
  // Copy the list: callbacks may add components.
  std::vector<Component*> components;
  for (auto& c : object.components_)
    components.push_back(c.get());
  for (Component* c : components) {
    if (c->Token()->target == nullptr) continue;
    if (nowActive) {
      if (creationBatchDepth_ > 0 && !c->awoken_) continue;  // the batch will create it
      RunComponentCreation(*c);
    } else {
      routines_.StopAllOf(c);
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        Guarded(*c, "OnDisable", [&] { c->OnDisable(); });
      }
    }
  }
}

void Engine::OnComponentEnabledChanged(Component& component) {
  // Nothing is lost by returning here: enabled_ already holds the new value, and
  // RunComponentCreation reads it when the object is activated or the batch closes.
  if (!component.gameObject_->activeInHierarchy() || !component.awoken_) return;
  if (component.enabled_) {
    RunComponentCreation(component);
  } else if (component.enabledCalled_) {
    component.enabledCalled_ = false;
    Guarded(component, "OnDisable", [&] { component.OnDisable(); });
  }
}

template <class Call>
void Engine::ForEachStartedComponent(Call&& call) {
  // Index loop: components added during the pass are appended and wait for their Start.
  const size_t count = updateList_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = updateList_[i];
    // enabledCalled_ covers both the component's own switch and the object's active state, so a
    // component that turns inactive earlier in the pass is skipped.
    if (c == nullptr || !c->started_ || !c->enabledCalled_) continue;
    call(*c);
  }
}

void Engine::RunStarts() {
  // Starts may add components whose Start also belongs to this frame.
  for (int round = 0; round < MAX_DESTRUCTION_ROUNDS && !pendingStarts_.empty(); ++round) {
    std::vector<Ref<Component>> starts;
    starts.swap(pendingStarts_);
    for (Ref<Component>& ref : starts) {
      Component* c = ref.Get();
      if (!c) continue;
      // Cleared before the checks below, so a component that was disabled before its Start can be
      // queued again by its next OnEnable.
      c->startQueued_ = false;
      if (c->started_) continue;
      if (!c->enabledCalled_) continue;  // disabled before its Start: it starts when enabled again
      c->started_ = true;
      Guarded(*c, "Start", [&] { c->Start(); });
    }
  }
}

void Engine::RunPhysicsSteps() {
  // Time that does not fill a step is carried over. With a step of 0.02 s, a frame of 0.05 s runs
  // two steps and leaves about 0.01 s for the next frame.
  physicsAccumulator_ += time_.deltaTime;
  const double step = time_.fixedDeltaTime;
  int steps = 0;
  // A tiny slack keeps 0.02 s frames from skipping a step through rounding.
  while (physicsAccumulator_ + 1e-9 >= step && steps < MAX_PHYSICS_STEPS_PER_FRAME) {
    physicsAccumulator_ -= step;
    ++steps;
    time_.inFixedStep = true;
    time_.fixedTime += step;
    ForEachStartedComponent([](Component& c) { Guarded(c, "FixedUpdate", [&] { c.FixedUpdate(); }); });
    for (auto& module : modules_)
      module->OnPhysicsStep(time_.fixedDeltaTime);
    ++time_.physicsStepCount;
    routines_.RunPhysicsStepPhase();
    time_.inFixedStep = false;
  }
  // At the limit the remaining backlog is dropped, so one very long frame does not force more
  // catch-up steps on the frames after it.
  if (steps == MAX_PHYSICS_STEPS_PER_FRAME) physicsAccumulator_ = 0;
}

void Engine::Step(float frameSeconds) {
  ++time_.frameCount;
  for (auto& module : modules_)
    module->OnFrameBegin();
  ActivatePendingScene();

  double real;
  if (frameSeconds >= 0) {
    real = frameSeconds;
  } else if (virtualClock_) {
    real = virtualFrameSeconds_;
  } else {
    // The clock is read after the pending scene was activated, so on the real clock the loading
    // time counts towards this frame's unscaled time.
    double now = MonotonicSeconds();
    real = now - lastClock_;
    lastClock_ = now;
  }
  time_.unscaledDeltaTime = static_cast<float>(real);
  time_.unscaledTime += real;
  // The cap applies before the scale: a frame of 0.5 s with a maximum of 0.1 and a timeScale of
  // 0.5 gives a delta of 0.05.
  time_.deltaTime = std::min(static_cast<float>(real), time_.maximumDeltaTime) * time_.timeScale;
  time_.time += time_.deltaTime;
  mainThreadQueue_->RunPending();

  RunPhysicsSteps();
  // Starts come after the physics steps, so a component started here gets its first Update in this
  // frame but its first FixedUpdate in a later one.
  RunStarts();
  ForEachStartedComponent([](Component& c) { Guarded(c, "Update", [&] { c.Update(); }); });
  routines_.RunFramePhase();
  for (auto& module : modules_)
    module->OnTweens();
  for (auto& module : modules_)
    module->OnAnimate();
  ForEachStartedComponent([](Component& c) { Guarded(c, "LateUpdate", [&] { c.LateUpdate(); }); });
  for (auto& module : modules_)
    module->OnRender();
  routines_.RunEndOfFramePhase();
  // Objects destroyed during this frame stay in place until here, so their LateUpdate, rendering
  // and end-of-frame routines still run.
  RunDeferredDestruction();
  for (auto& module : modules_)
    module->OnEndOfFrame();
}

void Engine::NotifyApplicationPause(bool paused) {
  // Repeated notices of the same state are dropped, so handlers see strictly alternating pause and
  // resume calls.
  if (applicationPaused_ == paused) return;
  applicationPaused_ = paused;
  // A snapshot: handlers may add or destroy components.
  std::vector<Ref<Component>> snapshot(updateList_.begin(), updateList_.end());
  for (Ref<Component>& ref : snapshot)
    if (Component* c = ref.Get()) Guarded(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

void Engine::NotifyApplicationQuit() {
  std::vector<Ref<Component>> snapshot(updateList_.begin(), updateList_.end());
  for (Ref<Component>& ref : snapshot)
    if (Component* c = ref.Get()) Guarded(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
}

void Engine::StepFrames(int frames) {
  for (int i = 0; i < frames && !quitRequested_; ++i)
    Step();
}

void Engine::StepSeconds(float seconds) {
  // Unscaled time is used so that a timeScale of 0 does not stall the loop. The slack stops
  // rounding from adding a frame: from time 0 with virtual frames of 0.25 s, one second takes four
  // frames.
  double end = time_.unscaledTime + seconds - 1e-9;
  // A frame always advances the clock by at least the virtual step, so this ends.
  for (int guard = 0; time_.unscaledTime < end && !quitRequested_ && guard < 10'000'000; ++guard)
    Step();
}

void Engine::RunDeferredDestruction() {
  for (int round = 0; round < MAX_DESTRUCTION_ROUNDS; ++round) {
    if (pendingObjectDestroys_.empty() && pendingComponentDestroys_.empty()) break;
    std::vector<Ref<Component>> components;
    // The lists are swapped out because OnDestroy may queue more, which the next round handles.
    // Components go before objects, so one that is queued along with its object has already left
    // the object's list when TearDown walks it.
    components.swap(pendingComponentDestroys_);
    for (Ref<Component>& ref : components)
      if (Component* c = ref.Get()) TearDownComponent(*c, true);
    std::vector<Ref<GameObject>> objects;
    objects.swap(pendingObjectDestroys_);
    for (Ref<GameObject>& ref : objects)
      if (GameObject* o = ref.Get()) TearDown(*o);
  }
  CompactUpdateList();
}

void Engine::CompactUpdateList() {
  if (nullsInUpdateList_ == 0) return;
  // Erasing keeps the creation order but moves later entries, so their indices are written again:
  // in a list of A, null, B, the index of B goes from 2 to 1.
  std::erase(updateList_, nullptr);
  nullsInUpdateList_ = 0;
  for (size_t i = 0; i < updateList_.size(); ++i)
    updateList_[i]->updateIndex_ = i;
}

Scene& Engine::CreateScene(std::string_view name) {
  scenes_.push_back(std::make_unique<Scene>(name));
  return *scenes_.back();
}

Scene& Engine::activeScene() {
  return *activeScene_;
}

void Engine::SetActiveScene(Scene& scene) {
  activeScene_ = &scene;
}

Scene* Engine::GetSceneByName(std::string_view name) const {
  for (const auto& scene : scenes_)
    if (scene->name() == name) return scene.get();
  return nullptr;
}

std::vector<Scene*> Engine::LoadedScenes() const {
  std::vector<Scene*> out;
  for (const auto& scene : scenes_)
    if (scene.get() != dontDestroyScene_) out.push_back(scene.get());
  out.push_back(dontDestroyScene_);
  return out;
}

void Engine::UnloadAllButSurvivors() {
  for (auto& scene : scenes_) {
    if (scene.get() == dontDestroyScene_) continue;
    for (int round = 0; round < MAX_DESTRUCTION_ROUNDS && !scene->roots_.empty(); ++round) {
      // A copy is walked because tearing down a root changes roots_.
      std::vector<GameObject*> roots = scene->roots_;
      for (GameObject* root : roots)
        TearDown(*root);
    }
  }
  // This frees the previously active scene too, unless it was the survivors' scene, so
  // activeScene_ must be set again before anything uses it; LoadScene does so right after.
  std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& s) { return s.get() != dontDestroyScene_; });
  CompactUpdateList();
}

bool Engine::LoadScene(std::string_view name) {
  // Copied first, because the view may point into a string owned by an object or scene that the
  // unload destroys.
  std::string sceneName(name);
  UnloadAllButSurvivors();
  // The new scene is active before the builder runs, so the roots it creates land there. If
  // building fails, the old scenes are already gone and this one stays active with whatever was
  // added.
  activeScene_ = &CreateScene(sceneName);
  bool built = false;
  if (sceneBuilder_) {
    try {
      built = sceneBuilder_(*this, sceneName);
    } catch (const std::exception& e) {
      Log::Error("Scene " + sceneName + " failed to load: " + e.what());
    }
  }
  if (!built) Log::Error("Scene " + sceneName + " could not be loaded");
  return built;
}

std::shared_ptr<SceneLoadOperation> Engine::LoadSceneAsync(std::string_view name) {
  auto operation = std::make_shared<SceneLoadOperation>();
  operation->sceneName = name;
  if (pendingLoad_) {
    Log::Warning("A scene load is already running; " + operation->sceneName + " waits for the next frame");
  }
  pendingLoad_ = operation;
  return operation;
}

void Engine::ActivatePendingScene() {
  if (!pendingLoad_) return;
  // Reading the scene file is quick; the held-back activation is what callers wait on.
  pendingLoad_->progress = 0.9f;
  if (!pendingLoad_->allowSceneActivation) return;
  // Moving the operation out empties pendingLoad_ before the load, so a LoadSceneAsync call made
  // while the scene is being built is kept for the next frame.
  std::shared_ptr<SceneLoadOperation> operation = std::move(pendingLoad_);
  operation->succeeded = LoadScene(operation->sceneName);
  operation->progress = 1;
  // Set after a failed load as well, so callers need to look at succeeded for the outcome.
  operation->isDone = true;
}

void Engine::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // Only roots belong to a scene, so the whole tree moves, even when a deeply nested child is
  // passed in.
  GameObject& root = object->transform().root().gameObject();
  if (root.scene_ == dontDestroyScene_) return;
  if (root.scene_) root.scene_->RemoveRoot(&root);
  root.scene_ = dontDestroyScene_;
  dontDestroyScene_->AddRoot(&root);
}

GameObject* Engine::Find(std::string_view nameOrPath) const {
  // Only the first slash splits: "Other/Panel/Title" looks for a root named "Other" and then for
  // "Panel/Title" below it. When several roots share the name, the search goes on until one of
  // them yields an active object.
  size_t slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    std::string_view rootName = nameOrPath.substr(0, slash);
    std::string_view rest = nameOrPath.substr(slash + 1);
    for (Scene* scene : LoadedScenes()) {
      for (GameObject* root : scene->GetRootGameObjects()) {
        if (root->name() != rootName) continue;
        Transform* t = root->transform().Find(rest);
        if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
      }
    }
    return nullptr;
  }
  GameObject* found = nullptr;
  for (Scene* scene : LoadedScenes()) {
    for (GameObject* root : scene->GetRootGameObjects()) {
      // The walk skips inactive subtrees and stops at the first match, so among objects of the
      // same name the earliest in hierarchy order wins, with the survivors' scene searched last.
      root->VisitHierarchy(false, [&](const GameObject& o) {
        if (o.name() == nameOrPath) found = const_cast<GameObject*>(&o);
        return found == nullptr;
      });
      if (found) return found;
    }
  }
  return nullptr;
}

}  // namespace sky
