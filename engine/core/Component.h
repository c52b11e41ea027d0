#pragma once
// Behaviour attached to a scene object. The engine calls the hooks below in the order of the frame; see
// Engine.h for the frame and the life cycle.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace sky {

class GameObject;
class Transform;
class Collider;  // defined by the physics library; core only passes it through

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  [[nodiscard]] GameObject& gameObject() const { return *gameObject_; }
  [[nodiscard]] Transform& transform() const;
  [[nodiscard]] const std::string& name() const;

  // A disabled component gets no updates; its routines keep running (only deactivating the object stops
  // them).
  [[nodiscard]] bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  [[nodiscard]] bool isActiveAndEnabled() const;
  [[nodiscard]] bool HasStarted() const { return started_; }

  // Deferred to the end of the frame.
  static void Destroy(Component* component);

  // Runs `routine` at once until its first wait; the engine resumes it from then on.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  [[nodiscard]] std::string DescribeForLog() const override;

  // Life cycle, in the order the engine calls them.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // The app went to the background (paused = true) or came back; and the app is about to quit.
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class Engine;
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool startQueued_ = false;
  // Where the engine's update list holds this component; kept by the engine as the list is compacted, so
  // that tearing a component down does not search the list.
  size_t updateIndex_ = 0;
};

}  // namespace sky
